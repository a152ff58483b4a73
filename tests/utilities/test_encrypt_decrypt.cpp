/*
 * Checks the text scrambling through its two inverse calls, Encrypt and Decrypt. The output begins
 * with a random start value, so no fixed result can be compared: the tests look at the form of the
 * text, recompute each pair from the one before it, or decrypt again.
 */
#include "QtPrinters.h"
#include "UtilityErrors.h"
#include "uCore.EncryptDecrypt.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace kelmirad;

namespace {

QString allLatin1WithoutNul()
{
    QString text;
    // Starts at 1 because codes 0 and 255 leave the same remainder modulo 255 and could not be
    // told apart when decrypting.
    for (char16_t code = 1; code <= 255; ++code)
        text += QChar(code);
    return text;
}

// The index counts pairs, not digits. Pair 0 is the start value, and character i of the text is
// held in pair i + 1.
uint pairAt(const QString &hex, int index)
{
    return hex.mid(index * 2, 2).toUInt(nullptr, 16);
}

} // namespace

TEST(EncryptDecrypt, KeysAreTheFixedOnes)
{
    const QRegularExpression letters(QStringLiteral("^[A-Za-z0-9]+$"));
    EXPECT_EQ(TEncryptDecrypt::DefaultKey().size(), 39);
    EXPECT_TRUE(letters.match(TEncryptDecrypt::DefaultKey()).hasMatch());
    EXPECT_EQ(TEncryptDecrypt::MailKey(),
              QStringLiteral("qutrelmopazix7ghowbenrucktaplivemorstango52hubrizelkaftunopwerimscharlobquin"));
    EXPECT_EQ(TEncryptDecrypt::MailKey().size(), 76);
}

TEST(EncryptDecrypt, ScrambledTextIsAStartValueAndOneHexPairPerCharacter)
{
    // An empty text still yields the start value, so the result is one pair and not an empty
    // string.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{2}$"))
                    .match(TEncryptDecrypt::Encrypt(QString(), TEncryptDecrypt::MailKey()))
                    .hasMatch());

    // Each value is ((previous + character) mod 255) xor key character, the key used cyclically.
    const QString key = QStringLiteral("kz");
    const QString text = QStringLiteral("Aü~");
    const QString hex = TEncryptDecrypt::Encrypt(text, key);
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(hex).hasMatch()) << hex.toStdString();
    const uint keyCodes[] = {'k', 'z', 'k'};
    for (int i = 0; i < 3; ++i) {
        // Takes the previous pair from the output itself, so the check holds for whatever start
        // value was drawn. With start 10 hex, 'A' gives (16 + 65) % 255 = 81, and xor 'k' makes
        // 3A. Then 'ü' gives (58 + 252) % 255 = 55, and xor 'z' makes 4D.
        const uint expected = ((pairAt(hex, i) + text.at(i).unicode()) % 255) ^ keyCodes[i];
        EXPECT_EQ(pairAt(hex, i + 1), expected) << "character " << i;
    }
}

TEST(EncryptDecrypt, RoundTripOverAllLatin1Characters)
{
    const QString all = allLatin1WithoutNul();
    for (const QString &key : {TEncryptDecrypt::MailKey(), TEncryptDecrypt::DefaultKey(), QStringLiteral("x")}) {
        // The start value is random: several runs meet different ones.
        for (int run = 0; run < 50; ++run) {
            const QString hex = TEncryptDecrypt::Encrypt(all, key);
            ASSERT_EQ(hex.size(), 2 + 2 * all.size());
            ASSERT_EQ(TEncryptDecrypt::Decrypt(hex, key), all) << "key " << key.toStdString();
        }
    }
    // Alone, each character directly follows the start value and meets the first key character,
    // which in the long text happens only to code 1.
    for (char16_t code = 1; code <= 255; ++code) {
        const QString single(QChar{code});
        EXPECT_EQ(TEncryptDecrypt::Decrypt(TEncryptDecrypt::Encrypt(single, TEncryptDecrypt::MailKey()),
                                           TEncryptDecrypt::MailKey()),
                  single)
            << "code " << int(code);
    }
}

TEST(EncryptDecrypt, PasswordsKeepSurroundingBlanks)
{
    const QString password = QStringLiteral("  Geheim Paß  ");
    EXPECT_EQ(TEncryptDecrypt::Decrypt(TEncryptDecrypt::Encrypt(password, TEncryptDecrypt::MailKey()),
                                       TEncryptDecrypt::MailKey()),
              password);
}

TEST(EncryptDecrypt, BlankKeyMeansTheDefaultKey)
{
    // A key of blanks is treated like an empty one, so the default key, given explicitly or
    // through an empty key, must decrypt the result.
    const QString hex = TEncryptDecrypt::Encrypt(QStringLiteral("Kennwort"), QStringLiteral("   "));
    EXPECT_EQ(TEncryptDecrypt::Decrypt(hex, TEncryptDecrypt::DefaultKey()), QStringLiteral("Kennwort"));
    EXPECT_EQ(TEncryptDecrypt::Decrypt(hex, QString()), QStringLiteral("Kennwort"));
}

TEST(EncryptDecrypt, DecryptRefusesTextsThatNoScramblingProduces)
{
    // Covers the empty text, odd lengths, a digit that is not hex, and a blank within an even
    // length.
    for (const char *bad : {"", "A", "ABC", "0G", "12 4"})
        EXPECT_THROW(TEncryptDecrypt::Decrypt(QLatin1String(bad), TEncryptDecrypt::MailKey()), ConversionError) << bad;
    // A value whose sum with the key character would be 255 cannot come from the scrambling.
    const uint impossible = 255 ^ uint('q');
    // The mail key begins with 'q' (71 hex), so the second pair is 8E, and 8E xor 71 is 255. A
    // remainder modulo 255 is at most 254. Upper case keeps the digits in the form Encrypt writes,
    // leaving the value as the reason for the refusal.
    const QString hex = QStringLiteral("00") + QStringLiteral("%1").arg(impossible, 2, 16, QLatin1Char('0')).toUpper();
    EXPECT_THROW(TEncryptDecrypt::Decrypt(hex, TEncryptDecrypt::MailKey()), ConversionError);
}
