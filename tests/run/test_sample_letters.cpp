// The sample databases of a first start make letters that reach the demo advisers and clerks, and
// the sample templates turn them into letter files laid out by the real LibreOffice.
#include "CentralVar.h"
#include "MainDatabaseFixture.h"
#include "SampleDatabases.h"
#include "SampleTemplates.h"
#include "SchemaSource.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBriefeHost2.h"
#include "clsDokument.h"
#include "clsPrintEngine.h"
#include "clsIni.h"
#include "clsVorlage.h"
#include "dtaHost.h"
#include "uProgramClasses.h"
#include "DocumentSession.h"
#include "SessionReset.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace kelmirad;
using kelmirad::test::MemoLines;

namespace {

// Reads the first column of a query bound to one run number into a set, so row order and
// duplicates no longer matter. A NULL column turns into 0 through toInt, so a letter without an
// adviser shows up as 0 and fails the comparison with the demo numbers.
QSet<int> numbers(Database &db, const QString &sql, int run)
{
    QSet<int> result;
    QSqlQuery q = db.exec(sql, {run});
    while (q.next())
        result.insert(q.value(0).toInt());
    return result;
}

// Blocks until the tool has ended and returns only its standard output, read as UTF-8. Exit code
// and error output are not looked at: a tool that cannot start yields an empty string, which the
// caller meets as missing text.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// First column of the first row, trimmed, or an empty string when there is no row. The count
// further down goes through here as well; toInt makes 0 of an empty string there.
QString scalarText(Database &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// A letter laid out as the clerk reads it: lines of a PDF, columns kept apart by blanks.
QStringList layoutLines(const QString &pdf)
{
    // The closing "-" sends the text to standard output instead of a file beside the PDF. The form
    // feed that pdftotext puts after a page stays in the lines, which is one reason the callers
    // trim before they compare beginnings.
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\n'));
}

// What a letter must never show: a placeholder's gap where the sentence needs a value, raw unit keys.
struct Forbidden {
    // Printed with the whole layout when the pattern is found, so it names the fault and not the
    // rule.
    const char *what;
    QRegularExpression pattern;
};

// Built on the first call and shared by all letters, so the expressions are not set up again for
// each PDF.
const QList<Forbidden> &forbiddenInLetters()
{
    // The patterns run over the whole letter as one string, so those anchored to a line's start or
    // end need MultilineOption; without it ^ and $ would mean the ends of the letter.
    // "Personennummer 12" passes, also with a line break before the 12, since \s covers it. "123
    // 45 67" is caught as a raw unit key, and "bis zum ein" as a missing date.
    static const QList<Forbidden> list{
        {"a number label without its number", QRegularExpression(QStringLiteral("Personennummer(?!\\s*\\d)|Verbund\\s*$"),
                                                                  QRegularExpression::MultilineOption)},
        {"a sentence with an empty mail address", QRegularExpression(QStringLiteral("oder\\s+gern"))},
        {"a bullet without a paper", QRegularExpression(QStringLiteral("^\\s*•\\s*$"), QRegularExpression::MultilineOption)},
        {"raw unit keys", QRegularExpression(QStringLiteral("\\b\\d{3} \\d{2} \\d{2}\\b"))},
        {"an empty date", QRegularExpression(QStringLiteral("bis zum\\s+ein|00\\.00\\."))},
    };
    return list;
}

// The papers of a letter whose catalogue rows bring an info text, by the text they bring.
struct InfoExpectation {
    // Beginnings of paper names, compared case-sensitively; one paper with one of these beginnings
    // is enough to call for the text.
    QStringList paperStarts;
    // Must stand here with single blanks and no line breaks, because it is searched in text that
    // went through simplified().
    QString text;
};

// Sorted because a QSet has no fixed order and messages should read alike from run to run. The
// order is that of text, so {9, 10} gives "10, 9"; numbers of equal length come out in numeric
// order.
std::string show(const QSet<int> &set)
{
    QStringList list;
    for (const int n : set)
        list << QString::number(n);
    list.sort();
    return list.join(QStringLiteral(", ")).toStdString();
}

// Runs in two halves: first the run's letter rows are made and their adviser and clerk numbers
// checked, then the same run is printed and each PDF is read back. It needs LibreOffice, pdftotext
// and pdfimages. Global pointers are aimed at objects on this stack, so the nested blocks fix the
// order in which those objects end.
TEST(SampleLetters, TheDemoLettersGoToTheDemoAdvisersAndClerks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedInteraction ui;
    setInteraction(&ui);
    // Collects reported lines: they explain a failed step, and after the letter data is fetched
    // the list itself must be empty.
    MemoLines memo;
    TSBError error(1, &memo);
    error.SetInteractive(false);
    cError = &error;

    // The files as the first start makes them, and the settings it writes for them.
    const QString mainFile = SampleDatabases::mainFile(dir.path());
    const QString hostFile = SampleDatabases::hostFile(dir.path());
    QString why;
    ASSERT_TRUE(SampleDatabases::create(mainFile, hostFile, &why)) << why.toStdString();
    TCentralVar &cv = CentralVar();
    // Back to defaults before the fields are filled, so nothing set earlier in the same process
    // reaches this run.
    cv = TCentralVar();
    kelmirad::test::resetDocumentSession();
    cv.dbtype = dbtSqlite;
    cv.MDBFile = mainFile;
    cv.MDBHostFile = hostFile;
    cv.TableNameEinzel = QStringLiteral("ZOZ18Einzelbrief_T");
    cv.TableNameSammel = QStringLiteral("ZOZ18Sammelbrief_T");
    cv.TableNameBriefUnterlagen = QStringLiteral("Brief_Unterlagen_T");
    cv.KundePrefix = QStringLiteral("§18_");
    cv.ActualUser = QStringLiteral("demo");
    cv.ActualComputer = QStringLiteral("demorechner");
    cv.ActualDate = QDate::currentDate().toString(Qt::ISODate);

    {
        TDataModuleDaten data;
        SchemaSource::registerMainSpellings(data.DatabaseDaten);
        ASSERT_TRUE(data.MyOpenAll()) << ui.texts().join(QStringLiteral(" | ")).toStdString();
        DataModuleDaten = &data;
        TDataModuleHost host;
        DataModuleHost = &host;
        {
            // An inner block, so that the program classes are destroyed while both data modules
            // still exist and their global pointers are still set.
            TProgramClasses classes;
            // The order counts: SBIni is used for the settings below only after CreateSettings,
            // and the settings are written before CreateClasses, after which cAktion, cBriefeHost2
            // and the other globals are used.
            classes.CreateModules();
            classes.CreateSettings();
            ASSERT_EQ(SBIni->xBaseSettings.xFolderArchiv->Write(dir.filePath(QStringLiteral("Archiv/"))), 1);
            ASSERT_EQ(SBIni->xBaseSettings.xFolderVorlage->Write(dir.filePath(QStringLiteral("Vorlagen/"))), 1);
            ASSERT_EQ(SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
            // The demo clerks are there for the clerk module, switched on here to try them.
            ASSERT_EQ(SBIni->xSBModulSettings.xModulActive->Write(true), 1);
            // As the first start with the sample data names the institute.
            ASSERT_EQ(SBIni->xBaseSettings.xSpkName->Write(SampleTemplates::institute()), 1);
            classes.CreateClasses(dir.path());
            // The three dates the run's dialog asks for.
            const QDate today = QDate::currentDate();
            // Three different distances, so a letter that took the wrong date would be noticed.
            // Datum1 comes back in the check of the letter's text: a run on 1 March expects
            // "Unterlagen bis zum 31.03." with the year.
            cv.myExecute.Datum1 = today.addDays(30).startOfDay();
            cv.myExecute.Datum2 = today.addDays(45).startOfDay();
            cv.myExecute.Datum3 = today.addDays(60).startOfDay();

            // The run number ties everything together: the log, the fetch, the print job and the
            // queries for this run's letters all use it.
            const int run = cAktion->CreateAktion(QStringLiteral("Demolauf"), cv.ActualUser, false, cv.ActualComputer);
            ASSERT_GT(run, 0);
            ASSERT_EQ(cAktionLog->SetAktionsnummer(run), 1);
            ASSERT_TRUE(host.MyOpenAll()) << host.xErrorText.toStdString();
            host.LoadBriefeUnterlagen();
            // Both kinds must bring letters; one kind alone would leave half of the sample data
            // untested.
            for (const TModeDruck kind : {mEinzeldruck, mSammeldruck})
                ASSERT_GT(cBriefeHost2->GetData(run, kind), 0) << memo.lines.join(QLatin1Char('\n')).toStdString();

            Database &db = data.DatabaseDaten;
            const QSet<int> advisers = {9950101, 9950102, 9950201};
            const QSet<int> clerks = {9950001, 9950002};
            // -1: the customer's adviser is the letter's own and not named again.
            const QSet<int> customerAdvisersAllowed = advisers + QSet<int>{-1};
            const QSet<int> letterAdvisers = numbers(db, QStringLiteral("SELECT DISTINCT Beraternr FROM Dokument WHERE Aktionsnummer = ?"), run);
            const QSet<int> letterClerks =
                numbers(db, QStringLiteral("SELECT DISTINCT Sachbearbeiternr FROM Dokument WHERE Aktionsnummer = ?"), run);
            // The customer's adviser is stored per customer, without the run number, hence the
            // join to the letter that carries it.
            const QSet<int> customerAdvisers = numbers(
                db, QStringLiteral("SELECT DISTINCT k.KDBeraternr FROM DokumentKunde k JOIN Dokument d ON d.DokumentID = k.DokumentID WHERE d.Aktionsnummer = ?"),
                run);
            // A set contains the empty set, so without this the subset checks below would also
            // pass for a run that made no letters.
            ASSERT_FALSE(letterAdvisers.isEmpty());
            EXPECT_TRUE(advisers.contains(letterAdvisers)) << show(letterAdvisers);
            EXPECT_TRUE(clerks.contains(letterClerks)) << show(letterClerks);
            EXPECT_TRUE(customerAdvisersAllowed.contains(customerAdvisers)) << show(customerAdvisers);
            EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_GE(letterAdvisers.size(), 2) << "the delivery spreads over the demo advisers";

            // The letters of the run as the first start's templates make them.
            SampleTemplates::write(dir.filePath(QStringLiteral("Vorlagen")));
            // The check before a run takes the templates' placeholders into the inventory.
            ASSERT_EQ(cVorlage->Plausi(false, true), 1) << memo.lines.join(QLatin1Char('\n')).toStdString();
            // The checks below read PDFs, so each letter is needed as PDF beside the document
            // itself.
            ASSERT_EQ(SBIni->xBaseSettings.xBriefeAlsPDF->Write(true), 1);
            // As the start-up finds LibreOffice installed.
            documentSession().setHasOffice(true);
            // The print job needs the running session, so it starts before and stops after the
            // job.
            ASSERT_EQ(documentSession().start(), 1) << "LibreOffice must be installed (scripts/install-deps.sh)";
            EXPECT_EQ(cPrintEngine->StartPrintJob(run, nullptr), 1) << memo.lines.join(QLatin1Char('\n')).toStdString();
            documentSession().stop();
            // The loop reads these columns by position, 0 to 7, so a column added in the middle
            // shifts every value() index below. The query runs after printing and sees the rows as
            // the job left them.
            QSqlQuery letters = db.exec(
                QStringLiteral("SELECT DokumentID, Dokumentpfad, Dokumentname, DokumentnamePDF, AnzahlSeiten, IDPapierkategorie, "
                               "Beraternr, Sachbearbeiternr FROM Dokument WHERE Aktionsnummer = ?"),
                {run});
            const QList<InfoExpectation> infoTexts{
                {{QStringLiteral("Jahresabschluss"), QStringLiteral("BWA"), QStringLiteral("Summen- und Saldenliste")},
                 QStringLiteral("Hinweis: Bitte reichen Sie Jahresabschlüsse vollständig mit Anhang und Lagebericht ein.")},
                {{QStringLiteral("Einkommensteuer"), QStringLiteral("Einnahmen-Überschuss-Rechnung")},
                 QStringLiteral("Hinweis: Steuerbescheide genügen in Kopie; bitte fügen Sie die Anlagen zur Einkommensteuererklärung bei.")},
            };
            // Both counters guard against a loop that checks nothing: no letters, or no paper that
            // calls for an info text.
            int infoTextsSeen = 0;
            int made = 0;
            while (letters.next()) {
                // Adds the DokumentID to every failure inside this pass.
                SCOPED_TRACE(letters.value(0).toInt());
                const QString folder = TclsDokument::DokumentFolder(letters.value(1).toString().trimmed());
                for (const int column : {2, 3}) {
                    const QString file = folder + letters.value(column).toString().trimmed();
                    EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
                }
                // Info texts where the papers ask for them, the adviser's signature text and picture in every letter.
                const QString pdf = folder + letters.value(3).toString().trimmed();
                // Read without -layout and simplified, so a sentence that wraps over two lines is
                // still found as one.
                const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
                QStringList papers;
                QSqlQuery paperRows = db.exec(QStringLiteral("SELECT Unterlagentext FROM DokumentKundeUnterlagen WHERE DokumentID = ?"),
                                              {letters.value(0)});
                while (paperRows.next())
                    papers << paperRows.value(0).toString();
                for (const InfoExpectation &info : infoTexts) {
                    // True when some paper starts with one of the listed beginnings. The
                    // comparison after it works both ways: a missing text fails, and so does a
                    // text that no paper asked for.
                    const bool wanted = std::any_of(papers.cbegin(), papers.cend(), [&](const QString &paper) {
                        return std::any_of(info.paperStarts.cbegin(), info.paperStarts.cend(),
                                           [&](const QString &start) { return paper.startsWith(start); });
                    });
                    EXPECT_EQ(text.contains(info.text), wanted) << info.text.toStdString() << " / " << papers.join(QStringLiteral(", ")).toStdString();
                    infoTextsSeen += wanted ? 1 : 0;
                }
                EXPECT_TRUE(text.contains(QStringLiteral("(elektronisch erstellt, ohne Unterschrift gültig)"))) << text.toStdString();
                // An opening brace left in the letter means a placeholder such as {Adresse} was
                // not replaced.
                EXPECT_FALSE(text.contains(QLatin1Char('{'))) << text.toStdString();
                // The host's salutation lines come with their commas.
                EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral(",\\s*,")))) << text.toStdString();
                // The list's two heading lines, then one line per picture: the signature.
                const QStringList images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                EXPECT_GE(images.size(), 3) << images.join(QLatin1Char('\n')).toStdString();
                const int pages = letters.value(4).toInt();
                EXPECT_GE(pages, 1);
                // The sample categories: one sheet, or more.
                EXPECT_EQ(letters.value(5).toInt(), pages == 1 ? 1 : 2) << pages;
                // The letter as the clerk reads it.
                const QStringList lines = layoutLines(pdf);
                const QString layout = lines.join(QLatin1Char('\n'));
                for (const Forbidden &forbidden : forbiddenInLetters())
                    EXPECT_FALSE(layout.contains(forbidden.pattern)) << forbidden.what << "\n" << layout.toStdString();
                // The address block names the recipient once: {Adresse} holds the name lines.
                for (int i = 1; i < lines.size(); ++i)
                    EXPECT_TRUE(lines[i].trimmed().isEmpty() || lines[i] != lines[i - 1]) << "line twice: " << lines[i].toStdString();
                EXPECT_TRUE(lines.value(0).contains(SampleTemplates::institute())) << "letterhead\n" << layout.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("Unterlagen bis zum %1 ein").arg(cv.myExecute.Datum1.toString(QStringLiteral("dd.MM.yyyy")))))
                    << layout.toStdString();
                // [^\n]+ keeps the match on one line, so institute, branch and the five-digit
                // postcode must stand together in the footer.
                EXPECT_TRUE(layout.contains(QRegularExpression(QStringLiteral("%1 · Geschäftsstelle [^\\n]+ · \\d{5} ").arg(SampleTemplates::institute()))))
                    << "footer in words\n" << layout.toStdString();
                EXPECT_TRUE(layout.contains(QRegularExpression(QStringLiteral("Telefon [0-9 -]+ · E-Mail \\S+@"))))
                    << "footer in words\n" << layout.toStdString();
                if (pages >= 2) {
                    EXPECT_TRUE(layout.contains(QStringLiteral("%1 · Schreiben an ").arg(SampleTemplates::institute()))) << layout.toStdString();
                    EXPECT_TRUE(layout.contains(QStringLiteral("Seite 2"))) << layout.toStdString();
                }
                // Adviser and clerk sign side by side, their names apart.
                const QString adviser = scalarText(db, QStringLiteral("SELECT Ber_Vorname || ' ' || Ber_Name FROM Berater WHERE Beraternr = ?"),
                                                   {letters.value(6)});
                // Clerks are looked up in the same table as advisers, by their own number.
                const QString clerk = scalarText(db, QStringLiteral("SELECT Ber_Vorname || ' ' || Ber_Name FROM Berater WHERE Beraternr = ?"),
                                                 {letters.value(7)});
                // At least three blanks tell two columns from names that merely follow each other.
                // The names are escaped, since a dot or bracket in them would otherwise act as
                // part of the pattern.
                EXPECT_TRUE(layout.contains(QRegularExpression(QRegularExpression::escape(adviser) + QStringLiteral(" {3,}")
                                                               + QRegularExpression::escape(clerk))))
                    << adviser.toStdString() << " / " << clerk.toStdString() << "\n" << layout.toStdString();
                // A bullet on every paper line, and every customer heading has its papers under it.
                const int printedPapers = scalarText(db, QStringLiteral("SELECT COUNT(*) FROM DokumentKundeUnterlagen WHERE DokumentID = ? "
                                                                        "AND NOT COALESCE(Ersetzt, FALSE) AND NOT COALESCE(ErsetztManuell, FALSE)"),
                                                     {letters.value(0)})
                                              .toInt();
                EXPECT_GT(printedPapers, 0);
                // An exact count over the whole letter, so a bullet used anywhere else in a
                // template would break it.
                EXPECT_EQ(layout.count(QStringLiteral("•")), printedPapers) << layout.toStdString();
                // Ends one line early because each heading is compared with the line after it.
                for (int i = 0; i + 1 < lines.size(); ++i) {
                    // A heading may break before its closing "(Personennummer ...):".
                    const QString line = lines[i].trimmed();
                    // Two forms count as a heading's end: a whole one from "Für " to the colon,
                    // and the second half of a wrapped one, known only by its "):".
                    if ((line.startsWith(QStringLiteral("Für ")) && line.endsWith(QLatin1Char(':'))) || line.endsWith(QStringLiteral("):"))) {
                        EXPECT_TRUE(lines[i + 1].trimmed().startsWith(QStringLiteral("•"))) << lines[i].toStdString() << "\n" << layout.toStdString();
                    }
                }
                ++made;
            }
            EXPECT_GT(made, 0);
            EXPECT_GT(infoTextsSeen, 0) << "the sample delivery asks for papers that bring info texts";
        }
        // Cleared before host and data end with this block, so the globals do not outlive what
        // they point to.
        DataModuleHost = nullptr;
        DataModuleDaten = nullptr;
    }
    // Same reason here: error and ui are locals of this test.
    cError = nullptr;
    setInteraction(nullptr);
    cv = TCentralVar();
    kelmirad::test::resetDocumentSession();
}

} // namespace
