// Sends customer mails as the data center does: N recipients (default 200), each with one DOCX
// letter and the one DOCX attachment of their template, the Word files laid out ahead by
// LibreOffice (P processes, default 4) and every mail sent to the test services' SMTP server.
// Prints the start of the document session, the layout of the files alone, and the whole series
// (layout and mails) with mails per second, on a SQLite file and on the PostgreSQL test server.
//
//   bench_customer_mail [--recipients N] [--processes P]
//
// Needs the test services' environment (KELMIRAD_TEST_SMTP_PLAIN_PORT, KELMIRAD_TEST_PG).
#include "CentralVar.h"
#include "Clock.h"
#include "DocxDocument.h"
#include "LetterFiller.h"
#include "LibreOfficeConverter.h"
#include "SampleTemplates.h"
#include "SchemaSource.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"
#include "clsAktionen.h"
#include "clsDCTree.h"
#include "clsDokument.h"
#include "clsEMailLog.h"
#include "clsEMailUser.h"
#include "clsEMemory.h"
#include "clsEmpfaenger.h"
#include "clsError.h"
#include "clsFeld.h"
#include "clsIni.h"
#include "clsKundenMail.h"
#include "clsSMTPLog.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"
#include "dtaDaten.h"
#include "uDCKundenMail.h"
#include "uKundenMailPdfs.h"
#include "DocumentSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace kelmirad;

