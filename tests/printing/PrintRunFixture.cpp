#include "PrintRunFixture.h"

#include "CentralVar.h"
#include "DocxDocument.h"
#include "clsPrint.h"
#include "tools.h"
#include "uFilePrintHelper.h"
#include "uInterfaceAdmin.h"
#include "uSeparatorSheets.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace kelmirad::test {

void PrintRunTest::SetUp()
{
    ListRunTest::SetUp();
    // A failed ASSERT or a skip in the base only leaves the base's SetUp, so it has to be checked
    // here before its objects are used.
    if (IsSkipped() || HasFatalFailure())
        return;
    printers.names = {QStringLiteral("Drucker-1"), QStringLiteral("Drucker-2")};
    TCentralVar &cv = CentralVar();
    documentSession().factory().setStandIn([this] {
        auto converter = std::make_unique<TextLayout>(layoutCounters);
        // The session owns the converter; this pointer is just a view and dangles once the session
        // drops it. The counters belong to the fixture and can still be read afterwards.
        layout = converter.get();
        return converter;
    });
    documentSession().setHasOffice(true);
    cv.myExecute.printer1 = QStringLiteral("Drucker-1");
    cv.myExecute.printer2 = QStringLiteral("Drucker-2");
    cv.myExecute.doPrintBriefe = true;
    cv.myExecute.doPrintTrenn = true;
    cv.myExecute.doPrintEinlieferschein = true;
    cv.myExecute.doPrintAnhang = false;
    ASSERT_TRUE(SeparatorSheets::install(folders.filePath(QStringLiteral("Vorlagen"))));
    freshProgress();

    // Every letter gets its file in the run folder, and a PDF file beside it that is newer.
    TAktionRec rec;
    ASSERT_EQ(aktion->GetAktion(run, rec), 1);
    QSqlQuery letters = db().exec(QStringLiteral("SELECT d.DokumentID, e.Nachname FROM Dokument d JOIN Empfaenger e ON "
                                                 "e.EmpfPersnr = d.EmpfPersnr AND e.EmpfAdressID = d.EmpfAdressID WHERE d.Aktionsnummer = ?"),
                                  {run});
    while (letters.next())
        letterIds.insert(letters.value(1).toString().trimmed(), letters.value(0).toInt());
    // The map is keyed by surname, so two recipients of the same name would overwrite each other
    // and show up here as fewer than three.
    ASSERT_EQ(letterIds.size(), 3) << QStringList(letterIds.keys()).join(QLatin1Char(',')).toStdString();
    for (auto it = letterIds.cbegin(); it != letterIds.cend(); ++it) {
        const QString name = TclsDokument::DokumentFileName(it.value());
        db().exec(QStringLiteral("UPDATE Dokument SET Dokumentpfad = ?, Dokumentname = ? WHERE DokumentID = ?"),
                  {rec.userfolder, name, it.value()});
        const QString word = letterFile(it.key());
        DocxDocument::create()->saveAs(word);
        QFile pdf(QFileInfo(word).dir().filePath(TclsDokument::DokumentFileNamePDF(it.value())));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(QStringLiteral("%PDF Brief an %1").arg(it.key()).toUtf8());
        pdf.close();
        // Five seconds clear of the Word file's time, so that the print takes this PDF instead of
        // laying the letter out.
        pdf.setFileTime(QFileInfo(word).lastModified().addSecs(5), QFileDevice::FileModificationTime);
    }
}

void PrintRunTest::TearDown()
{
    ReleaseInterfaceAdmin();
    // Brackets nest, and a test that left early may still hold some open; one EndPrint per level
    // closes them.
    if (cPrint)
        while (cPrint->PrintHelper().IsPrinting())
            cPrint->EndPrint();
    documentSession().stop();
    documentSession().factory().setStandIn(nullptr);
    ListRunTest::TearDown();
}

void PrintRunTest::freshProgress()
{
    // The old service is released first, so that the print reports to the new object that the test
    // looks at.
    ReleaseInterfaceAdmin();
    progress = std::make_shared<ScriptedPrintProgress>();
    InterfaceAdmin()->Add(IPrintProgressService::IID, progress);
}

QString PrintRunTest::letterFile(const QString &name) const
{
    // An unknown surname does not fail here: value() gives 0 and the result is the path for letter
    // 0.
    return QDir(runFolder()).filePath(TclsDokument::DokumentFileName(letterIds.value(name)));
}

std::unique_ptr<TDCMemoryNode> PrintRunTest::tree()
{
    TAktionRec rec;
    aktion->GetAktion(run, rec);
    TDCNoderec top;
    top.DCtyp = gAktion;
    top.Info.aktionsnr = run;
    auto root = std::make_unique<TDCMemoryNode>(QStringLiteral("Aktion: %1 - %2").arg(run).arg(rec.datum.toString(QStringLiteral("dd.MM.yyyy"))),
                                                top);
    QSqlQuery rows = db().exec(QStringLiteral("SELECT d.DokumentID, d.Beraternr, d.Gedruckt, d.NichtDruckbar, b.Ber_Name, b.Ber_Vorname "
                                              "FROM Dokument d JOIN Berater b ON b.Beraternr = d.Beraternr "
                                              "WHERE d.Aktionsnummer = ? ORDER BY d.Beraternr, d.DokumentID"),
                               {run});
    TDCMemoryNode *adviser = nullptr;
    while (rows.next()) {
        const int number = rows.value(1).toInt();
        // A new adviser node starts when the number changes. This relies on the query sorting by
        // Beraternr; unsorted rows would give an adviser several nodes.
        if (!adviser || adviser->Record().Info.beraternr != number) {
            TDCNoderec r;
            r.DCtyp = gBerater;
            r.Level = 1;
            r.Info = top.Info;
            r.Info.beraternr = number;
            adviser = root->Add(QStringLiteral("Berater: %1 %2, %3").arg(BuildBeraterKey2(number), rows.value(4).toString(), rows.value(5).toString()),
                                r);
        }
        TDCNoderec letter;
        letter.DCtyp = gDokument;
        letter.Level = 2;
        letter.Info = adviser->Record().Info;
        letter.Anzahl = 1;
        letter.dokID = rows.value(0).toInt();
        letter.gedruckt = rows.value(2).toBool() ? 1 : 0;
        letter.geblockt = rows.value(3).toBool() ? 1 : 0;
        adviser->Add(QStringLiteral("Dokument: %1").arg(letter.dokID), letter);
    }
    // The letters carry 0 or 1 in their counts; they are added up into advisers and run once the
    // tree is complete.
    root->SumCounts();
    return root;
}

QStringList PrintRunTest::jobs() const
{
    QStringList list;
    for (const RecordingPrinters::Job &job : printers.jobs)
        list << job.printer + QLatin1Char('|') + job.title;
    return list;
}

QString PrintRunTest::jobText(int index) const
{
    return QString::fromUtf8(printers.jobs.at(index).content);
}

// Opens and closes its own print bracket, so print counts and the session are gone afterwards. The
// printers are read from the settings at the call, which lets a test change them beforehand.
int PrintRunTest::printTree(TDCMemoryNode &root, bool printall, bool *goOn)
{
    const TCentralVar &cv = CentralVar();
    int printed = 0;
    cPrint->BeginPrint();
    const bool result = cPrint->PrintType3(root, printall, cv.myExecute.printer1, cv.myExecute.printer2, printed);
    cPrint->EndPrint();
    if (goOn)
        *goOn = result;
    return printed;
}

} // namespace kelmirad::test
