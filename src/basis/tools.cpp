/*
 * Turns values into fixed-width or grouped texts and takes such texts apart again, beside small
 * checks on dates, file names and mail addresses. The padding rests on one chain: FillZero puts
 * zeros in front, RightStr cuts to the width, and dates, times and adviser keys are joined from
 * the pieces. An adviser key exists as spaced text, as compact text and as one number, and the
 * Build and Split functions lead between these forms. Shell, user and version requests are handed
 * on to other modules. Apart from constant values nothing is kept between calls, so no order of
 * calls is needed.
 */
#include "tools.h"

#include "Identity.h"
#include "Shell.h"
#include "SysUtilsCore.h"
#include "uVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>

QString RightStr(const QString &text, int count)
{
    // A negative count is raised to 0 and gives an empty text; QString::right would return the
    // whole text for it.
    return count >= text.size() ? text : text.right(qMax(count, 0));
}

QString FillZero(qint64 value, int count)
{
    // Putting count zeros in front and cutting from the right needs no length test: 7 with count 2
    // goes through "007" to "07", and 1234 with count 3 through "0001234" to "234".
    return RightStr(QString(qMax(count, 0), QLatin1Char('0')) + QString::number(value), count);
}

QString FillLeadingZeroes(const QString &text, int count)
{
    return RightStr(QString(qMax(count, 0), QLatin1Char('0')) + text, count);
}

QString MyIntToStr(qint64 value)
{
    // The sign is taken off first so that it does not count as a digit; with it, -123 would be
    // grouped as "-.123".
    const QString digits = QString::number(value < 0 ? -value : value);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three: for 1234567 that
        // is at i = 1 (six left) and i = 4 (three left). The test on i keeps a dot from leading
        // the text.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += digits.at(i);
    }
    return value < 0 ? QLatin1Char('-') + grouped : grouped;
}

bool CheckNormalChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// Umlauts, blanks and punctuation are dropped, not replaced, so "Müller-7" becomes "Mller7".
QString CleanText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (CheckNormalChar(c))
            result += c;
    return result;
}

QString UpperKeepLetters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Going through UCS-4 keeps a character outside the 16-bit range in one piece; as a QChar pair
    // its halves would have no upper case of their own.
    for (const char32_t letter : text.toUcs4()) {
        const char32_t upper = QChar::toUpper(letter);
        result += QString::fromUcs4(&upper, 1);
    }
    return result;
}

bool SameTextIgnoringCase(const QString &a, const QString &b)
{
    // Qt folds letter by letter (simple case folding), which keeps "ß" a letter of its own.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsNumberValue(const QVariant &value)
{
    // The stored type decides and no conversion is tried, so the text "12" and an empty variant
    // both give false.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString Replace(const QString &text, QChar from, QChar to)
{
    QString result = text;
    result.replace(from, to);
    return result;
}

void ReplaceCR(QString &text)
{
    text.replace(QChar(13), QChar(11));
    text.remove(QChar(10));
}

// Only a semicolon completes a field, so text after the last one is not returned: in "a;b;c" index
// 1 gives "b" and index 2 an empty text. A negative index matches no field.
QString split(const QString &text, int index)
{
    int field = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char(';'))
            continue;
        if (field == index)
            return text.mid(start, i - start);
        ++field;
        start = i + 1;
    }
    return QString();
}

int BooleToInt(bool value)
{
    return value ? 1 : 0;
}

QString BooleToStr(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

int FindField(const QString &text, int &position, int &length, QString &fieldName)
{
    int open = 0;
    int lastOpen = 0;
    int lastLength = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{')) {
            // One past the brace serves twice: it is the brace's 1-based position and the 0-based
            // index of the name's first character. In "ab{cd}" it is 3.
            open = i + 1;
            lastOpen = open;
        } else if (text.at(i) == QLatin1Char('}')) {
            // The outer + 1 takes in the opening brace: in "ab{cd}" the closing brace is at i = 5,
            // so the length is 5 + 1 - 3 + 1 = 4.
            lastLength = i + 1 - open + 1;
        }
    }
    if (lastLength < 0) {
        position = 0;
        length = 0;
        fieldName.clear();
        return -1;
    }
    position = lastOpen;
    length = lastLength;
    // The length less the two braces is the name's length; "{}" gives 0 and thus an empty name.
    fieldName = text.mid(position, qMax(length - 2, 0));
    return 1;
}

