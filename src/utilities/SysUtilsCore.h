#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <QUuid>

namespace kelmirad {

// The helpers that TSysUtils and TWGSysUtils both offer. Class-level operations only.
class SysUtilsCore {
public:
    SysUtilsCore() = delete;

    // Two upper-case hex digits, high nibble first.
    static QString ByteToHex(quint8 value);
    static quint8 HexToByte(const QString &pair);

    static int CompareBoolean(bool a, bool b);
    // 0 when the values lie within 0.0001 of each other.
    static int CompareFloat(double a, double b);

    static void CopyByteArrayToStream(const QByteArray &bytes, QIODevice &stream);
    static QByteArray CreateByteArrayFromStream(QIODevice &stream);

    static qint32 FloatToForeignKey(double value);
    static qint32 FloatToPrimaryKey(double value);
    static double ForeignKeyToFloat(qint32 key);
    static double PrimaryKeyToFloat(qint32 key);
    static QString ForeignKeyToStr(qint32 key);
    static QString PrimaryKeyToStr(qint32 key);
    static qint32 StrToForeignKey(const QString &text);
    static qint32 StrToPrimaryKey(const QString &text);

    // 36 upper-case hex digits in groups 8-4-4-4-12, without braces.
    static QString GuidToString(const QUuid &guid);
    // Empty text gives the empty identifier; anything but 36 valid characters is refused.
    static QUuid StringToGuid(const QString &text);
    static bool IsNotEmptyGUID(const QUuid &guid);

    // Non-overlapping, case-sensitive occurrences.
    static int CountStringOccurrence(const QString &sub, const QString &text);
    static QLocale CreateSystemDefaultFormatSettings();
    // A fresh identifier with "_" in place of "-": 36 characters, no extension.
    static QString CreateUniqueFileName();
    static QString ExtractFileExtWithoutDot(const QString &name);
    static QString ExtractFileNameWithoutExt(const QString &path);
    static bool IsIdenticalStream(QIODevice &stream1, QIODevice &stream2);
    // Half away from zero at the given number of decimals.
    static double Round(double value, int places);

    // Base64 text of the whole stream, and back.
    static QString StreamToSerializedString(QIODevice &stream);
    static void SerializedStringToStream(const QString &text, QIODevice &stream);

protected:
    static qint32 toKey(double value);
    static qint32 toInteger(const QString &text);
};

} // namespace kelmirad
