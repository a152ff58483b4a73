/*
 * Derives, stores and checks passwords. Make draws a salt, derives a key from it and lets Encode
 * join both with the round count into one text. Verify splits such a text and repeats the
 * derivation with the salt, round count and key length found in it, so values written before a
 * change of Rounds still match. A text of the short form goes through LegacyDigest instead. No
 * state is kept between calls.
 */
#include "uPasswordHash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace TPasswordHash {

namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int SaltLength = 16;
constexpr int KeyLength = 32;

// Base64 uses no "$", so Verify can split the text at that sign and gets exactly four parts.
QString Encode(const QByteArray &salt, int rounds, const QByteArray &key)
{
    return Scheme + QLatin1Char('$') + QString::number(rounds) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
           + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int rounds, int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray result;
    // Each turn adds 32 bytes: a length of 32 takes one block, a length of 40 takes two, with the
    // last 24 bytes cut off below.
    for (quint32 block = 1; result.size() < length; ++block) {
        // PBKDF2 wants the block number in big-endian order: block 1 becomes the bytes 0, 0, 0, 1.
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the first round is already in t.
        for (int i = 1; i < rounds; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        result += t;
    }
    return result.left(length);
}

QString Make(const QString &password)
{
    QByteArray salt(SaltLength, Qt::Uninitialized);
    // Fills whole 32-bit words, 16 / 4 = 4 of them; a SaltLength that is no multiple of 4 would
    // leave its last bytes uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltLength / 4);
    return Encode(salt, Rounds, Pbkdf2Sha256(password.toUtf8(), salt, Rounds, KeyLength));
}

bool IsLegacy(const QString &stored)
{
    return stored.size() == 4 && !stored.contains(QLatin1Char('$'));
}

QString LegacyDigest(const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex().toUpper()).left(4);
}

bool Verify(const QString &password, const QString &stored)
{
    if (IsLegacy(stored))
        return LegacyDigest(password).compare(stored, Qt::CaseInsensitive) == 0;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty key would ask for a derivation of length 0 and then equal it, so it is refused
    // before the comparison.
    if (salt.isEmpty() || key.isEmpty())
        return false;
    return SameBytes(Pbkdf2Sha256(password.toUtf8(), salt, rounds, int(key.size())), key);
}

} // namespace TPasswordHash
