// Template names from the host data keep their letters, find their files and their papers.
#include "LetterBuildingFixture.h"

#include "DocxFixture.h"

#include <QDir>

namespace kelmirad::test {
namespace {

using TemplateNames = LetterBuildingTest;


// The papers of a letter's first customer as "text|key date".
QStringList paperDates(const QStringList &papers)
{
    QStringList result;
    for (const QString &paper : papers)
        result << paper.section(QLatin1Char('|'), 0, 1);
    return result;
}

TEST_P(TemplateNames, SharpSIsALetterOfItsOwnAndDotsInsideANameAreAllowed)
{
    // "ß" and "SS" name two templates, as they name two files; both for the same recipient.
    LetterRow sharp;
    sharp.briefName = QStringLiteral("Mahnung_äöüß");
    sharp.unterlagen = {QStringLiteral("Gehaltsnachweise")};
    LetterRow doubleS = sharp;
    doubleS.briefName = QStringLiteral("MAHNUNG_ÄÖÜSS");
    LetterRow dotted;
    dotted.briefName = QStringLiteral("KREDIT..ALT");
    dotted.empfPersNr = QStringLiteral("1961-02-02-00.00.00.000003");
    dotted.adressID = QStringLiteral("2002-02-02-00.00.00.000003");
    writeHost({sharp.toRow(), doubleS.toRow(), dotted.toRow()}, {},
              {paperRow(QStringLiteral("mahnung_ÄÖÜß"), Recipient, QStringLiteral("Gehaltsnachweise"), QStringLiteral("31.12.2023")),
               paperRow(QStringLiteral("Mahnung_äöüss"), Recipient, QStringLiteral("Gehaltsnachweise"), QStringLiteral("30.06.2022"))});

    ASSERT_EQ(build(mEinzeldruck), 3) << memoText().toStdString();
    const QString address = QStringLiteral("2001-01-01-00.00.00.000001");
    const QString marker = TDataModuleHost::MarkerValue;
    // In the order of the names as the host wrote them, by their characters' codes.
    EXPECT_EQ(letters(), (QStringList{QStringLiteral("KREDIT..ALT/1961-02-02-00.00.00.000003/2002-02-02-00.00.00.000003: %1").arg(marker),
                                      QStringLiteral("MAHNUNG_ÄÖÜSS/%1/%2: %3").arg(Recipient, address, marker),
                                      QStringLiteral("MAHNUNG_ÄÖÜß/%1/%2: %3").arg(Recipient, address, marker)}));
    EXPECT_EQ(count(QStringLiteral("Vorlage")), 3);
    // Each letter has the papers listed under its own template.
    EXPECT_EQ(paperDates(papers(3, 1)), QStringList{QStringLiteral("Gehaltsnachweise|31.12.2023")});
    EXPECT_EQ(paperDates(papers(2, 1)), QStringList{QStringLiteral("Gehaltsnachweise|30.06.2022")});

    // The template file is found in the template folder in any case, "ß" compared as a letter.
    const QString templates = folders.filePath(QStringLiteral("Vorlagen"));
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_NO_THROW(DocxFixture().save(QDir(templates).filePath(QStringLiteral("Mahnung_äöüß.docx"))));
    ASSERT_NO_THROW(DocxFixture().save(QDir(templates).filePath(QStringLiteral("kredit..alt.docx"))));
    EXPECT_NE(vorlage->GetVorlageDatum(QStringLiteral("MAHNUNG_ÄÖÜß")), DateNotSet());
    EXPECT_NE(vorlage->GetVorlageDatum(QStringLiteral("KREDIT..ALT")), DateNotSet());
    EXPECT_EQ(vorlage->GetVorlageDatum(QStringLiteral("MAHNUNG_ÄÖÜSS")), DateNotSet()) << "no file of that name";
}

KELMIRAD_BACKENDS(TemplateNames);

} // namespace
} // namespace kelmirad::test