namespace {

// Drops the lines it receives; the TSBError of the benchmark needs a sink, but nobody reads it
// here.
class NoMemo : public MessageSink {
public:
    void appendLine(const QString &) override {}
};

// Stands in for the windows of TDCKundenMail. The send dialog answers false and the rest do
// nothing; the benchmark fills the send information itself and calls SendKundenMails directly.
class NoWindows : public IDCKundenMailWindows {
public:
    bool SendKundenMailDialog(const TKundenMailInitInfo &, TKundenMailSendInfo &) override { return false; }
    void ShowMailProtokoll() override {}
    void ShowValidation(const QString &) override {}
    void ShowMemo(const QStringList &) override {}
};

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Counts the message files in the test server's plain mailbox; a folder that does not exist gives
// 0. The mailbox may hold mails from earlier runs, so callers need the difference between two
// calls.
int storedMails()
{
    return int(QDir(qEnvironmentVariable("KELMIRAD_TEST_SMTP_MAILBOXES") + QStringLiteral("/plain")).entryList({QStringLiteral("*.eml")}).size());
}

// The filled sample letter, as the letter run leaves it.
QString sampleLetter(const QString &folder)
{
    const QString letterTemplate = SampleTemplates::write(folder);
    // The template is opened and filled in memory, then saved under another name, so the template
    // file itself stays as written.
    auto doc = DocxDocument::open(letterTemplate);
    LetterFiller(letterTemplate, SampleTemplates::values(folder)).fill(*doc);
    const QString filled = QDir(folder).filePath(QStringLiteral("brief.docx"));
    doc->saveAs(filled);
    return filled;
}

// Builds the whole environment for one backend, fills it with N recipients and measures three
// stages in turn: session start, layout alone, complete series. The services are local objects
// reached through global pointers, so the order of declaration, assignment and clearing matters. A
// missing PostgreSQL server only prints a note.
void runBackend(int type, int recipients, int processes, const QString &letter)
{
    std::printf("%s, %d recipients, %d LibreOffice processes\n", type == dbtSqlite ? "SQLite" : "PostgreSQL", recipients, processes);
    // Declared outside the inner block, so the database outlives the data module and the queries
    // that work on it.
    test::TestDatabase testDatabase(type, QStringLiteral("bench"));
    if (!testDatabase.available()) {
        std::printf("  no PostgreSQL test server (KELMIRAD_TEST_PG)\n");
        return;
    }
    SchemaSource::createMainDatabase(testDatabase.db());
    testDatabase.makeMainDatabase();
    TCentralVar &cv = CentralVar();
    cv.ActualUser = QStringLiteral("bench");
    LibreOfficeOptions office;
    office.processCount = processes;
    // The lambda holds its own copy of the options, because the session's factory keeps it beyond
    // this statement and may still hold it after the function has returned. The next backend sets
    // a new one.
    documentSession().factory().setStandIn([office] { return std::make_unique<LibreOfficeConverter>(office); });
    NoMemo memo;
    // Declared after memo, whose address it holds, so it is destroyed before it.
    TSBError error(1, &memo);
    error.SetInteractive(false);
    cError = &error;
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("Archiv"));
    const QString templates = folder.filePath(QStringLiteral("Vorlagen"));
    {
        // This block bounds the life of the data module and all services. They are gone before
        // cError and the central variables are reset below.
        TDataModuleDaten data;
        SchemaSource::registerMainSpellings(data.DatabaseDaten);
        if (!data.MyOpenAll()) {
            std::printf("  cannot open the database\n");
            return;
        }
        DataModuleDaten = &data;
        Database &db = data.DatabaseDaten;
        TSBIni ini(data.QueryIni);
        SBIni = &ini;
        // The files copied below must lie under these two folders, since the rows name only
        // relative paths: Dokumentpfad 'bench/0001' belongs under the archive folder.
        ini.xBaseSettings.xFolderArchiv->Write(archive);
        ini.xBaseSettings.xFolderVorlage->Write(templates);
        ini.xSystemSettings.xWordExt->Write(QStringLiteral(".docx"));
        TMailSettings &m = ini.xMailSettings;
        // A plain connection without TLS or login, matching the test server's plain port. main has
        // already made sure that the port variable is not empty.
        m.xMailServerActive->Write(true);
        m.xMailServer->Write(QStringLiteral("localhost"));
        m.xMailSrvPort->Write(qEnvironmentVariable("KELMIRAD_TEST_SMTP_PLAIN_PORT"));
        m.xMailServerUsesTLS->Write(false);
        m.xMailServerUsesAuth->Write(false);
        ini.xMailModulSettings.xKundenMailAbsender->Write(QStringLiteral("kundenpost@beispiel.de"));

        // The order follows the constructors: TVorlageFeld takes feld, and TVorlage takes
        // vorlageFeld. Destruction runs the other way round, so no object outlives one it refers
        // to.
        TFeld feld(data.QueryFeld);
        TVorlageFeld vorlageFeld(data.QueryVorlagefeld, feld);
        TVorlage vorlage(data.QueryVorlage, data.QueryDCVorlage, vorlageFeld);
        TAktion aktion(data.QueryAktion, data.QueryDCAktion);
        TclsDokument dokument(data.QueryDokument);
        TclsEmpfaenger empfaenger(data);
        TclsUnterlage unterlage(data.QueryUnterlagenTexte);
        TclsEMemory memory(data.QueryEMemory);
        TclsEMailUser users(data.QueryMailAdresse);
        TclsEMailLog mailLog(data.QueryEMailLog, QStringLiteral("bench"), QStringLiteral("bench"));
        TclsSMTPLog smtpLog(data.QuerySMTPLog);
        TclsKundenMail kundenMail;
        kundenMail.SetToolFolder(folder.path());
        // The globals have to be set before the recipients are put together, because
        // CreateKundenEmpfInfo gets only keys and no database object.
        cVorlage = &vorlage;
        cAktion = &aktion;
        cDokument = &dokument;
        cEmpfaenger = &empfaenger;
        cUnterlage = &unterlage;
        cEMemory = &memory;
        cEMailUser = &users;
        cEMailLog = &mailLog;
        cSMTPLog = &smtpLog;
        cKundenMail = &kundenMail;
        users.AppendUser({QStringLiteral("bench"), QStringLiteral("bench@beispiel.de")});

        // The run: one template whose attachment is a Word file, one Word letter per recipient.
        QStringList files;
        {
            // One transaction covers all inserts, two per recipient plus two: 402 for 200
            // recipients. Committing each insert separately would make the preparation much
            // slower, above all on SQLite.
            Transaction unit(db);
            db.exec(QStringLiteral("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder) VALUES (1, 'Bench', ?, 'bench/0001')"),
                    {QDateTime::currentDateTime()});
            db.exec(QStringLiteral("INSERT INTO Vorlage (Vorlagenr, Vorlagename, Aktiv, Dokument1, Dokument1Pfad) VALUES (1, 'ANSCHREIBEN', ?, "
                                   "'Merkblatt.docx', '')"),
                    {true});
            // QFile::copy creates no folders, so the path must exist first. The template row
            // leaves Dokument1Pfad empty and gives only the file name.
            QDir().mkpath(templates + QStringLiteral("/Dokumentanhang"));
            QFile::copy(letter, templates + QStringLiteral("/Dokumentanhang/Merkblatt.docx"));
            QDir().mkpath(archive + QStringLiteral("/bench/0001"));
            const QString empf = QStringLiteral("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Personennummer, Nachname, Vorname, EMailAn, "
                                                "Briefanrede1) VALUES (?, 'A1', ?, ?, 'Vera', ?, ?)");
            const QString dok = QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, Vorlagenr, EinzelSammel, Beraternr, "
                                               "Sachbearbeiternr, EmpfPersnr, EmpfAdressID, Dokumentpfad, Dokumentname, DokumentnamePDF) "
                                               "VALUES (?, 1, 1, 'E', 1010101, 1010102, ?, 'A1', 'bench/0001', ?, ?)");
            // The number i ties the rows together: for i = 7 the recipient has EmpfPersnr P7 and
            // Personennummer 100007, and document 7 refers to P7 with the same address key A1. The
            // send entries below rely on these keys.
            for (int i = 1; i <= recipients; ++i) {
                db.execPrepared(empf, {QStringLiteral("P%1").arg(i), QString::number(100000 + i), QStringLiteral("Name%1").arg(i),
                                       QStringLiteral("kunde%1@beispiel.de").arg(i), QStringLiteral("Sehr geehrte Frau Name%1,").arg(i)});
                db.execPrepared(dok, {i, QStringLiteral("P%1").arg(i), TclsDokument::DokumentFileName(i), TclsDokument::DokumentFileNamePDF(i)});
                // The name on disk comes from the same function as the Dokumentname column, so row
                // and file agree.
                const QString file = archive + QStringLiteral("/bench/0001/") + TclsDokument::DokumentFileName(i);
                QFile::copy(letter, file);
                files << file;
            }
            unit.commit();
        }
        // The shared attachment is added once, not per recipient, so 200 recipients give 201 files
        // to lay out.
        files << templates + QStringLiteral("/Dokumentanhang/Merkblatt.docx");

