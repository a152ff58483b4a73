/*
 * Fills the database and the archive folder with fixed runs of adviser letters and points the
 * program's global objects at instances it owns. The order in create follows what each step needs:
 * settings, rows, objects, letters added through those objects, customer rows with the letters'
 * IDs, and last the files, whose names need the IDs and the list objects. Releasing undoes only
 * the objects; rows, settings and files stay.
 */
#include "AdviserMailRun.h"

#include "clsIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kelmirad::test {
namespace {

// The assertion ends this helper alone: create carries on with the next file, while the failure
// stays recorded for SetUp to see.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

} // namespace

// A failed assertion in this function returns early, perhaps with no objects built yet; release
// copes, as it only clears pointers and resets owners that may be null.
void AdviserMailRun::create(TDataModuleDaten &data, const QString &archive)
{
    archiveFolder = archive;
    ASSERT_EQ(SBIni->xBaseSettings.xFolderArchiv->Write(archive), 1);
    ASSERT_EQ(SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    Database &db = data.DatabaseDaten;
    const auto exec = [&db](const char *sql, const QVariantList &params = {}) { db.exec(QString::fromUtf8(sql), params); };

    // The folder names of both runs recur in the letter lambda and in letterFile; change them
    // together, or the files no longer lie where dokumentpfad says.
    exec("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder, TestAktion) VALUES (1, 'Herbst', ?, 'tester/2026-03-02_0001', ?)",
         {QDateTime(QDate(2026, 3, 2), QTime(9, 0)), false});
    exec("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder, TestAktion) VALUES (2, 'Probe', ?, 'tester/2026-03-03_0002', ?)",
         {QDateTime(QDate(2026, 3, 3), QTime(9, 0)), true});
    const struct {
        int sc, bp;
        const char *anrede, *name, *vorname, *titel, *mail1, *mail2;
    } persons[] = {
        {1, 1, "Frau", "Adam", "Anna", "Dr. {Ber_Name}", "anna@beispiel.de", "anna2@beispiel.de"},
        {1, 2, " Herr ", "Berg", "Bernd", "", "bernd@beispiel.de", ""},
        {1, 3, "frau", "Cramer", "Clara", "", "clara@fremd.com", ""},
        {1, 4, "Herr", "Dorn", "Dieter", "", "refuse@beispiel.de", ""},
        {2, 1, "Herr", "Sauer", "Sven", "", "sven@example.org", ""},
    };
    // The number built from sc and bp has to equal the constant in the header: sc 2 and bp 1 give
    // 1010000 + 200 + 1 = 1010201, which is S. The blanks around " Herr ", the small "frau" and
    // the braces in the title are bound as they stand.
    for (const auto &p : persons)
        exec("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Anrede, Ber_Name, Ber_Vorname, Ber_Titel, Ber_E_Mail, Ber_E_Mail2) "
             "VALUES (101, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {p.sc, p.bp, 1010000 + p.sc * 100 + p.bp, QString::fromUtf8(p.anrede), QString::fromUtf8(p.name), QString::fromUtf8(p.vorname),
              QString::fromUtf8(p.titel), QString::fromUtf8(p.mail1), QString::fromUtf8(p.mail2)});
    exec("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Nachname, Vorname, Anrede, Adresse) VALUES ('P1', 'A1', 'Meier', 'Max', 'Herr', 'Weg 1')");
    exec("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Nachname, Vorname, Anrede, Adresse) VALUES ('P2', 'A1', 'Krause', 'Karin', 'Frau', 'Weg 2')");
    exec("INSERT INTO Vorlage (Vorlagenr, Vorlagename) VALUES (1, 'Anschreiben')");

    berater = std::make_unique<TBerater>(data.QueryBerater, data.QueryDCBerater);
    aktion = std::make_unique<TAktion>(data.QueryAktion, data.QueryDCAktion);
    dokument = std::make_unique<TclsDokument>(data.QueryDokument);
    empfaenger = std::make_unique<TclsEmpfaenger>(data);
    link = std::make_unique<TAktionBeraterLink>(data.QueryAktionBeraterLink);
    listeBerater = std::make_unique<TrbBeraterliste>(data, mrbBeraterListeBerater);
    listeSB = std::make_unique<TrbBeraterliste>(data, mrbBeraterlisteSB);
    listeBeraterKD = std::make_unique<TrbBeraterListeKD>(data, mrbBeraterListeKDBerater);
    listeSBKD = std::make_unique<TrbBeraterListeKD>(data, mrbBeraterlisteKDSB);
    cBerater = berater.get();
    cAktion = aktion.get();
    cDokument = dokument.get();
    cEmpfaenger = empfaenger.get();
    cAktionBeraterLink = link.get();
    crbBeraterliste = listeBerater.get();
    crbSBliste = listeSB.get();
    crbBeraterlisteKD = listeBeraterKD.get();
    crbSBListeKD = listeSBKD.get();

    // Returns the ID that AddDokument gives the letter; the customer rows and the file names are
    // built on it.
    const auto letter = [this](int run, const char *persnr, int adviser) {
        TDokumentrec rec;
        rec.aktionsnummer = run;
        rec.vorlagenr = 1;
        rec.beraternr = adviser;
        rec.sachbearbeiternr = S;
        rec.einzelsammel = QStringLiteral("E");
        rec.empf_persnr = QString::fromUtf8(persnr);
        rec.empf_adressid = QStringLiteral("A1");
        rec.dokumentpfad = run == 1 ? QStringLiteral("tester/2026-03-02_0001") : QStringLiteral("tester/2026-03-03_0002");
        rec.briefdatum = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        return dokument->AddDokument(rec);
    };
    L1 = letter(1, "P1", A);
    L2 = letter(1, "P2", A);
    L3 = letter(1, "P2", B);
    L4 = letter(2, "P1", A);
    ASSERT_GT(L1, 0);
    ASSERT_GT(L4, 0);
    // L3 alone names an adviser for its customer: B wrote the letter, but KDBeraternr holds C. The
    // other rows hold -1 there.
    const struct {
        int dokument;
        const char *kunde;
        int kdBerater;
    } customers[] = {{L1, "K1", -1}, {L2, "K1", -1}, {L3, "K2", C}, {L4, "K1", -1}};
    for (const auto &c : customers)
        exec("INSERT INTO DokumentKunde (DokumentID, DokumentKundeLnr, KundePersnr, KDBeraternr, KDSBNr) VALUES (?, 1, ?, ?, -1)",
             {c.dokument, QString::fromUtf8(c.kunde), c.kdBerater});

    writeFile(letterFile(L1, QStringLiteral("docx")), "Brief L1 Word");
    writeFile(letterFile(L1, QStringLiteral("pdf")), "%PDF Brief L1");
    writeFile(letterFile(L2, QStringLiteral("docx")), "Brief L2 Word");
    writeFile(letterFile(L3, QStringLiteral("pdf")), "%PDF Brief L3");
    writeFile(letterFile(L4, QStringLiteral("pdf")), "%PDF Brief L4");
    // B stands only under the plain list and C only under the KD one, in line with L3. Each file
    // contains its own name, so the content of an attachment tells which list it came from.
    const struct {
        TrbPersonListe *liste;
        int person;
    } lists[] = {{crbBeraterliste, A}, {crbBeraterliste, B}, {crbBeraterlisteKD, A}, {crbBeraterlisteKD, C}, {crbSBliste, S}, {crbSBListeKD, S}};
    for (const auto &l : lists)
        writeFile(listFile(l.liste, l.person), "Liste " + QFileInfo(listFile(l.liste, l.person)).fileName().toUtf8());
}

