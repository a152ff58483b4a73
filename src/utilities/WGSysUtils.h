#pragma once

#include "CoreGenerics.h"
#include "SysUtilsCore.h"

#include <QDateTime>

namespace kelmirad {

// General helpers for comparisons, names, texts and text files.
class TWGSysUtils : public SysUtilsCore {
public:
    // As CompareFloat on the values counted in days.
    static int CompareDate(const QDateTime &a, const QDateTime &b);
    // a − b (held within the range of int).
    static int CompareInt(int a, int b);
    // Letters and digits; the length is drawn from minLength .. maxLength − 1 (maxLength when
    // the two are equal); a drawn length of 0 gives maxLength characters.
    static QString GenerateRandomString(int minLength, int maxLength);
    // Every character but blank, "-", ".", digits, ASCII letters and "_" becomes "_".
    static QString MakeValidFileName(const QString &name);
    // Every character but digits, ASCII letters and "_" becomes "_".
    static QString MakeValidName(const QString &name);
    // Removes the characters of the set; characters above code 255 are always kept.
    static QString RemoveChars(const QString &text, const QString &characterSet);
    static QString RemoveSpaces(const QString &text);
    // Whether the text starts with the prefix, case-insensitively, both without the set's characters.
    static bool ToleranceStartText(const QString &prefix, const QString &text, const QString &characterSet);
    // 1-based position of sub in text, case-insensitive; 0 when absent.
    static int PosText(const QString &text, const QString &sub);
    static QString InvertString(const QString &text);
    // The value, or the alternative when the value is blank.
    static QString NonEmptyString(const QString &value, const QString &alternative);
    static QString TruncRight(const QString &text, int maxLength);
    // Pieces of exactly maxLineLength characters joined by CR LF; the last piece is the rest.
    static QString WordWrapText(const QString &text, int maxLineLength);
    // A path starting with "/" ends with "/", any other non-empty path with "\".
    static QString IncludeTailingPathDelimiterUnixSave(const QString &path);
    // The whole file as UTF-8 text; raises a FileError when it cannot be read.
    static QString LoadStreamFromTextFile(const QString &fileName);
    // Replaces the file by the text as UTF-8 with byte-order mark; the old file stays whole
    // when writing fails (FileError).
    static void SaveStreamToTextFile(const QString &text, const QString &fileName);
    static QString ImageDataToSerializedString(const QByteArray &bytes);
    static QByteArray SerializedStringToImageData(const QString &text);
    // "1;2;3"
    static QString SerializeIntegerList(const IWGListPtr<int> &list);
    static QDateTime UnSerializePointSeparetedDateTime(const QString &text);
    // The text up to the first zero byte within size bytes.
    static QString UTF8BufferToString(int size, const char *buffer);
    // Window ghosting is a Windows feature; there is nothing to switch off here.
    static void DisableProcessWindowsGhosting() {}
};

} // namespace kelmirad
