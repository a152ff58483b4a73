/*
 * Adds comparisons, name cleaning, text helpers and text files to the base helpers. Names are
 * cleaned by replaceOthers with a rule for the characters to keep, and the comparisons that ignore
 * certain characters build on RemoveChars. SaveStreamToTextFile puts a UTF-8 byte order mark in
 * front and LoadStreamFromTextFile takes it off again, so the mark never reaches the caller's
 * text. Both report failure by a FileError.
 */
#include "WGSysUtils.h"

#include "DateTimeText.h"
#include "UtilityErrors.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelmirad {

namespace {

bool isAsciiAlphaNumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Replaces one for one, so the length stays the same and different names can become equal. "Größe
// 1" turns into "Gr__e 1" as a file name and "Gr__e_1" as a name. The rule is a plain function
// pointer, so a lambda passed here cannot capture anything.
QString replaceOthers(const QString &name, bool (*keep)(QChar))
{
    QString result = name;
    for (QChar &c : result) {
        if (!keep(c))
            c = QLatin1Char('_');
    }
    return result;
}

} // namespace

int TWGSysUtils::CompareDate(const QDateTime &a, const QDateTime &b)
{
    // The difference in milliseconds is turned into days, so the tolerance of 0.0001 is 8.64
    // seconds: times closer than that count as equal. The result is positive when a is later. An
    // invalid value on either side makes msecsTo give 0, hence also equal.
    return CompareFloat(b.msecsTo(a) / 86400000.0, 0.0);
}

int TWGSysUtils::CompareInt(int a, int b)
{
    // Subtracting in 64 bits avoids an overflow: 2000000000 and -2000000000 differ by 4000000000,
    // which is then held at 2147483647. Callers get the difference itself, not just its sign.
    const qint64 difference = qint64(a) - qint64(b);
    return static_cast<int>(std::clamp<qint64>(difference, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString TWGSysUtils::GenerateRandomString(int minLength, int maxLength)
{
    static const QString characters =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QRandomGenerator *random = QRandomGenerator::global();
    // bounded() excludes its limit, so 3 and 6 give lengths from 3 to 5.
    const int length = maxLength - minLength >= 1 ? minLength + int(random->bounded(maxLength - minLength)) : maxLength;
    QString result;
    do {
        // The character is added before the length is tested, so a length of 0 is already passed
        // at the first test and the text grows until maxLength stops it.
        result += characters.at(random->bounded(int(characters.size())));
    } while (result.size() != length && result.size() < maxLength);
    return result;
}

QString TWGSysUtils::MakeValidFileName(const QString &name)
{
    return replaceOthers(name, [](QChar c) {
        return isAsciiAlphaNumeric(c) || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.')
               || c == QLatin1Char('_');
    });
}

QString TWGSysUtils::MakeValidName(const QString &name)
{
    return replaceOthers(name, [](QChar c) { return isAsciiAlphaNumeric(c) || c == QLatin1Char('_'); });
}

QString TWGSysUtils::RemoveChars(const QString &text, const QString &characterSet)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 255 || !characterSet.contains(c))
            result += c;
    }
    return result;
}

QString TWGSysUtils::RemoveSpaces(const QString &text)
{
    return RemoveChars(text, QStringLiteral(" "));
}

bool TWGSysUtils::ToleranceStartText(const QString &prefix, const QString &text, const QString &characterSet)
{
    // Both sides lose the same characters: with the set ". " the prefix "St. G" becomes "StG" and
    // matches "StGallen". A prefix left empty matches every text.
    return RemoveChars(text, characterSet).startsWith(RemoveChars(prefix, characterSet), Qt::CaseInsensitive);
}

int TWGSysUtils::PosText(const QString &text, const QString &sub)
{
    // indexOf finds an empty text at 0, which would be reported as position 1 instead of absent.
    if (sub.isEmpty())
        return 0;
    // Character by character, so that the position counts in the given text.
    return int(text.indexOf(sub, 0, Qt::CaseInsensitive)) + 1;
}

QString TWGSysUtils::InvertString(const QString &text)
{
    QString result = text;
    std::reverse(result.begin(), result.end());
    return result;
}

QString TWGSysUtils::NonEmptyString(const QString &value, const QString &alternative)
{
    // Trimming serves the test only; a value that is not blank comes back with its outer blanks.
    return value.trimmed().isEmpty() ? alternative : value;
}

QString TWGSysUtils::TruncRight(const QString &text, int maxLength)
{
    // left() returns the whole text for a negative length, so the limit is raised to 0 first.
    return text.left(std::max(maxLength, 0));
}

QString TWGSysUtils::WordWrapText(const QString &text, int maxLineLength)
{
    // A step below 1 would keep the loop from ever reaching the end of the text.
    if (maxLineLength < 1)
        return text;
    QStringList pieces;
    // Cuts by count alone, without regard to words or existing line breaks: five characters at
    // length 2 give pieces of 2, 2 and 1.
    for (qsizetype at = 0; at < text.size(); at += maxLineLength)
        pieces << text.mid(at, maxLineLength);
    return pieces.join(QStringLiteral("\r\n"));
}

QString TWGSysUtils::IncludeTailingPathDelimiterUnixSave(const QString &path)
{
    const QString trimmed = path.trimmed();
    // An empty path stays empty, since a delimiter alone would name the root folder.
    if (trimmed.isEmpty())
        return trimmed;
    const QChar delimiter = trimmed.startsWith(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    return trimmed.endsWith(delimiter) ? trimmed : trimmed + delimiter;
}

QString TWGSysUtils::LoadStreamFromTextFile(const QString &fileName)
{
    // Opened without the Text flag, so CR LF line ends reach the caller unchanged.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

void TWGSysUtils::SaveStreamToTextFile(const QString &text, const QString &fileName)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("\xEF\xBB\xBF");
        file.write(text.toUtf8());
        // QSaveFile remembers a failed write, so this one result covers both writes above. A
        // failed open and a failed commit end in the same throw.
        if (file.commit())
            return;
    }
    throw FileError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(fileName, file.errorString()));
}

QString TWGSysUtils::ImageDataToSerializedString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray TWGSysUtils::SerializedStringToImageData(const QString &text)
{
    // By default fromBase64 skips characters outside its alphabet, so damaged text raises no error
    // here.
    return QByteArray::fromBase64(text.toLatin1());
}

QString TWGSysUtils::SerializeIntegerList(const IWGListPtr<int> &list)
{
    QStringList texts;
    // The null test stands in the loop condition, so a missing list gives the same empty text as
    // an empty one.
    for (int i = 0; list && i < list->GetCount(); ++i)
        texts << QString::number(list->GetItem(i));
    return texts.join(QLatin1Char(';'));
}

QDateTime TWGSysUtils::UnSerializePointSeparetedDateTime(const QString &text)
{
    // No zone is passed, so the text is read as local time.
    return DateTimeText::parse(text, QLatin1Char('.'));
}

QString TWGSysUtils::UTF8BufferToString(int size, const char *buffer)
{
    if (size <= 0 || !buffer)
        return QString();
    // The search is bounded by size, so the buffer needs no terminating zero; without one, all
    // size bytes are taken.
    const void *zero = std::memchr(buffer, 0, size_t(size));
    const qsizetype length = zero ? static_cast<const char *>(zero) - buffer : size;
    return QString::fromUtf8(buffer, length);
}

} // namespace kelmirad
