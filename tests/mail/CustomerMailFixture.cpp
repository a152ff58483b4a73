#include "CustomerMailFixture.h"

#include "CentralVar.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace kelmirad::test {

void CustomerMailTest::SetUp()
{
    MailTest::SetUp();
    // A fatal assertion in the base leaves just the base's SetUp, so its outcome has to be asked
    // for here. Going on would dereference ini and data, which may not exist yet.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Temporary folders of the code under test go where the test can see them.
    savedTmpdir = qgetenv("TMPDIR");
    // The variable belongs to the whole process, so the value read before this line is what
    // TearDown puts back.
    qputenv("TMPDIR", temp.path().toUtf8());
    // The lambda reads failFor when a converter is made, not here, so a test can still fill the
    // list after SetUp.
    documentSession().factory().setStandIn([this] {
        auto converter = std::make_unique<TextLayout>(counters);
        converter->failFor = failFor;
        return converter;
    });
    // The two folders are the ones letterFile and attachmentFile build their paths from, and the
    // extension matches the suffix of the Word files written below.
    ASSERT_EQ(ini->xBaseSettings.xFolderArchiv->Write(archive.path()), 1);
    ASSERT_EQ(ini->xBaseSettings.xFolderVorlage->Write(templates.path()), 1);
    ASSERT_EQ(ini->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);

    // Dates and truth values are bound as parameters, because their literals differ between
    // database systems.
    const auto exec = [this](const char *sql, const QVariantList &params = {}) { db().exec(QString::fromUtf8(sql), params); };
    // The UserFolder of a run, the dokumentpfad of its letters and the folder in letterFile have
    // to name the same place, here tester/run1.
    exec("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder, TestAktion) VALUES (1, 'Herbst', ?, 'tester/run1', ?)",
         {QDateTime(QDate(2026, 3, 2), QTime(9, 0)), false});
    exec("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder, TestAktion) VALUES (2, 'Probe', ?, 'tester/run2', ?)",
         {QDateTime(QDate(2026, 3, 3), QTime(9, 0)), true});
    exec("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang) VALUES (101, 'Hauptstelle')");
    // Berg goes in before Adam, so insertion order differs from the order by number and by name.
    // The number is 1010100 plus EMPF_BP: 1010102 for Berg, 1010101 for Adam.
    for (const auto &a : {std::pair{2, "Berg"}, std::pair{1, "Adam"}})
        exec("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname) VALUES (101, 1, ?, ?, ?, 'Vera')",
             {a.first, 1010100 + a.first, QString::fromUtf8(a.second)});
    // Not active: the template check before mailing passes over them (their files are not here).
    exec("INSERT INTO Vorlage (Vorlagenr, Vorlagename, Aktiv, Dokument1, Dokument1Pfad) VALUES (1, 'ANSCHREIBEN', ?, 'Merkblatt.docx', '')", {false});
    exec("INSERT INTO Vorlage (Vorlagenr, Vorlagename, Aktiv) VALUES (2, 'ERINNERUNG', ?)", {false});
    exec("INSERT INTO Unterlagentexte (Unterlagentext, Dokument) VALUES ('Bilanz', 'Formular.pdf')");
    // This name differs from the one above just in case, and the file is written as Formular.pdf.
    // The two papers share one file when the names are compared without regard to case.
    exec("INSERT INTO Unterlagentexte (Unterlagentext, Dokument) VALUES ('Vollmacht', 'FORMULAR.pdf')");
    writeFile(attachmentFile(QStringLiteral("Merkblatt.docx")), "Merkblatt Word");
    writeFile(attachmentFile(QStringLiteral("Formular.pdf")), "%PDF-1.4 Formular");

    const struct {
        const char *persnr, *nachname, *personennummer, *an, *cc;
    } recipients[] = {{"P1", "Zeller", "111", "zoe@beispiel.de", ""},
                      {"P2", "Meier", "222", "", "max@beispiel.de"},
                      {"P3", "Bauer", "333", "refuse@beispiel.de", ""},
                      {"P4", "Roth", "444", "", ""}};
    for (const auto &r : recipients)
        exec("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Nachname, Vorname, Namenserw, Personennummer, EMailAn, EMailCC, "
             "Briefanrede1, Briefanrede2) VALUES (?, 'A1', ?, 'Vera', '', ?, ?, ?, ?, 'Ihre Sparkasse')",
             {QString::fromUtf8(r.persnr), QString::fromUtf8(r.nachname), QString::fromUtf8(r.personennummer), QString::fromUtf8(r.an),
              QString::fromUtf8(r.cc), QStringLiteral("Sehr geehrte Frau ") + QString::fromUtf8(r.nachname) + QLatin1Char(',')});

    // Construction order matters: TVorlageFeld is built with feld, and TVorlage with vorlageFeld.
    feld = std::make_unique<TFeld>(data->QueryFeld);
    vorlageFeld = std::make_unique<TVorlageFeld>(data->QueryVorlagefeld, *feld);
    vorlage = std::make_unique<TVorlage>(data->QueryVorlage, data->QueryDCVorlage, *vorlageFeld);
    aktion = std::make_unique<TAktion>(data->QueryAktion, data->QueryDCAktion);
    berater = std::make_unique<TBerater>(data->QueryBerater, data->QueryDCBerater);
    empfaenger = std::make_unique<TclsEmpfaenger>(*data);
    kundeTable = std::make_unique<TKunde>(*data);
    dokument = std::make_unique<TclsDokument>(data->QueryDokument);
    dokumentKunde = std::make_unique<TclsDokumentKunde>(data->QueryDokumentKunde);
    unterlage = std::make_unique<TclsUnterlage>(data->QueryUnterlagenTexte);
    // These pointers own nothing. The unique_ptr members keep the objects alive until TearDown has
    // cleared the pointers.
    cVorlage = vorlage.get();
    cAktion = aktion.get();
    cBerater = berater.get();
    cEmpfaenger = empfaenger.get();
    cKunde = kundeTable.get();
    cDokument = dokument.get();
    cDokumentKunde = dokumentKunde.get();
    cUnterlage = unterlage.get();

    // The position in this table becomes the letter's id. A row put in the middle shifts the ids
    // after it, while letterFile and parameter compare with the literal 6.
    const struct {
        int run;
        const char *persnr;
        int vorlage, berater;
        bool pdf, word;
        QStringList papers;
    } letters[] = {
        {1, "P1", 1, 1010101, true, true, {QStringLiteral("Bilanz"), QStringLiteral("Vollmacht")}},
        {1, "P1", 2, 1010101, false, true, {QStringLiteral("Bilanz")}},
        {1, "P2", 1, 1010102, false, true, {}},
        {1, "P3", 2, 1010102, true, false, {}},
        {1, "P2", 2, 1010102, false, false, {}},
        {2, "P1", 2, 1010101, true, false, {}},
        {1, "P4", 2, 1010102, true, false, {}},
    };
    for (const auto &l : letters) {
        TDokumentrec rec;
        rec.aktionsnummer = l.run;
        rec.vorlagenr = l.vorlage;
        rec.beraternr = l.berater;
        rec.sachbearbeiternr = 1010102;
        rec.einzelsammel = QStringLiteral("E");
        rec.empf_persnr = QString::fromUtf8(l.persnr);
        rec.empf_adressid = QStringLiteral("A1");
        rec.dokumentpfad = QStringLiteral("tester/run%1").arg(l.run);
        const int id = dokument->AddDokument(rec);
        // The row has to exist before the files and papers, since both use its id.
        ASSERT_GT(id, 0);
        if (l.pdf)
            writeFile(letterFile(id, QStringLiteral(".pdf")), pdfBytes(id));
        if (l.word)
            writeFile(letterFile(id, QStringLiteral(".docx")), "Word " + QByteArray::number(id));
        // Lnr counts from 1 within a letter: letter 1 gets Bilanz as 1 and Vollmacht as 2.
        for (int i = 0; i < l.papers.size(); ++i)
            exec("INSERT INTO DokumentKundeUnterlagen (DokumentID, DokumentKundeLnr, Lnr, Unterlagentext, Ersetzt, ErsetztManuell) "
                 "VALUES (?, 1, ?, ?, ?, ?)",
                 {id, i + 1, l.papers[i], false, false});
    }

    ini->xMailModulSettings.xKundenMailAbsender->Write(QStringLiteral("kundenpost@beispiel.de"));
    kundenMail = std::make_unique<TclsKundenMail>();
    kundenMail->SetToolFolder(emptyToolFolder.path());
    kundenMail->SetSmtpTimeouts(5000, 2);
    cKundenMail = kundenMail.get();
}

