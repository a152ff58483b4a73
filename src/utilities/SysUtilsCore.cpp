/*
 * Offers stateless conversions, comparisons and helpers for file names and streams. The foreign
 * and primary key functions behave alike, since both kinds go through toKey and toInteger. Number,
 * key and identifier conversions throw a ConversionError on bad input instead of returning a
 * substitute value. Reading a stream starts at its beginning and leaves it at its end, so it must
 * be seekable; writing starts at the current position.
 */
#include "SysUtilsCore.h"

#include "UtilityErrors.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace kelmirad {

QString SysUtilsCore::ByteToHex(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

quint8 SysUtilsCore::HexToByte(const QString &pair)
{
    bool ok = false;
    // toUInt alone would also take a sign or a blank, as in "+F". The test for codes below 128
    // must come first, because isxdigit is defined only for values of an unsigned char.
    const bool hexDigits = std::all_of(pair.begin(), pair.end(), [](QChar c) { return c.unicode() < 128 && isxdigit(c.unicode()); });
    const uint value = pair.size() == 2 && hexDigits ? pair.toUInt(&ok, 16) : 0;
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(pair));
    return static_cast<quint8>(value);
}

int SysUtilsCore::CompareBoolean(bool a, bool b)
{
    if (a == b)
        return 0;
    return !a && b ? -1 : 1;
}

// Equality within a tolerance does not carry over: 0 equals 0.00008 and that equals 0.00016, yet 0
// and 0.00016 differ. A sort that needs a strict order cannot rely on it.
int SysUtilsCore::CompareFloat(double a, double b)
{
    const double difference = a - b;
    if (std::abs(difference) <= 0.0001)
        return 0;
    return difference >= 0 ? 1 : -1;
}

void SysUtilsCore::CopyByteArrayToStream(const QByteArray &bytes, QIODevice &stream)
{
    stream.write(bytes);
}

QByteArray SysUtilsCore::CreateByteArrayFromStream(QIODevice &stream)
{
    stream.seek(0);
    return stream.readAll();
}

qint32 SysUtilsCore::toKey(double value)
{
    const double truncated = std::trunc(value);
    // Written as a negated range so that NaN fails too. The check must precede the cast, which is
    // undefined for a double outside the range. As the fraction is cut off first, 2147483647.9
    // still passes as 2147483647.
    if (!(truncated >= std::numeric_limits<qint32>::min() && truncated <= std::numeric_limits<qint32>::max()))
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Schlüsselwert").arg(value));
    return static_cast<qint32>(truncated);
}

qint32 SysUtilsCore::toInteger(const QString &text)
{
    bool ok = false;
    // Empty text, trailing letters and numbers beyond 32 bits all clear ok.
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return value;
}

qint32 SysUtilsCore::FloatToForeignKey(double value) { return toKey(value); }
qint32 SysUtilsCore::FloatToPrimaryKey(double value) { return toKey(value); }
// A double holds every 32-bit integer exactly, so a key comes back unchanged through
// FloatToForeignKey.
double SysUtilsCore::ForeignKeyToFloat(qint32 key) { return key; }
double SysUtilsCore::PrimaryKeyToFloat(qint32 key) { return key; }
QString SysUtilsCore::ForeignKeyToStr(qint32 key) { return QString::number(key); }
QString SysUtilsCore::PrimaryKeyToStr(qint32 key) { return QString::number(key); }
qint32 SysUtilsCore::StrToForeignKey(const QString &text) { return toInteger(text); }
qint32 SysUtilsCore::StrToPrimaryKey(const QString &text) { return toInteger(text); }

QString SysUtilsCore::GuidToString(const QUuid &guid)
{
    return guid.toString(QUuid::WithoutBraces).toUpper();
}

QUuid SysUtilsCore::StringToGuid(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUuid();
    const QString error = QStringLiteral("'%1' kein gültiger Wert für GUID").arg(trimmed);
    // The length check also refuses the form with braces, which are added just below.
    if (trimmed.size() != 36)
        throw ConversionError(error);
    const QUuid guid = QUuid::fromString(QLatin1Char('{') + trimmed + QLatin1Char('}'));
    // fromString gives the empty identifier for bad digits; only the zero text may give it.
    if (guid.isNull() && trimmed != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        throw ConversionError(error);
    return guid;
}

bool SysUtilsCore::IsNotEmptyGUID(const QUuid &guid)
{
    return !guid.isNull();
}

int SysUtilsCore::CountStringOccurrence(const QString &sub, const QString &text)
{
    // An empty sub would match without moving the search on, and the loop below would never end.
    if (sub.isEmpty())
        return 0;
    int count = 0;
    // Continuing behind each match keeps matches apart: "aa" occurs twice in "aaaa".
    for (qsizetype at = text.indexOf(sub); at >= 0; at = text.indexOf(sub, at + sub.size()))
        ++count;
    return count;
}

QLocale SysUtilsCore::CreateSystemDefaultFormatSettings()
{
    return QLocale::system();
}

QString SysUtilsCore::CreateUniqueFileName()
{
    return GuidToString(QUuid::createUuid()).replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString SysUtilsCore::ExtractFileExtWithoutDot(const QString &name)
{
    // Folder separators of both worlds end the search, as does a drive colon.
    const qsizetype at = name.lastIndexOf(QRegularExpression(QStringLiteral("[.\\\\/:]")));
    // The last of these characters decides: "archive.tar.gz" gives "gz", while "a.b/c" meets the
    // "/" first and has no extension.
    if (at < 0 || name.at(at) != QLatin1Char('.'))
        return QString();
    return name.mid(at + 1);
}

QString SysUtilsCore::ExtractFileNameWithoutExt(const QString &path)
{
    if (path.size() <= 1)
        return QString();
    // Without a separator lastIndexOf gives -1, so mid starts at 0 and keeps the whole text.
    const QString fileName = path.mid(path.lastIndexOf(QRegularExpression(QStringLiteral("[\\\\/:]"))) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

bool SysUtilsCore::IsIdenticalStream(QIODevice &stream1, QIODevice &stream2)
{
    // Differing sizes settle the matter without reading. Otherwise both streams are read whole
    // into memory and end up at their end.
    return stream1.size() == stream2.size() && StreamToSerializedString(stream1) == StreamToSerializedString(stream2);
}

double SysUtilsCore::Round(double value, int places)
{
    const double factor = std::pow(10.0, places);
    const double scaled = value * factor;
    const double whole = std::trunc(scaled);
    // Doubling the remainder turns a half or more into a whole step with the right sign: for 0
    // places, 2.5 leaves 0.5, which gives 1 and so 3, and -2.5 gives -3; 2.4 leaves 0.4, which
    // gives 0.
    return (whole + std::trunc((scaled - whole) * 2)) / factor;
}

QString SysUtilsCore::StreamToSerializedString(QIODevice &stream)
{
    return QString::fromLatin1(CreateByteArrayFromStream(stream).toBase64());
}

void SysUtilsCore::SerializedStringToStream(const QString &text, QIODevice &stream)
{
    // The bytes go in at the stream's current position, with no rewind and no truncation.
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    if (!bytes.isEmpty())
        CopyByteArrayToStream(bytes, stream);
}

} // namespace kelmirad
