#include "DocxPasswordHash.h"

#include <QCryptographicHash>
#include <cstring>

namespace kelmirad {

QByteArray DocxPasswordHash::compute(const QString &password, const QByteArray &salt, int spinCount)
{
    QByteArray input = salt;
    for (const QChar c : password) {
        input.append(char(c.unicode() & 0xFF));
        input.append(char(c.unicode() >> 8));
    }
    // One hasher and one buffer for all rounds: each round hashes the last hash and the round's number.
    QCryptographicHash hasher(QCryptographicHash::Sha512);
    hasher.addData(input);
    constexpr int kHashSize = 64;
    char round[kHashSize + 4];
    std::memcpy(round, hasher.resultView().data(), kHashSize);
    for (quint32 i = 0; i < quint32(spinCount); ++i) {
        for (int k = 0; k < 4; ++k)
            round[kHashSize + k] = char((i >> (8 * k)) & 0xFF);
        hasher.reset();
        hasher.addData(QByteArrayView(round, sizeof round));
        std::memcpy(round, hasher.resultView().data(), kHashSize);
    }
    return QByteArray(round, kHashSize);
}

} // namespace kelmirad
