/*
 * Covers the text, file and date helpers with tables of inputs and expected results and with real
 * files in temporary folders. The file tests prepare and inspect content through two raw byte
 * helpers, so they do not depend on the functions they check. The cases concentrate on limits:
 * empty and blank texts, exclusive upper bounds, zero bytes, absent folders and malformed dates.
 * Failures surface in different ways, as exceptions, empty results or silently doing nothing, and
 * the tests fix which one applies where.
 */
#include "DateTimeText.h"
#include "QtPrinters.h"
#include "UtilityErrors.h"
#include "WGSysUtils.h"
#include "uFileHelper.h"
#include "uTextWildcardUtilities.h"
#include "uUtiString.h"
#include "uWGList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <climits>

using namespace kelmirad;

namespace {

// Content is replaced as a whole, and the file is closed on return, so the function under test can
// open it at once.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(bytes);
}

// A marker text is returned if the file cannot be opened, so an absent file does not pass for an
// empty one.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(WGSysUtils, DateAndIntegerComparison)
{
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));
    // Dates 5 seconds apart count as equal and dates 60 seconds apart do not, so the tolerance
    // lies between the two.
    EXPECT_EQ(TWGSysUtils::CompareDate(noon.addSecs(5), noon), 0);
    EXPECT_EQ(TWGSysUtils::CompareDate(noon.addSecs(60), noon), 1);
    EXPECT_EQ(TWGSysUtils::CompareDate(noon, noon.addDays(1)), -1);

    // The result is the difference itself, 7 - 3 = 4, and not just -1, 0 or 1.
    EXPECT_EQ(TWGSysUtils::CompareInt(7, 3), 4);
    EXPECT_EQ(TWGSysUtils::CompareInt(3, 7), -4);
    // INT_MIN - 1 does not fit into an int, and a wrapped result would be positive. At these
    // limits only the sign is promised.
    EXPECT_LT(TWGSysUtils::CompareInt(INT_MIN, 1), 0);
    EXPECT_GT(TWGSysUtils::CompareInt(INT_MAX, -1), 0);
}

TEST(WGSysUtils, RandomStringLengthsAndCharacters)
{
    const QRegularExpression alphaNumeric(QStringLiteral("^[A-Za-z0-9]+$"));
    struct Range {
        int min;
        int max;
        int shortest;
        int longest;
    };
    // A drawn length of 0 gives the maximum.
    const Range ranges[] = {{3, 8, 3, 7}, {5, 5, 5, 5}, {0, 4, 1, 4}, {1, 2, 1, 1}};
    for (const Range &range : ranges) {
        int shortest = INT_MAX;
        int longest = 0;
        // With equally likely lengths, and five of them at most, the chance that 400 draws miss
        // one end is about 0.8 to the power of 400, so the test is stable although it is random.
        for (int i = 0; i < 400; ++i) {
            const QString text = TWGSysUtils::GenerateRandomString(range.min, range.max);
            ASSERT_TRUE(alphaNumeric.match(text).hasMatch()) << text.toStdString();
            shortest = std::min(shortest, int(text.size()));
            longest = std::max(longest, int(text.size()));
        }
        EXPECT_EQ(shortest, range.shortest) << range.min << ".." << range.max;
        EXPECT_EQ(longest, range.longest) << range.min << ".." << range.max;
    }
}

TEST(WGSysUtils, ValidNames)
{
    // Umlauts and path characters each become one underscore, while blank, hyphen and dot stay.
    EXPECT_EQ(TWGSysUtils::MakeValidFileName(QStringLiteral("Brief Müller/2024-03.docx")),
              QStringLiteral("Brief M_ller_2024-03.docx"));
    EXPECT_EQ(TWGSysUtils::MakeValidFileName(QStringLiteral("a:b*c?\"<>|\\")), QStringLiteral("a_b_c______"));
    // The stricter variant also replaces blank, hyphen and dot.
    EXPECT_EQ(TWGSysUtils::MakeValidName(QStringLiteral("Brief Müller-2024.docx")),
              QStringLiteral("Brief_M_ller_2024_docx"));
}

