/*
 * Checks password hashing: the key derivation against known results, then the stored text that
 * Make builds from a password and Verify tests a password against. Verify also accepts values of
 * the older form from LegacyDigest, which IsLegacy tells apart.
 */
#include "uPasswordHash.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, Pbkdf2MatchesTheKnownVectors)
{
    struct Case {
        const char *password;
        const char *salt;
        int rounds;
        const char *key;
    } cases[] = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
    };
    // The key length is given in bytes, so 32 gives the 64 hex digits listed above.
    for (const Case &c : cases)
        EXPECT_EQ(TPasswordHash::Pbkdf2Sha256(c.password, c.salt, c.rounds, 32).toHex(), QByteArray(c.key)) << c.rounds;
    // Keys longer than one block continue with the next block.
    const QByteArray longKey = TPasswordHash::Pbkdf2Sha256("password", "salt", 2, 40);
    // The first 32 bytes do not depend on the length asked for, so they equal the key of the
    // second case with the same 2 rounds.
    EXPECT_EQ(longKey.left(32).toHex(), QByteArray(cases[1].key));
    EXPECT_EQ(longKey.size(), 40);
}

TEST(PasswordHash, OnePasswordHashedTwiceGivesTwoValuesThatBothVerify)
{
    // Equal passwords give different texts, so stored values cannot be compared with each other; a
    // password has to go through Verify. Upper and lower case count, and a missing password does
    // not match.
    const QString first = TPasswordHash::Make(QStringLiteral("Geheim1"));
    const QString second = TPasswordHash::Make(QStringLiteral("Geheim1"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$100000$"))) << first.toStdString();
    for (const QString &stored : {first, second}) {
        EXPECT_TRUE(TPasswordHash::Verify(QStringLiteral("Geheim1"), stored));
        EXPECT_FALSE(TPasswordHash::Verify(QStringLiteral("geheim1"), stored));
        EXPECT_FALSE(TPasswordHash::Verify(QString(), stored));
        EXPECT_FALSE(TPasswordHash::IsLegacy(stored));
    }
}

TEST(PasswordHash, StoredValuesOfBothFormsAndBrokenOnes)
{
    const QString legacy = TPasswordHash::LegacyDigest(QStringLiteral("dornbusch"));
    // The older form is accepted in either case of its letters. A second field that is no number,
    // fields left blank and an unknown scheme name all answer false instead of raising.
    struct Case {
        QString stored;
        QString password;
        bool opens;
    } cases[] = {
        {legacy, QStringLiteral("dornbusch"), true},
        {legacy.toLower(), QStringLiteral("dornbusch"), true},
        {legacy, QStringLiteral("dornbuschx"), false},
        {QString(), QString(), false},
        {QStringLiteral("pbkdf2-sha256$x$AAAA$AAAA"), QStringLiteral("a"), false},
        {QStringLiteral("pbkdf2-sha256$10$$"), QString(), false},
        {QStringLiteral("md5$1$AAAA$AAAA"), QStringLiteral("a"), false},
    };
    // Verify takes the password first, the reverse of the order in the table.
    for (const Case &c : cases)
        EXPECT_EQ(TPasswordHash::Verify(c.password, c.stored), c.opens) << c.stored.toStdString();
    EXPECT_EQ(legacy.size(), 4);
    EXPECT_TRUE(TPasswordHash::IsLegacy(legacy));
}

} // namespace
