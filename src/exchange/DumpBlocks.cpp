/*
 * Lays text out in fixed-size blocks and reads it back one block per call; encode is append on an
 * empty array, and read leaves the filling blanks in the text for its caller to deal with.
 */
#include "DumpBlocks.h"

#include <QIODevice>
#include <QtEndian>

namespace DumpBlocks {

QByteArray encode(const QString &text, int *blocks)
{
    QByteArray bytes;
    const int count = append(bytes, text);
    if (blocks)
        *blocks = count;
    return bytes;
}

int append(QByteArray &bytes, const QString &text)
{
    // Rounds up: 1024 units give one block, 1025 give two, and an empty text still gives one, all
    // blanks.
    const qsizetype count = qMax<qsizetype>(1, (text.size() + Units - 1) / Units);
    const qsizetype at = bytes.size();
    bytes.resize(at + count * Bytes);
    auto *out = reinterpret_cast<char16_t *>(bytes.data() + at);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out);
    const char16_t blank = qToLittleEndian<char16_t>(u' ');
    for (qsizetype i = text.size(); i < count * Units; ++i)
        out[i] = blank;
    return int(count);
}

bool read(QIODevice &device, QString &text)
{
    const QByteArray bytes = device.read(Bytes);
    if (bytes.size() != Bytes)
        return false;
    // Code units as they are: a surrogate pair cut at the block's end joins its other half again.
    text.resize(Units);
    qFromLittleEndian<char16_t>(bytes.constData(), Units, reinterpret_cast<char16_t *>(text.data()));
    return true;
}

} // namespace DumpBlocks