QDateTime DateNotSet()
{
    // Made once: every letter and recipient written asks for it several times.
    static const QDateTime notSet(QDate(1900, 1, 1), QTime(0, 0));
    return notSet;
}

bool IsDateSet(const QDateTime &value)
{
    // Only the day is compared, so 01.01.1900 at 10:00 still counts as not set.
    return value.isValid() && value.date() > QDate(1900, 1, 1);
}

QString MyDateToStr(const QDateTime &value)
{
    const QDate d = value.date();
    return QString::number(d.year()) + QLatin1Char('-') + FillZero(d.month(), 2) + QLatin1Char('-') + FillZero(d.day(), 2);
}

QString MyTimeToStr(const QDateTime &value)
{
    const QTime t = value.time();
    return FillZero(t.hour(), 2) + FillZero(t.minute(), 2) + FillZero(t.second(), 2);
}

QVariant SQLDateToStr(const QDateTime &value)
{
    // The variant holds a QDateTime, not a text, so the database driver does the formatting when
    // it is bound.
    return value.date().startOfDay();
}

namespace {

// A text without the token stays unchanged, which lets the caller try the tokens one after
// another.
void replaceFirst(QString &text, const QString &token, const QString &replacement)
{
    const qsizetype at = text.indexOf(token);
    if (at >= 0)
        text.replace(at, token.size(), replacement);
}

} // namespace