TEST(WGSysUtils, RemovingCharacters)
{
    // The second argument is a set of single characters, not a text to be found as a whole.
    EXPECT_EQ(TWGSysUtils::RemoveChars(QStringLiteral("a-b€-c.d"), QStringLiteral("-.€")), QStringLiteral("ab€cd"));
    EXPECT_EQ(TWGSysUtils::RemoveChars(QStringLiteral("Ärger"), QStringLiteral("Ä")), QStringLiteral("rger"));
    EXPECT_EQ(TWGSysUtils::RemoveSpaces(QStringLiteral(" 012 03 07 ")), QStringLiteral("0120307"));

    // Blanks and hyphens are dropped from both texts before the comparison, which ignores case:
    // "DE-12" becomes "DE12" and "de12 3456" becomes "de123456", so the start matches. An empty
    // prefix matches too.
    const struct {
        const char *prefix;
        const char *text;
        bool expected;
    } cases[] = {
        {"DE-12", "de12 3456", true}, {"DE12", "DE-12-34", true}, {"DE13", "DE-12-34", false}, {"", "x", true},
        {"DE-12-34-56", "DE12", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TWGSysUtils::ToleranceStartText(QLatin1String(c.prefix), QLatin1String(c.text), QStringLiteral("- ")),
                  c.expected)
            << c.prefix << " / " << c.text;
}

TEST(WGSysUtils, TextHelpers)
{
    // Positions count from 1, and 0 means not found; an empty search text is not found either.
    EXPECT_EQ(TWGSysUtils::PosText(QStringLiteral("Hallo Welt"), QStringLiteral("WELT")), 7);
    // Characters are compared one to one, so "SS" does not match ß although that is its usual
    // upper-case form.
    EXPECT_EQ(TWGSysUtils::PosText(QStringLiteral("Grüße"), QStringLiteral("ÜSS")), 0);
    EXPECT_EQ(TWGSysUtils::PosText(QStringLiteral("Über"), QStringLiteral("ü")), 1);
    EXPECT_EQ(TWGSysUtils::PosText(QStringLiteral("abc"), QString()), 0);

    EXPECT_EQ(TWGSysUtils::InvertString(QStringLiteral("Köln")), QStringLiteral("nlöK"));
    // A text of blanks counts as empty, but a text that is kept comes back with its blanks.
    EXPECT_EQ(TWGSysUtils::NonEmptyString(QStringLiteral("  "), QStringLiteral("alt")), QStringLiteral("alt"));
    EXPECT_EQ(TWGSysUtils::NonEmptyString(QStringLiteral(" x "), QStringLiteral("alt")), QStringLiteral(" x "));

    EXPECT_EQ(TWGSysUtils::TruncRight(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(TWGSysUtils::TruncRight(QStringLiteral("abc"), 10), QStringLiteral("abc"));
    EXPECT_EQ(TWGSysUtils::TruncRight(QStringLiteral("abc"), -1), QString());
}

TEST(WGSysUtils, WordWrapCutsFixedPieces)
{
    // The text is cut after a fixed number of characters without regard to words, so "ab cd" at 2
    // gives a piece that starts with the blank. Breaks stand only between pieces: eight characters
    // at 4 get one break and none at the end.
    const std::tuple<const char *, int, const char *> cases[] = {
        {"abcdefghij", 4, "abcd\r\nefgh\r\nij"},
        {"abcdefgh", 4, "abcd\r\nefgh"},
        {"abc", 4, "abc"},
        {"", 4, ""},
        {"ab cd", 2, "ab\r\n c\r\nd"},
    };
    for (const auto &[text, length, expected] : cases)
        EXPECT_EQ(TWGSysUtils::WordWrapText(QLatin1String(text), length), QLatin1String(expected)) << text;
}

TEST(WGSysUtils, TrailingPathDelimiter)
{
    // The delimiter follows the style found in the path, so a Windows path gets a backslash on
    // other systems too. A blank path stays empty, since adding a slash would turn it into the
    // root folder.
    const std::pair<const char *, const char *> cases[] = {
        {"/srv/archiv", "/srv/archiv/"}, {"/srv/archiv/", "/srv/archiv/"}, {" C:\\Archiv ", "C:\\Archiv\\"},
        {"C:\\Archiv\\", "C:\\Archiv\\"}, {"  ", ""},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(TWGSysUtils::IncludeTailingPathDelimiterUnixSave(QLatin1String(path)), QLatin1String(expected)) << path;
}

TEST(WGSysUtils, Utf8TextFiles)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("text.txt"));
    const QString text = QStringLiteral("Grüße aus Köln\r\n€ und ÿ");
    TWGSysUtils::SaveStreamToTextFile(text, fileName);
    // Saving puts the UTF-8 byte order mark in front and leaves the line ends alone. Loading drops
    // the mark, and the next case shows that it is optional.
    EXPECT_EQ(readFile(fileName), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    EXPECT_EQ(TWGSysUtils::LoadStreamFromTextFile(fileName), text);

    writeFile(fileName, QStringLiteral("ohne Markierung: ä").toUtf8());
    EXPECT_EQ(TWGSysUtils::LoadStreamFromTextFile(fileName), QStringLiteral("ohne Markierung: ä"));

    EXPECT_THROW(TWGSysUtils::LoadStreamFromTextFile(folder.filePath(QStringLiteral("fehlt.txt"))), FileError);
    // A folder below a file cannot exist.
    EXPECT_THROW(TWGSysUtils::SaveStreamToTextFile(text, fileName + QStringLiteral("/x.txt")), FileError);
    // The failed save used this file as a folder name and must have left its content alone.
    EXPECT_EQ(TWGSysUtils::LoadStreamFromTextFile(fileName), QStringLiteral("ohne Markierung: ä"));
}

TEST(WGSysUtils, SerialisedValues)
{
    // The zero byte at the end is part of the data, hence the explicit length of 9.
    const QByteArray image("\x89PNG\r\n\x1A\n\x00", 9);
    EXPECT_EQ(TWGSysUtils::SerializedStringToImageData(TWGSysUtils::ImageDataToSerializedString(image)), image);

    IWGListPtr<int> list = TWGList<int>::Create();
    // An empty list gives an empty text; otherwise semicolons stand only between the numbers.
    EXPECT_EQ(TWGSysUtils::SerializeIntegerList(list), QString());
    list->Add(1);
    list->Add(-2);
    list->Add(3);
    EXPECT_EQ(TWGSysUtils::SerializeIntegerList(list), QStringLiteral("1;-2;3"));

    EXPECT_EQ(TWGSysUtils::UnSerializePointSeparetedDateTime(QStringLiteral("05.03.2024")),
              QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // A third colon introduces the milliseconds, so 120 means 0.12 seconds.
    EXPECT_EQ(TWGSysUtils::UnSerializePointSeparetedDateTime(QStringLiteral("05.03.2024 13:04:09:120")),
              QDateTime(QDate(2024, 3, 5), QTime(13, 4, 9, 120)));
    EXPECT_THROW(TWGSysUtils::UnSerializePointSeparetedDateTime(QStringLiteral("05/03/2024")), ConversionError);
}

TEST(WGSysUtils, Utf8Buffers)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and the
    // letter b is one of them.
    const char buffer[] = "\xC3\xA4" "b\0cd";
    // The size passed is 7 bytes including the closing zero, but reading ends at the first zero,
    // after "äb".
    EXPECT_EQ(TWGSysUtils::UTF8BufferToString(sizeof buffer, buffer), QStringLiteral("äb"));
    EXPECT_EQ(TWGSysUtils::UTF8BufferToString(2, buffer), QStringLiteral("ä")); // no zero within the size
    EXPECT_EQ(TWGSysUtils::UTF8BufferToString(0, buffer), QString());
    // A null buffer gives an empty text even with a size above 0.
    EXPECT_EQ(TWGSysUtils::UTF8BufferToString(5, nullptr), QString());
}

TEST(UtiString, GetToken)
{
    // The text is cut at the first delimiter: the front goes into the token, and the rest stays in
    // the text for the next call. Without a delimiter the whole text becomes the token. A blank
    // text returns false, which ends a loop over the tokens.
    const struct {
        const char *text;
        const char *delimiter;
        bool result;
        const char *token;
        const char *rest;
    } cases[] = {
        {"a;b;c", ";", true, "a", "b;c"},
        {";b", ";", true, "", "b"},
        {"a::b", "::", true, "a", "b"},
        {"ganz", ";", true, "ganz", ""},
        {"  ", ";", false, "  ", ""},
        {"", ";", false, "", ""},
    };
    for (const auto &c : cases) {
        QString text = QLatin1String(c.text);
        // The old content shows that the token is overwritten even when the result is false.
        QString token = QStringLiteral("old");
        EXPECT_EQ(TUtiString::GetToken(text, token, QLatin1String(c.delimiter)), c.result) << c.text;
        EXPECT_EQ(token, QLatin1String(c.token)) << c.text;
        EXPECT_EQ(text, QLatin1String(c.rest)) << c.text;
    }
}

TEST(UtiString, CountedTakesTheSingularOnlyForOne)
{
    const QString one = QStringLiteral("Dokument");
    const QString many = QStringLiteral("Dokumente");
    EXPECT_EQ(TUtiString::Counted(1, one, many), QStringLiteral("1 Dokument"));
    EXPECT_EQ(TUtiString::Counted(0, one, many), QStringLiteral("0 Dokumente"));
    EXPECT_EQ(TUtiString::Counted(21, one, many), QStringLiteral("21 Dokumente"));
}

// The search respects case, and an empty wildcard never counts as used.
TEST(TextWildcardUtilities, IsWildcardInUse)
{
    EXPECT_TRUE(TTextWildcardUtilities::IsWildcardInUse(QStringLiteral("Sehr geehrte {Anrede}"), QStringLiteral("{Anrede}")));
    EXPECT_FALSE(TTextWildcardUtilities::IsWildcardInUse(QStringLiteral("Sehr geehrte {anrede}"), QStringLiteral("{Anrede}")));
    EXPECT_FALSE(TTextWildcardUtilities::IsWildcardInUse(QStringLiteral("Text"), QString()));
}

TEST(FileHelper, CopyFilesCopiesFilesButNotFolders)
{
    QTemporaryDir source;
    QTemporaryDir target;
    writeFile(source.filePath(QStringLiteral("a.docx")), "neu");
    writeFile(source.filePath(QStringLiteral(".versteckt")), "h");
    QDir(source.path()).mkdir(QStringLiteral("Unterordner"));
    writeFile(source.filePath(QStringLiteral("Unterordner/b.txt")), "b");
    // The old content is longer than the new one, so a copy that failed to replace the whole file
    // would leave a visible tail.
    writeFile(target.filePath(QStringLiteral("a.docx")), "alt und länger");

    // Both folders are passed with a closing slash here and without one in the last call, so both
    // forms are covered.
    TFileHelper::CopyFiles(source.path() + QLatin1Char('/'), target.path() + QLatin1Char('/'));
    EXPECT_EQ(readFile(target.filePath(QStringLiteral("a.docx"))), QByteArray("neu"));
    EXPECT_EQ(readFile(target.filePath(QStringLiteral(".versteckt"))), QByteArray("h"));
    EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("Unterordner"))));

    // A missing target folder is no error; nothing is copied.
    TFileHelper::CopyFiles(source.path(), target.filePath(QStringLiteral("fehlt")));
    EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("fehlt"))));
}