void CustomerMailTest::TearDown()
{
    // The pointers go first, so nothing can reach an object that is already destroyed. The owners
    // follow in reverse order of creation, users before what they were built with. Resetting an
    // empty unique_ptr does nothing, so objects that were never created do no harm here.
    cKundenMail = nullptr;
    cVorlage = nullptr;
    cAktion = nullptr;
    cBerater = nullptr;
    cEmpfaenger = nullptr;
    cKunde = nullptr;
    cDokument = nullptr;
    cDokumentKunde = nullptr;
    cUnterlage = nullptr;
    kundenMail.reset();
    unterlage.reset();
    dokumentKunde.reset();
    dokument.reset();
    kundeTable.reset();
    empfaenger.reset();
    berater.reset();
    aktion.reset();
    vorlage.reset();
    vorlageFeld.reset();
    feld.reset();
    // qgetenv gives a null array for a variable that was not set, which differs from one set to an
    // empty text.
    if (savedTmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmpdir);
    // The base comes last, because the objects above were built on the queries of its database
    // object.
    MailTest::TearDown();
}

// Existing content is replaced. A file that cannot be opened marks the test as failed but does not
// stop it, and the path is returned all the same.
QString CustomerMailTest::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// The id is padded to eight digits: 3 with ".pdf" gives tester/run1/00000003.pdf, and 6 gives
// tester/run2/00000006.pdf. The path is built whether or not the file exists.
QString CustomerMailTest::letterFile(int dokumentID, const QString &suffix) const
{
    const int run = dokumentID == 6 ? 2 : 1;
    return QDir(archive.path()).filePath(QStringLiteral("tester/run%1/%2%3").arg(run).arg(dokumentID, 8, 10, QLatin1Char('0')).arg(suffix));
}