        TKundenMailSendInfo send;
        send.Subject = QStringLiteral("Ihre Unterlagen");
        send.Body = QStringLiteral("{Briefanrede_1}\nbitte senden Sie uns die Unterlagen bis {Datum}.");
        send.Datum = QDateTime::currentDateTime();
        for (int i = 1; i <= recipients; ++i) {
            // Repeats the keys inserted above, and the document added is the one whose DokumentID
            // is i. Changing the numbering in one loop requires the same change in the other.
            const IKundenMailEmpfaengerInfoPtr info = TDCKundenMail::CreateKundenEmpfInfo(1, 1010101, QStringLiteral("A1"), QStringLiteral("P%1").arg(i));
            info->GetDokumente()->Add(i);
            const IKundenMailEmpfaengerSendInfoPtr entry = AsSendInfo(info);
            entry->SetSendMail(true);
            send.EmpfSend->Add(entry);
        }

        QElapsedTimer timer;
        timer.start();
        // Timed separately so that starting LibreOffice burdens neither the layout nor the series.
        // The session stays up for both and is stopped only after the results are printed.
        if (documentSession().start() != 1) {
            std::printf("  LibreOffice cannot be started\n");
            return;
        }
        std::printf("  document session started             %8.2f s\n", seconds(timer));

        timer.restart();
        {
            // The inner block destroys the object before the time is read, so its clean-up counts
            // towards the layout.
            TKundenMailPdfs pdfs;
            pdfs.Convert(files);
        }
        const double layout = seconds(timer);
        std::printf("  layout alone: %d files               %8.2f s  %6.1f files per second\n", int(files.size()), layout,
                    double(files.size()) / layout);