TEST(FileHelper, DeleteDirectoryRemovesTheWholeTree)
{
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("Aktion"));
    // Nested folders with a file at the bottom are needed, because a plain removal works on empty
    // folders only.
    QDir().mkpath(folder + QStringLiteral("/a/b"));
    writeFile(folder + QStringLiteral("/a/b/c.pdf"), "x");
    EXPECT_TRUE(TFileHelper::DeleteDirectory(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(FileHelper, FileTypes)
{
    // The type comes from the extension alone, in whatever case; none of these files exists. Word
    // files give 1, Excel files 2, PDF files 3 and everything else 0, including a file without
    // extension inside a folder named ordner.pdf.
    const std::pair<const char *, int> cases[] = {
        {"brief.doc", 1}, {"BRIEF.DOCX", 1}, {"liste.xls", 2}, {"liste.Xlsx", 2}, {"/a/b.pdf", 3},
        {"bild.png", 0}, {"ohne", 0}, {"ordner.pdf/datei", 0},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(TFileHelper::GetFileType(QLatin1String(name)), type) << name;
}

TEST(DateTimeTextTest, ParseReadsDayMonthYearWithAnOptionalTime)
{
    // A dot before the last group makes it a fraction, so ".5" is 500 ms, while ":123" counts
    // milliseconds. The year needs exactly four digits, and a time needs at least hours and
    // minutes.
    const struct {
        const char *text;
        char separator;
        QDateTime expected;   // invalid: the text is refused
    } cases[] = {
        {"5.3.2024", '.', QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {" 05.03.2024 ", '.', QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5/3/2024", '/', QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5.3.2024 10:11", '.', QDateTime(QDate(2024, 3, 5), QTime(10, 11))},
        {"5.3.2024  10:11:12", '.', QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12))},
        {"5.3.2024\t10:11:12.5", '.', QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 500))},
        {"5.3.2024 10:11:12:123", '.', QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 123))},
        {"5/3/2024", '.', {}},
        {"31.02.2024", '.', {}},
        {"5.3.24", '.', {}},
        {"5.3.20245", '.', {}},
        {"105.3.2024", '.', {}},
        {"5.3.2024x", '.', {}},
        {"5.3.2024 10", '.', {}},
        {"5.3.2024 10:11:", '.', {}},
        {"5.3.2024 10:11:12.1234", '.', {}},
        {"5.3.2024 25:00", '.', {}},
        {"5.3.202410:11", '.', {}},
        {"aktuell", '.', {}},
        {"", '.', {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Adds the row's text to failures in both branches, which otherwise would not show which
        // input was being parsed.
        SCOPED_TRACE(c.text);
        if (c.expected.isValid())
            EXPECT_EQ(DateTimeText::parse(text, QLatin1Char(c.separator)), c.expected);
        else
            EXPECT_THROW(DateTimeText::parse(text, QLatin1Char(c.separator)), ConversionError);
    }
    // Digits of other scripts are no digits here.
    EXPECT_THROW(DateTimeText::parse(QStringLiteral("\u0665.3.2024"), QLatin1Char('.')), ConversionError);
}
