#pragma once

#include "SysUtilsCore.h"

#include <QDateTime>

namespace kelmirad {

// General helpers; values written to and read from files use the fixed IO format
// ("dd/mm/yyyy hh:mm:ss", "." as decimal separator, no thousands separator).
class TSysUtils : public SysUtilsCore {
public:
    static int BoolToInt(bool value);
    // True only for 1.
    static bool IntToBool(int value);
    // Left-padded with "0" to at least the length; longer numbers stay whole.
    static QString FillNull(qint64 number, int length);

    static QString SerializeDateTime(const QDateTime &value);
    static QDateTime UnSerializeDateTime(const QString &text);
    static QString SerializeFloat(double value);
    static double UnSerializeFloat(const QString &text);
    // As UnSerializeFloat with "," as decimal separator.
    static double UnSerializeCommaSeparatedFloat(const QString &text);
    // The number in the regional format; 0 for an empty or unreadable text.
    static double TryStrToFloat(const QString &text);

    // Undoes the five XML escapes, one after the other, case-insensitively.
    static QString UnDoXMLEscapeDelimiters(const QString &text);
};

} // namespace kelmirad
