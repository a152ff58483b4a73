#include "DocxPasswordHash.h"

#include <QCryptographicHash>

namespace kelmirad {

QByteArray DocxPasswordHash::compute(const QString &password, const QByteArray &salt, int spinCount)
{
    QByteArray input = salt;
    for (const QChar c : password) {
        input.append(char(c.unicode() & 0xFF));
        input.append(char(c.unicode() >> 8));
    }
    QByteArray hash = QCryptographicHash::hash(input, QCryptographicHash::Sha512);
    QByteArray round;
    round.reserve(hash.size() + 4);
    for (quint32 i = 0; i < quint32(spinCount); ++i) {
        round = hash;
        round.append(char(i & 0xFF));
        round.append(char((i >> 8) & 0xFF));
        round.append(char((i >> 16) & 0xFF));
        round.append(char((i >> 24) & 0xFF));
        hash = QCryptographicHash::hash(round, QCryptographicHash::Sha512);
    }
    return hash;
}

} // namespace kelmirad
