#pragma once

#include <QByteArray>
#include <QString>

namespace kelmirad {

// The password verifier of Word's document protection in its ISO form (algorithmName, hashValue,
// saltValue, spinCount): SHA-512 over the salt and the UTF-16LE password, then spinCount rounds
// over the previous hash followed by the round number as four little-endian bytes.
class DocxPasswordHash {
public:
    static constexpr int kSpinCount = 100000;

    static QByteArray compute(const QString &password, const QByteArray &salt, int spinCount);
};

} // namespace kelmirad
