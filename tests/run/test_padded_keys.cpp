#include "LetterBuildingFixture.h"

namespace kelmirad::test {
namespace {

// The host pads its key fields with blanks; a key is stored and looked up without them, so a
// padded key and the same key without padding name one recipient, customer and letter.
using PaddedKeys = LetterBuildingTest;

const QString Address = QStringLiteral("2001-01-01-00.00.00.000001");
const QString Customer = QStringLiteral("1970-05-06-07.08.09.000002");

TEST_P(PaddedKeys, TwoTemplatesForOnePaddedRecipientBuildTwoLettersToOneRecipient)
{
    LetterRow kredit;
    kredit.empfPersNr = Recipient + QStringLiteral("   ");
    kredit.adressID = Address + QLatin1Char(' ');
    kredit.kundePersNr = Customer + QStringLiteral("  ");
    kredit.kundeName = QStringLiteral("Weiß");
    kredit.kundePersonenNr = QStringLiteral("4712");
    LetterRow mahnung = kredit;
    mahnung.briefName = QStringLiteral("MAHNUNG");
    writeHost({kredit.toRow(), mahnung.toRow()}, {}, {});

    ASSERT_EQ(build(mEinzeldruck), 2) << memoText().toStdString();
    EXPECT_EQ(letters(), (QStringList{QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, Customer),
                                      QStringLiteral("MAHNUNG/%1/%2: %3").arg(Recipient, Address, Customer)}));
    EXPECT_EQ(count(QStringLiteral("Empfaenger")), 1);
    EXPECT_EQ(count(QStringLiteral("Kunde")), 1);
}

TEST_P(PaddedKeys, AKeyIsFoundHoweverItIsPadded)
{
    const auto forms = [](const QString &key) { return QStringList{key, key + QLatin1Char(' '), QStringLiteral("  ") + key + QStringLiteral("  ")}; };
    int person = 0;
    for (int s = 0; s < 3; ++s) {
        for (int a = 0; a < 3; ++a) {
            // A key of its own for each pair, stored in one form and asked for in another.
            const QString key = QStringLiteral("1960-01-01-00.00.00.%1").arg(++person, 6, 10, QLatin1Char('0'));
            const QString stored = forms(key).at(s);
            const QString asked = forms(key).at(a);
            const std::string which = "stored '" + stored.toStdString() + "', asked '" + asked.toStdString() + "'";
            TEmpfaengerFullRec recipient;
            recipient.Persnr = stored;
            recipient.AdressID = Address;
            recipient.Nachname = QStringLiteral("Krüger");
            bool anonymisiert = false;
            ASSERT_EQ(empfaenger->PutEmpfaenger(recipient, true, anonymisiert), 1) << which << memoText().toStdString();
            TKundeFullRec customer;
            customer.Persnr = stored;
            customer.Nachname = QStringLiteral("Weiß");
            ASSERT_EQ(kunde->PutKunde(customer, anonymisiert), 1) << which << memoText().toStdString();

            TEmpfaengerFullRec readRecipient;
            EXPECT_EQ(empfaenger->GetEmpfaenger(asked, Address + QLatin1Char(' '), readRecipient), 1) << which;
            EXPECT_EQ(readRecipient.Nachname, QStringLiteral("Krüger")) << which;
            TKundeFullRec readCustomer;
            EXPECT_EQ(kunde->GetKunde(asked, readCustomer), 1) << which;
            // Storing again with the other padding and a changed name updates the row.
            recipient.Persnr = asked;
            recipient.Nachname = QStringLiteral("Krüger-Weiß");
            customer.Persnr = asked;
            customer.Nachname = QStringLiteral("Weiß-Krüger");
            EXPECT_EQ(empfaenger->PutEmpfaenger(recipient, true, anonymisiert), 1) << which << memoText().toStdString();
            EXPECT_EQ(kunde->PutKunde(customer, anonymisiert), 1) << which << memoText().toStdString();
            EXPECT_EQ(count(QStringLiteral("Empfaenger"), QStringLiteral("EmpfPersnr = ? AND Nachname = ?"), {key, QStringLiteral("Krüger-Weiß")}), 1)
                << which;
            EXPECT_EQ(count(QStringLiteral("Kunde"), QStringLiteral("KundePersnr = ? AND Nachname = ?"), {key, QStringLiteral("Weiß-Krüger")}), 1)
                << which;
        }
    }
    EXPECT_EQ(count(QStringLiteral("Empfaenger")), person);
    EXPECT_EQ(count(QStringLiteral("Kunde")), person);
}

TEST_P(PaddedKeys, ALetterOfAPaddedRecipientIsFoundByTheKeyAsTheHostWritesIt)
{
    const int kredit = vorlage->PutVorlage(QStringLiteral("KREDIT"));
    TDokumentrec letter;
    letter.aktionsnummer = run;
    letter.vorlagenr = kredit;
    letter.empf_persnr = Recipient + QStringLiteral("  ");
    letter.empf_adressid = Address + QLatin1Char(' ');
    const int dokumentID = dokument->AddDokument(letter);
    ASSERT_GT(dokumentID, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EmpfPersnr FROM Dokument WHERE DokumentID = ?"), {dokumentID}).toString(), Recipient);
    EXPECT_EQ(dokument->FindDokumentID(run, Recipient + QLatin1Char(' '), kredit, Address), dokumentID);
    EXPECT_EQ(dokument->GetDokumentID(run, Recipient + QLatin1Char(' '), kredit, QLatin1Char(' ') + Address), dokumentID);
    EXPECT_EQ(dokumentKunde->AddKunde(dokumentID, Customer + QLatin1Char(' '), 1010101, -1, 1010001, -1), 1);
    EXPECT_EQ(dokumentKunde->GetDokumentKundeID(dokumentID, QLatin1Char(' ') + Customer), 1);
}

// The host pads its fields with blanks, also beyond the width of the column a value is stored in.
// What is measured is what letter building stores: a value that fits without its padding passes
// the checks and is built on every backend, whether the host column kept the padding (SQLite, a
// server with wide host columns) or cut it at its width (the server's own host schema).
TEST_P(PaddedKeys, PaddedValuesThatFitAreCheckedAndBuiltAlikeOnEveryBackend)
{
    const QString pad(150, QLatin1Char(' '));
    LetterRow row = customerRow(Customer);
    row.empfPersNr = Recipient + pad;
    row.adressID = Address + pad;
    row.kundePersNr = Customer + pad;
    row.anrede += pad;
    row.name += pad;
    row.zeilen[0] += pad;
    row.zeilen[2] += pad;
    row.briefanrede1 += QString(300, QLatin1Char(' '));
    row.kundeName += pad;
    row.kundeVorname += pad;
    HostRow padded = row.toRow();
    padded.set(QStringLiteral("ZUSATZINFO"), QStringLiteral("Baufinanzierung") + QString(300, QLatin1Char(' ')));
    padded.set(QStringLiteral("SORTIERUNG1"), QStringLiteral("34117") + pad);
    writeHost({padded}, {}, {});
    ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();

    EXPECT_EQ(builder->PlausiZeilen(mEinzeldruck), 1);
    EXPECT_EQ(builder->xCnError, 0) << memoText().toStdString();
    ASSERT_EQ(build(mEinzeldruck), 1) << memoText().toStdString();
    EXPECT_EQ(letters(), QStringList{QStringLiteral("KREDIT/%1/%2: %3").arg(Recipient, Address, Customer)});
    // Stored without the padding, the same on every backend.
    const auto stored = [this](const QString &sql) { return scalar(sql).toString(); };
    EXPECT_EQ(stored(QStringLiteral("SELECT Nachname FROM Empfaenger")), QStringLiteral("Krüger"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Adresszeile1 FROM Empfaenger")), QStringLiteral("Herrn"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Adresszeile2 FROM Empfaenger")), QStringLiteral("Jürgen Krüger"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Adresszeile4 FROM Empfaenger")), QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Briefanrede1Original FROM Empfaenger")), QStringLiteral("Sehr geehrter Herr Krüger,"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Sortierung1 FROM Empfaenger")), QStringLiteral("34117"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Zusatzinfo FROM Dokument")), QStringLiteral("Baufinanzierung"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Nachname FROM Kunde")), QStringLiteral("Kunde 02"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Vorname FROM Kunde")), QStringLiteral("Käthe"));
}