        TDCTree tree(db);
        NoWindows windows;
        TDCKundenMail center(tree, windows);
        // Taken right before the series, so that only messages arriving from here on are counted.
        const int before = storedMails();
        int count = 0;
        timer.restart();
        const int result = center.SendKundenMails(send, count);
        const double series = seconds(timer);
        std::printf("  series: layout and %d mails          %8.2f s  %6.1f mails per second (goal 10)\n", count, series, double(count) / series);
        // An estimate, as the layout was measured in a pass of its own. With 10 s of layout and 25
        // s for a series of 200 mails, the series runs at 8 mails per second and the mails alone
        // at 13.3.
        std::printf("  mails alone (series less layout)      %8.2f s  %6.1f mails per second\n", series - layout, double(count) / (series - layout));
        QSqlQuery sent = db.exec(QStringLiteral("SELECT COUNT(*) FROM Dokument WHERE EMailGesendet = ?"), {true});
        // Shows -1 for the letters marked sent when the query yields no row.
        std::printf("  result %d, %d letters marked sent, %d messages stored (closing mail included)\n", result, sent.next() ? sent.value(0).toInt() : -1,
                    storedMails() - before);
        // The session ends while the temporary folder with its files still exists, as that folder
        // is declared outside this block.
        documentSession().stop();
        // The pointers are cleared while their objects still exist. The objects die at the end of
        // the block, and the next backend sets the pointers to its own.
        cKundenMail = nullptr;
        cSMTPLog = nullptr;
        cEMailLog = nullptr;
        cEMailUser = nullptr;
        cEMemory = nullptr;
        cUnterlage = nullptr;
        cEmpfaenger = nullptr;
        cDokument = nullptr;
        cAktion = nullptr;
        cVorlage = nullptr;
        SBIni = nullptr;
        DataModuleDaten = nullptr;
    }
    cError = nullptr;
    // Puts the central variables back to their defaults, so that the second backend does not
    // inherit values from the first.
    cv = TCentralVar();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kelmirad::readTimeZoneOnce();
    // Line buffering shows each result at once even when the output goes to a file or pipe, where
    // stdout would otherwise collect it in blocks. It must be set before the first output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Misst den Mailversand an Kunden."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("recipients"), QStringLiteral("Empfänger"), QStringLiteral("N"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("processes"), QStringLiteral("LibreOffice-Prozesse"), QStringLiteral("P"), QStringLiteral("4")});
    parser.process(app);
    // Checked before anything is built, since both backends send to this server.
    if (qEnvironmentVariableIsEmpty("KELMIRAD_TEST_SMTP_PLAIN_PORT")) {
        std::fprintf(stderr, "KELMIRAD_TEST_SMTP_PLAIN_PORT is not set: start scripts/test-services.sh and source its env file\n");
        return 1;
    }
    ScriptedInteraction ui;
    // Only the address is handed over, so ui must live through both runs; the pointer is taken
    // back before main returns.
    setInteraction(&ui);
    QTemporaryDir sample;
    // One letter serves both backends and is copied for every recipient, so the layout work per
    // file is the same. Its folder has to last until the second run is over.
    const QString letter = sampleLetter(sample.path());
    for (const int type : {int(dbtSqlite), int(dbtPostgres)})
        runBackend(type, parser.value(QStringLiteral("recipients")).toInt(), parser.value(QStringLiteral("processes")).toInt(), letter);
    setInteraction(nullptr);
    return 0;
}