QString CustomerMailTest::attachmentFile(const QString &name) const
{
    return QDir(templates.path()).filePath(QStringLiteral("Dokumentanhang/") + name);
}

// The id is part of the content, so an attachment taken from the wrong letter shows up when bytes
// are compared.
QByteArray CustomerMailTest::pdfBytes(int dokumentID)
{
    return "%PDF-1.4 Brief " + QByteArray::number(dokumentID);
}

// Letter 6 anywhere in the list selects run 2. The adviser comes from the first letter, so {3}
// gives 1010102, and an empty list gives 0. The salutation is Zeller's whatever recipient is
// passed.
TKundenMailParameter CustomerMailTest::parameter(const QString &to, const QString &cc, const QList<int> &letters)
{
    TKundenMailParameter p = TKundenMailParameter::CreateNew();
    p.Aktionsnummer = letters.contains(6) ? 2 : 1;
    p.Beraternummer = letters.isEmpty() ? 0 : scalar(QStringLiteral("SELECT Beraternr FROM Dokument WHERE DokumentID = ?"), {letters.first()}).toInt();
    p.Subject = QStringLiteral("Ihre Unterlagen");
    p.Body = QStringLiteral("{Briefanrede_1}\nbitte senden Sie uns die Unterlagen bis {Datum}.");
    p.Datum = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    p.EMailAn = to;
    p.EMailCC = cc;
    p.Briefanrede1 = QStringLiteral("Sehr geehrte Frau Zeller,");
    p.Briefanrede2 = QStringLiteral("Ihre Sparkasse");
    for (const int id : letters)
        p.AttachmentDocuments->Add(TKundenDocumentAttachment{id});
    return p;
}

// There is no filter on the run, so letter 6 would appear here too if it were marked.
QList<int> CustomerMailTest::sentLetters()
{
    QList<int> sent;
    QSqlQuery q = db().exec(QStringLiteral("SELECT DokumentID FROM Dokument WHERE EMailGesendet = ? ORDER BY DokumentID"), {true});
    while (q.next())
        sent << q.value(0).toInt();
    return sent;
}

QList<QJsonObject> CustomerMailTest::mails(const QString &listener)
{
    QList<QJsonObject> result;
    for (const QString &file : SmtpServer::messages(listener))
        result << decodeMessage(file);
    return result;
}

// A message without attachments gives an empty list, since a missing key reads as an empty array.
QStringList CustomerMailTest::attachmentNames(const QJsonObject &mail)
{
    QStringList names;
    for (const QJsonValue &a : mail["attachments"].toArray())
        names << a.toObject()["filename"].toString();
    return names;
}

// An index past the end gives empty bytes instead of a crash, so compare the attachment count as
// well.
QByteArray CustomerMailTest::attachmentBytes(const QJsonObject &mail, int index)
{
    return QByteArray::fromBase64(mail["attachments"].toArray().at(index).toObject()["data"].toString().toLatin1());
}

QStringList CustomerMailTest::converted() const
{
    QStringList sources;
    for (const QByteArray &pdf : counters.pdfs)
        sources << QString::fromUtf8(pdf.split('\n').value(1));
    return sources;
}

// Hidden entries and folders count too, but a folder appears as one entry whatever it holds.
QStringList CustomerMailTest::temporaryLeftovers() const
{
    return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace kelmirad::test
