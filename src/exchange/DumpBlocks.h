#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The blocks of the database text dump: UTF-16 little-endian without byte-order mark, each
// block 1024 code units (2048 bytes). A text longer than a block goes on in the next ones; the
// last is filled with blanks.
namespace DumpBlocks {

constexpr int Units = 1024;
constexpr int Bytes = 2 * Units;

// The text filled with blanks up to the end of its last block (at least one), as bytes.
QByteArray encode(const QString &text, int *blocks = nullptr);
// The same appended to the bytes, in the room they have reserved; the number of blocks.
int append(QByteArray &bytes, const QString &text);
// The next block of the device; false when fewer than 2048 bytes are left.
bool read(QIODevice &device, QString &text);

} // namespace DumpBlocks
