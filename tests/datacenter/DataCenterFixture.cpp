/*
 * Fills a database with two runs of letters and turns the tree built from them into text lines
 * that tests can compare. SetUp runs the base fixture, writes the rows and only then creates the
 * tree on the same connection. load resets that tree onto the fixture's model, pushes the levels
 * in the caller's order, fills it and passes the model's root to dump. The quick filter sits in
 * the program-wide CentralVar, so show has to be called before load to affect what it builds.
 */
#include "DataCenterFixture.h"

#include "CentralVar.h"

#include <functional>

namespace kelmirad::test {

void DataCenterTest::SetUp()
{
    LetterTest::SetUp();
    // A fatal assertion or a skip in the base SetUp returns only from that function, so it is
    // checked here before any insert needs the database.
    if (IsSkipped() || HasFatalFailure())
        return;
    // CentralVar outlives a single test, so filter and sort settings from the previous one would
    // otherwise carry over.
    CentralVar().FilterRec = TFilterrecord();
    CentralVar().SortRec = TSortRecord();
    show(true, true, true, true);
    const auto exec = [this](const char *sql, const QVariantList &params = {}) { db().exec(QString::fromUtf8(sql), params); };
    exec("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder) VALUES (1, 'Herbst', ?, 'tester/2024-03-05_0001')",
         {QDateTime(QDate(2024, 3, 5), QTime(9, 0))});
    exec("INSERT INTO Aktion (Aktionsnummer, Aktionname, Datum, UserFolder) VALUES (2, '', ?, 'tester/2024-03-06_0002')",
         {QDateTime(QDate(2024, 3, 6), QTime(9, 0))});
    exec("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang, GST_Telefon, GST_Fax) VALUES (101, 'Hauptstelle', '0800 1', '0800 2')");
    const struct {
        int gst, sc, bp;
        const char *name, *vorname;
    } advisers[] = {{101, 1, 1, "Adam", "Anna"}, {101, 1, 2, "Berg", "Bernd"}, {101, 2, 1, "Clerk", "Carla"}, {101, 1, 3, "Dorn", "Dieter"}};
    // The adviser number leaves two digits each for EMPF_SC and EMPF_BP: 101, 2, 1 gives 1010000 +
    // 200 + 1 = 1010201, the clerk number used for the letters below.
    for (const auto &a : advisers)
        exec("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Telefon) VALUES (?, ?, ?, ?, ?, ?, '123')",
             {a.gst, a.sc, a.bp, a.gst * 10000 + a.sc * 100 + a.bp, QString::fromUtf8(a.name), QString::fromUtf8(a.vorname)});
    exec("INSERT INTO Vorlage (Vorlagenr, Vorlagename) VALUES (1, 'Anschreiben')");
    exec("INSERT INTO Vorlage (Vorlagenr, Vorlagename) VALUES (2, 'Erinnerung')");
    exec("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung) VALUES (1, 'Standard')");
    exec("INSERT INTO Papierkategorie (IDPapierkategorie, Bezeichnung) VALUES (2, 'Groß')");
    const struct {
        const char *persnr, *nachname, *vorname, *personennummer;
    } recipients[] = {{"P'1", "Zeller", "Zoe", "111"}, {"P2", "Meier", "Max", "222"}, {"P3", "Bauer", "Berta", "333"}};
    for (const auto &r : recipients)
        exec("INSERT INTO Empfaenger (EmpfPersnr, EmpfAdressID, Nachname, Vorname, Personennummer, Anrede, Adresse, AdresseOriginal) "
             "VALUES (?, 'A1', ?, ?, ?, 'Frau', 'Weg 1', 'Weg 1 alt')",
             {QString::fromUtf8(r.persnr), QString::fromUtf8(r.nachname), QString::fromUtf8(r.vorname), QString::fromUtf8(r.personennummer)});
    exec("INSERT INTO Kunde (KundePersnr, Vorname, Nachname, Namenserw) VALUES ('K1', 'Karl', 'Klein', 'jun.')");

    const struct {
        const char *persnr;
        int vorlage, berater, papkat;
        const char *status;
        QDateTime erzeugt;
    } letters[] = {
        {"P'1", 1, 1010101, 1, "", QDateTime(QDate(2024, 3, 1), QTime(10, 0))},
        {"P2", 2, 1010101, 2, "printed", QDateTime(QDate(2024, 3, 2), QTime(15, 30))},
        {"P3", 1, 1010102, 1, "sent", QDateTime(QDate(2024, 3, 3), QTime(8, 0))},
        {"P2", 1, 1010102, 1, "blocked", QDateTime(QDate(2024, 3, 3), QTime(23, 59))},
        {"P3", 2, 1010102, 2, "", QDateTime(QDate(2024, 3, 4), QTime(12, 0))},
    };
    // The rows after this loop rely on the array order: the customers go to letter 5, and the
    // letter of the second run must get number 6.
    for (const auto &l : letters) {
        const int id = addLetter(1, QString::fromUtf8(l.persnr), l.vorlage, l.berater, 1010201, QStringLiteral("A1"));
        ASSERT_GT(id, 0);
        const QString status = QString::fromUtf8(l.status);
        exec("UPDATE Dokument SET IDPapierkategorie=?, ErzeugtAm=?, Erzeugt=?, Gedruckt=?, EMailGesendet=?, NichtDruckbar=? WHERE DokumentID=?",
             {l.papkat, l.erzeugt, true, status == QLatin1String("printed"), status == QLatin1String("sent"), status == QLatin1String("blocked"), id});
    }
    ASSERT_EQ(kunde->AddKunde(5, QStringLiteral("K1"), 1010103, -1, 1010201, -1), 1);
    ASSERT_EQ(kunde->AddKunde(5, QStringLiteral("0001-01-01-00.00.00.020000"), 1010199, -1, 1010201, -1), 2);
    ASSERT_EQ(addLetter(2, QStringLiteral("P2"), 1, 1010101, 1010201), 6);
    // Comes last, so a failed assertion above leaves tree null; TearDown still runs then and
    // resets a null pointer.
    tree = std::make_unique<TDCTree>(db());
}

void DataCenterTest::TearDown()
{
    tree.reset();
    model.clear();
    LetterTest::TearDown();
}

QStringList DataCenterTest::dump(const TDCNode *root)
{
    QStringList lines;
    const std::function<void(const TDCNode *, int)> walk = [&](const TDCNode *node, int depth) {
        for (int i = 0; i < node->childCount(); ++i) {
            const TDCNode *child = node->child(i);
            // arg works on the bracket literal alone, before the strings are joined, so a %1 in a
            // node's text stays as it is. At depth 1, text X with image 3 becomes two blanks and X
            // [3].
            lines << QString(depth * 2, QLatin1Char(' ')) + child->text() + QStringLiteral(" [%1]").arg(child->image());
            walk(child, depth + 1);
        }
    };
    walk(root, 0);
    return lines;
}

QStringList DataCenterTest::load(const QList<TDCGroup> &levels, const QStringList &runs)
{
    tree->Reset(&model, runs);
    for (const TDCGroup level : levels)
        tree->PushOrder(level);
    // EXPECT is used because ASSERT needs a function returning void; after a failed fill the dump
    // is still returned.
    EXPECT_EQ(tree->FillTree(), 1);
    return dump(model.root());
}

void DataCenterTest::show(bool unprocessed, bool printed, bool sent, bool blocked)
{
    TFilterrecord &f = CentralVar().FilterRec;
    f.UnGedruckteAnzeigen = unprocessed;
    f.GedruckteAnzeigen = printed;
    f.GesendetAnzeigen = sent;
    f.NichtDruckbareAnzeigen = blocked;
}

TDCNode *DataCenterTest::find(const QString &text) const
{
    const std::function<TDCNode *(TDCNode *)> walk = [&](TDCNode *node) -> TDCNode * {
        for (int i = 0; i < node->childCount(); ++i) {
            TDCNode *child = node->child(i);
            if (child->text() == text)
                return child;
            // Depth first: a match below an earlier sibling wins over a later sibling with the
            // same text.
            if (TDCNode *found = walk(child))
                return found;
        }
        return nullptr;
    };
    return walk(model.root());
}

} // namespace kelmirad::test
