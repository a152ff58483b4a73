#pragma once

#include <QByteArray>
#include <QString>

// The one way passwords are stored: PBKDF2-SHA-256 with a salt of its own per password, written
// as "pbkdf2-sha256$<rounds>$<salt>$<key>" (salt and key in Base64). Values of the older form,
// the first four characters of the password's MD5 digest in upper-case hex, are still accepted,
// so that databases brought over keep their passwords until these are set again.
namespace TPasswordHash {

constexpr int Rounds = 100000;

// A new stored value with a fresh random salt.
QString Make(const QString &password);
// Whether the password matches the stored value of either form. An empty stored value
// matches nothing.
bool Verify(const QString &password, const QString &stored);
bool IsLegacy(const QString &stored);
// The older four-character form.
QString LegacyDigest(const QString &password);
// PBKDF2 with HMAC-SHA-256.
QByteArray Pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int rounds, int length);

} // namespace TPasswordHash