// A recipient stored with the host's padding keeps a hand-edited address block and salutation when
// the host delivers the same lines again: padding is no change.
TEST_P(PaddedKeys, AnAddressStoredWithPaddingIsNoChange)
{
    LetterRow row;
    writeHost({row.toRow()}, {}, {});
    ASSERT_EQ(build(mEinzeldruck), 1) << memoText().toStdString();
    db().exec(QStringLiteral("UPDATE Empfaenger SET Adresse = 'von Hand', Briefanrede1 = 'Lieber Jürgen,', Adresszeile2 = ?, "
                             "Briefanrede1Original = ?"),
              {QStringLiteral("Jürgen Krüger   "), QStringLiteral("Sehr geehrter Herr Krüger,  ")});
    hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
    writeHost({row.toRow()}, {}, {});
    clock.advance(60 * 1000);

    ASSERT_EQ(build(mEinzeldruck), 1) << memoText().toStdString();
    TEmpfaengerFullRec rec;
    ASSERT_EQ(empfaenger->GetEmpfaenger(Recipient, Address, rec), 1);
    EXPECT_EQ(rec.Adresse, QStringLiteral("von Hand"));
    EXPECT_EQ(rec.BriefAnrede1, QStringLiteral("Lieber Jürgen,"));
}

KELMIRAD_HOST_BACKENDS(PaddedKeys);

} // namespace
} // namespace kelmirad::test