// The format is first rewritten to the neutral letters X, Y and Z, then filled in. For 5 June
// 2024, "TT.MM.JJJJ" becomes "XX.YY.ZZZZ", then "XX.YY.2024", "XX.06.2024" and "05.06.2024".
QString MyDateToStrFmt(const QDateTime &value, const QString &format)
{
    static const QString shortDays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    static const QString longDays[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    static const QString shortMonths[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    static const QString longMonths[] = {"Januar", "Februar", "März", "April", "Mai", "Juni",
                                         "Juli", "August", "September", "Oktober", "November", "Dezember"};
    const QDate d = value.date();
    // Qt counts Monday as 1 to Sunday as 7; the remainder moves Sunday to 0, where the day tables
    // start.
    const int weekday = d.dayOfWeek() % 7;   // Sunday first

    QString text;
    text.reserve(format.size());
    for (QChar c : format) {
        // Lower case is folded by hand for a to z only, so other characters of the format pass
        // through unchanged.
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
        // T, M and J also occur in the German names; left as tokens, the M of an inserted "Mai" or
        // "Montag" could be replaced in its turn. No name in the tables holds a capital X, Y or Z.
        if (c == QLatin1Char('T'))
            c = QLatin1Char('X');
        else if (c == QLatin1Char('M'))
            c = QLatin1Char('Y');
        else if (c == QLatin1Char('J'))
            c = QLatin1Char('Z');
        text += c;
    }

    // Year, month, day; within each the longest token first, each replaced once.
    replaceFirst(text, QStringLiteral("ZZZZ"), QString::number(d.year()));
    replaceFirst(text, QStringLiteral("ZZ"), QString::number(d.year() % 100));
    replaceFirst(text, QStringLiteral("YYYY"), longMonths[d.month() - 1]);
    replaceFirst(text, QStringLiteral("YYY"), shortMonths[d.month() - 1]);
    replaceFirst(text, QStringLiteral("YY"), FillZero(d.month(), 2));
    replaceFirst(text, QStringLiteral("Y"), QString::number(d.month()));
    replaceFirst(text, QStringLiteral("XXXX"), longDays[weekday]);
    replaceFirst(text, QStringLiteral("XXX"), shortDays[weekday]);
    replaceFirst(text, QStringLiteral("XX"), FillZero(d.day(), 2));
    replaceFirst(text, QStringLiteral("X"), QString::number(d.day()));
    return text;
}

// A negative branch means there is no key and gives an empty text. Otherwise 12, 3 and 4 give "012
// 03 04".
QString BuildBeraterKey(int gst, int sc, int bp)
{
    if (gst < 0)
        return QString();
    return FillZero(gst, 3) + QLatin1Char(' ') + FillZero(sc, 2) + QLatin1Char(' ') + FillZero(bp, 2);
}

QString BuildBeraterKey2(int beraterNr)
{
    if (beraterNr < 0)
        return QString();
    // The number is cut from the left: 120304 gives 12, then 304 / 100 = 3, then 4, and so "012 03
    // 04".
    return BuildBeraterKey(beraterNr / 10000, (beraterNr % 10000) / 100, beraterNr % 100);
}

QString BuildBeraterKey3(int gst, int sc, int bp)
{
    if (gst < 0)
        return QString();
    return FillZero(gst, 3) + FillZero(sc, 2) + FillZero(bp, 2);
}

int SplitBeraterKey(const QString &key, int &gst, int &sc, int &bp)
{
    int *parts[] = {&gst, &sc, &bp};
    // The starts step over the blanks of "GGG SS BB" at index 3 and 6, so this reads the spaced
    // form and not the compact one.
    const int starts[] = {0, 4, 7};
    const int widths[] = {3, 2, 2};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // The conversion is decimal, so the leading zeros do no harm: "012" gives 12.
        const int value = key.mid(starts[i], widths[i]).toInt(&ok);
        if (!ok)
            return -1;
        *parts[i] = value;
    }
    return 0;
}

// Reverses the number form by arithmetic alone: 120304 gives 12, 3 and 4. Nothing can fail here,
// so the result is 0 for every number.
int SplitBeraterKey2(int beraterNr, int &gst, int &sc, int &bp)
{
    bp = beraterNr % 100;
    sc = (beraterNr / 100) % 100;
    gst = beraterNr / 10000;
    return 0;
}

QString SplitBeraterKey3(const QString &key)
{
    // The characters are copied without a check that they are digits; a key that is too short
    // gives a shorter result.
    return key.mid(0, 3) + key.mid(4, 2) + key.mid(7, 2);
}

int ExecuteFile(int operation, const QString &file, const QString &parameters, const QString &folder)
{
    using Operation = kelmirad::Shell::Operation;
    // A number without a case of its own, 3 among them, keeps this default.
    Operation op = Operation::Default;
    switch (operation) {
    case 0: op = Operation::Open; break;
    case 1: op = Operation::Print; break;
    case 2: op = Operation::Explore; break;
    case 4: op = Operation::Edit; break;
    default: break;
    }
    return kelmirad::shell().execute(op, file, parameters, folder);
}

void GetUserDomain(QString &user, QString &domain, QString &computer)
{
    const kelmirad::Identity &who = kelmirad::identity();
    computer = who.computerName();
    user = who.userName();
    domain = who.domainName();
    // Only the user name gets a substitute text; an empty domain or computer name reaches the
    // caller as it is.
    if (user.isEmpty())
        user = QStringLiteral("Error happened");
}

// Both slashes and the colon are among the forbidden characters, so this takes a bare file name; a
// path with folders fails.
bool ValidFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("*/:<>?\\|");
    for (const QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}

qint64 MyGetFileSize(const QString &path)
{
    const QFileInfo info(path);
    // Without a wildcard the path is looked up directly, and a folder gives -1 like a missing
    // file.
    if (!info.fileName().contains(QLatin1Char('*')) && !info.fileName().contains(QLatin1Char('?')))
        return info.isFile() ? info.size() : -1;
    // Only the last part of the path works as a pattern. Sorting by name settles which match is
    // the first, and hidden files count too.
    const QFileInfoList matches = info.dir().entryInfoList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    return matches.isEmpty() ? -1 : matches.first().size();
}

QString GetTempPathFileName()
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("~QVXXXXXX.tmp")));
    // The name is final only once the file is open, because opening puts random characters in
    // place of the X's.
    if (!file.open())
        return QString();
    return file.fileName();   // the file goes with the object
}

QString ExtractFileExtWithoutDot(const QString &fileName)
{
    return kelmirad::SysUtilsCore::ExtractFileExtWithoutDot(fileName);
}

QString ClipExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator = qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    // The last dot must come after the last separator of either kind: in "C:/a.b/file" the dot at
    // 4 lies before the slash at 6, so nothing is cut. Without a dot, -1 is never greater.
    return dot > separator ? fileName.left(dot) : fileName;
}

QString ClipBS(const QString &text)
{
    if (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\')))
        return text.left(text.size() - 1);
    return text;
}

QString ExtractMailDomain(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at < 0 ? QString() : address.mid(at + 1);
}

int SplitMail(const QString &address, QString &localPart, QString &domain)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // On failure the caller's two texts keep their old values.
    if (at < 0)
        return -1;
    localPart = address.left(at);
    domain = address.mid(at + 1);
    return 0;
}

QString GetWinVerName()
{
    return QSysInfo::prettyProductName();
}

QString GetPgmVersion(bool)
{
    return GetVersionString();
}