// The globals go to null first so that none points at a destroyed object; the owners then go in
// the reverse order of create.
void AdviserMailRun::release()
{
    cBerater = nullptr;
    cAktion = nullptr;
    cDokument = nullptr;
    cEmpfaenger = nullptr;
    cAktionBeraterLink = nullptr;
    crbBeraterliste = nullptr;
    crbSBliste = nullptr;
    crbBeraterlisteKD = nullptr;
    crbSBListeKD = nullptr;
    listeSBKD.reset();
    listeBeraterKD.reset();
    listeSB.reset();
    listeBerater.reset();
    link.reset();
    empfaenger.reset();
    dokument.reset();
    aktion.reset();
    berater.reset();
}

QString AdviserMailRun::letterFile(int dokumentID, const QString &suffix) const
{
    // Every ID other than L4 is placed in run 1's folder, even one that belongs to no letter.
    const QString folder = dokumentID == L4 ? QStringLiteral("tester/2026-03-03_0002") : QStringLiteral("tester/2026-03-02_0001");
    // Zeros pad the ID to eight digits: ID 12 with "pdf" in run 1 gives
    // tester/2026-03-02_0001/00000012.pdf below the archive folder.
    return QDir(archiveFolder).filePath(folder + QStringLiteral("/%1.").arg(dokumentID, 8, 10, QLatin1Char('0')) + suffix);
}

QString AdviserMailRun::listFile(TrbPersonListe *liste, int person)
{
    return liste->GetFilename(1, person);
}

} // namespace kelmirad::test
