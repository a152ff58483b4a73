/*
 * Pins down the small conversion, comparison and text helpers of TSysUtils, calling a few of them
 * through TWGSysUtils as well. Tables pair inputs with expected results, and where a conversion
 * has a reverse the same pairs run in both directions. Lists of bad texts show how strict the
 * parsers are: they raise ConversionError instead of guessing. The tests are independent except
 * for the process-wide default locale, which the float test changes and must set back.
 */
#include "QtPrinters.h"
#include "UtilityErrors.h"
#include "WGSysUtils.h"
#include "uSysUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>

using namespace kelmirad;

// Output is two upper-case digits, while input may be lower case. Reading needs exactly two hex
// digits, so a sign or a blank in place of a digit is refused.
TEST(SysUtils, HexPairs)
{
    const std::pair<quint8, const char *> cases[] = {{0, "00"}, {10, "0A"}, {171, "AB"}, {255, "FF"}};
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(TSysUtils::ByteToHex(value), QLatin1String(text));
        EXPECT_EQ(TWGSysUtils::HexToByte(QLatin1String(text)), value);
    }
    EXPECT_EQ(TSysUtils::HexToByte(QStringLiteral("ab")), 171);
    for (const char *bad : {"", "G1", "A", "ABC", "-1", " A"})
        EXPECT_THROW(TSysUtils::HexToByte(QLatin1String(bad)), ConversionError) << bad;
}

TEST(SysUtils, Comparisons)
{
    // A difference of 0.00005 counts as equal and one of 0.001 does not, so the tolerance lies
    // between them. It applies in both directions.
    EXPECT_EQ(TSysUtils::CompareFloat(1.00005, 1.0), 0);
    EXPECT_EQ(TSysUtils::CompareFloat(1.0, 1.00005), 0);
    EXPECT_EQ(TSysUtils::CompareFloat(1.001, 1.0), 1);
    EXPECT_EQ(TSysUtils::CompareFloat(1.0, 1.001), -1);

    EXPECT_EQ(TSysUtils::CompareBoolean(true, true), 0);
    EXPECT_EQ(TSysUtils::CompareBoolean(false, false), 0);
    EXPECT_EQ(TSysUtils::CompareBoolean(false, true), -1);
    EXPECT_EQ(TSysUtils::CompareBoolean(true, false), 1);
}

TEST(SysUtils, RoundHalfAwayFromZero)
{
    // The ties 2.5, 1.25 and 0.125 are exact in binary, so they really test the half case.
    // Negative places round to the left of the point: 123.456 at -1 gives 120.
    const struct {
        double value;
        int places;
        double expected;
    } cases[] = {
        {2.5, 0, 3}, {-2.5, 0, -3}, {2.4, 0, 2}, {-2.4, 0, -2}, {1.25, 1, 1.3}, {-1.25, 1, -1.3},
        {0.125, 2, 0.13}, {123.456, -1, 120}, {7.0, 2, 7.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TSysUtils::Round(c.value, c.places), c.expected) << c.value << " at " << c.places;
}

TEST(SysUtils, KeyConversions)
{
    // The fraction is cut off towards zero: -12.9 becomes -12, where rounding down would give -13.
    // Values beyond the range of a key raise instead of wrapping.
    EXPECT_EQ(TSysUtils::FloatToPrimaryKey(12.9), 12);
    EXPECT_EQ(TSysUtils::FloatToForeignKey(-12.9), -12);
    EXPECT_THROW(TSysUtils::FloatToPrimaryKey(1e12), ConversionError);
    EXPECT_DOUBLE_EQ(TSysUtils::PrimaryKeyToFloat(42), 42.0);
    EXPECT_EQ(TSysUtils::ForeignKeyToStr(-7), QStringLiteral("-7"));
    EXPECT_EQ(TSysUtils::StrToPrimaryKey(QStringLiteral(" 42")), 42);
    for (const char *bad : {"", "abc", "4.2", "99999999999"})
        EXPECT_THROW(TSysUtils::StrToForeignKey(QLatin1String(bad)), ConversionError) << bad;
}

TEST(SysUtils, GuidTexts)
{
    const QUuid guid = QUuid::fromString(QStringLiteral("{998cc098-3ede-4d14-869d-9a8245aeb32e}"));
    // QUuid itself prints lower case with braces, so this form differs from QUuid::toString in
    // both respects.
    EXPECT_EQ(TSysUtils::GuidToString(guid), QStringLiteral("998CC098-3EDE-4D14-869D-9A8245AEB32E"));
    EXPECT_EQ(TSysUtils::StringToGuid(QStringLiteral(" 998cc098-3ede-4d14-869d-9a8245aeb32e ")), guid);
    EXPECT_TRUE(TSysUtils::IsNotEmptyGUID(guid));

    // A blank text is accepted and means the null GUID; it is not treated as a malformed one.
    EXPECT_TRUE(TSysUtils::StringToGuid(QStringLiteral("   ")).isNull());
    EXPECT_FALSE(TSysUtils::IsNotEmptyGUID(TSysUtils::StringToGuid(QStringLiteral("00000000-0000-0000-0000-000000000000"))));

    // A try block is used instead of EXPECT_THROW because the message is checked too, including
    // the quoted input. Braces are refused although QUuid would accept them.
    try {
        TSysUtils::StringToGuid(QStringLiteral("{998CC098-3EDE-4D14-869D-9A8245AEB32E}"));
        ADD_FAILURE() << "a text with braces must be refused";
    } catch (const ConversionError &e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  QStringLiteral("'{998CC098-3EDE-4D14-869D-9A8245AEB32E}' kein gültiger Wert für GUID"));
    }
    EXPECT_THROW(TSysUtils::StringToGuid(QStringLiteral("998CC098-3EDE-4D14-869D-9A8245AEB32X")), ConversionError);
}

TEST(SysUtils, UniqueFileNameIsAnIdentifierWithUnderscores)
{
    // The name has the shape of a GUID with underscores for hyphens, in groups of 8, 4, 4, 4 and
    // 12 upper-case digits.
    const QString name = TSysUtils::CreateUniqueFileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}_[0-9A-F]{4}_[0-9A-F]{4}_[0-9A-F]{4}_[0-9A-F]{12}$"))
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    EXPECT_NE(name, TWGSysUtils::CreateUniqueFileName());
}

TEST(SysUtils, CountStringOccurrence)
{
    // The search goes on behind each hit, so hits do not overlap: "aaa" holds "aa" once, "aaaa"
    // twice. Case matters, and an empty search text counts as 0.
    const struct {
        const char *sub;
        const char *text;
        int expected;
    } cases[] = {{"aa", "aaaa", 2}, {"aa", "aaa", 1}, {"", "abc", 0}, {"A", "aAa", 1}, {"{Name}", "{Name} {Name}", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(TSysUtils::CountStringOccurrence(QLatin1String(c.sub), QLatin1String(c.text)), c.expected)
            << c.sub << " in " << c.text;
}

TEST(SysUtils, FileNameParts)
{
    // Only the part after the last slash or backslash is searched, so a dot in a folder name is no
    // extension. Of several dots the last one counts: archiv.tar.gz gives gz.
    const std::pair<const char *, const char *> extensions[] = {
        {"brief.docx", "docx"}, {"archiv.tar.gz", "gz"}, {"ohne", ""}, {"ordner.x/datei", ""},
        {"C:\\ordner.x\\datei", ""}, {"punkt.", ""}, {"/a/b.pdf", "pdf"},
    };
    for (const auto &[name, extension] : extensions)
        EXPECT_EQ(TSysUtils::ExtractFileExtWithoutDot(QLatin1String(name)), QLatin1String(extension)) << name;

    const std::pair<const char *, const char *> names[] = {
        {"/a/b/brief.docx", "brief"}, {"C:\\a\\b.doc", "b"}, {"liste", "liste"}, {"a", ""}, {"", ""},
        {"/a/b.c/d", "d"},
    };
    for (const auto &[path, name] : names)
        EXPECT_EQ(TSysUtils::ExtractFileNameWithoutExt(QLatin1String(path)), QLatin1String(name)) << path;
}

TEST(SysUtils, StreamsAndTheirBase64Text)
{
    // The length 10 is given explicitly because the text holds a zero byte, at which a length
    // found by the constructor would end.
    const QByteArray bytes("Kelmirad\x00\xFF", 10);
    QBuffer source;
    source.open(QIODevice::ReadWrite);
    TSysUtils::CopyByteArrayToStream(bytes, source);
    EXPECT_EQ(TSysUtils::CreateByteArrayFromStream(source), bytes); // rewinds first

    const QString text = TSysUtils::StreamToSerializedString(source);
    EXPECT_EQ(text, QString::fromLatin1(bytes.toBase64()));

    QBuffer copy;
    copy.open(QIODevice::ReadWrite);
    TSysUtils::SerializedStringToStream(text, copy);
    EXPECT_TRUE(TSysUtils::IsIdenticalStream(source, copy));

    QBuffer other;
    other.open(QIODevice::ReadWrite);
    // Same length as the source and different only in the last byte, so comparing sizes alone
    // could not tell them apart.
    other.write(QByteArray("Kelmirad\x00\xFE", 10));
    EXPECT_FALSE(TSysUtils::IsIdenticalStream(source, other));

    QBuffer empty;
    empty.open(QIODevice::ReadWrite);
    TSysUtils::SerializedStringToStream(QString(), empty);
    EXPECT_EQ(empty.size(), 0);
}

TEST(SysUtils, BooleansAndPadding)
{
    EXPECT_EQ(TSysUtils::BoolToInt(true), 1);
    EXPECT_EQ(TSysUtils::BoolToInt(false), 0);
    EXPECT_TRUE(TSysUtils::IntToBool(1));
    // Only 1 means true; this differs from the C++ rule that a nonzero number is true.
    EXPECT_FALSE(TSysUtils::IntToBool(2));
    EXPECT_FALSE(TSysUtils::IntToBool(0));

    // The second argument is a minimum width: shorter numbers are padded with zeros on the left,
    // longer ones are never cut.
    EXPECT_EQ(TSysUtils::FillNull(1234, 3), QStringLiteral("1234"));
    EXPECT_EQ(TSysUtils::FillNull(7, 4), QStringLiteral("0007"));
    EXPECT_EQ(TSysUtils::FillNull(0, 0), QStringLiteral("0"));
}

TEST(SysUtils, DateTimeInTheFixedIoFormat)
{
    // Midnight is written as the date alone, and a date alone reads back as midnight, so the round
    // trip holds without a time part.
    const std::pair<QDateTime, const char *> cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(13, 4, 9)), "05/03/2024 13:04:09"},
        {QDateTime(QDate(1900, 1, 1), QTime(23, 59, 59)), "01/01/1900 23:59:59"},
    };
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(TSysUtils::SerializeDateTime(value), QLatin1String(text));
        EXPECT_EQ(TSysUtils::UnSerializeDateTime(QLatin1String(text)), value) << text;
    }
    // Reading is more lenient than writing: single digits and a time without seconds pass. The day
    // still comes first, and 31/02 is refused as no real date.
    EXPECT_EQ(TSysUtils::UnSerializeDateTime(QStringLiteral("5/3/2024 8:07")), QDateTime(QDate(2024, 3, 5), QTime(8, 7)));
    for (const char *bad : {"", "2024-03-05", "31/02/2024", "05.03.2024", "05/03/2024 25:00:00", "05/03/2024x"})
        EXPECT_THROW(TSysUtils::UnSerializeDateTime(QLatin1String(bad)), ConversionError) << bad;
}

TEST(SysUtils, FloatsInTheFixedIoFormat)
{
    // German uses the decimal comma, so with this default a conversion that followed the locale
    // would give "2,5" and fail the table.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Fifteen significant digits are written. That hides the binary remainder of 0.1 + 0.2, which
    // shows only from the 17th digit on.
    const std::pair<double, const char *> cases[] = {
        {2.5, "2.5"}, {-1234567.25, "-1234567.25"}, {0.1 + 0.2, "0.3"}, {0.0, "0"}, {1.0 / 3.0, "0.333333333333333"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(TSysUtils::SerializeFloat(value), QLatin1String(text));
    EXPECT_DOUBLE_EQ(TSysUtils::UnSerializeFloat(QStringLiteral("2.5")), 2.5);
    EXPECT_DOUBLE_EQ(TSysUtils::UnSerializeFloat(QStringLiteral(" -0.125 ")), -0.125);
    EXPECT_THROW(TSysUtils::UnSerializeFloat(QStringLiteral("2,5")), ConversionError);
    EXPECT_THROW(TSysUtils::UnSerializeFloat(QStringLiteral("1,000.5")), ConversionError);
    EXPECT_THROW(TSysUtils::UnSerializeFloat(QString()), ConversionError);

    EXPECT_DOUBLE_EQ(TSysUtils::UnSerializeCommaSeparatedFloat(QStringLiteral("2,5")), 2.5);
    EXPECT_THROW(TSysUtils::UnSerializeCommaSeparatedFloat(QStringLiteral("2.5")), ConversionError);

    // Regional: German here.
    EXPECT_DOUBLE_EQ(TSysUtils::TryStrToFloat(QStringLiteral("2,5")), 2.5);
    // Unreadable text gives 0 without an exception, so a caller cannot tell it from a real zero.
    EXPECT_DOUBLE_EQ(TSysUtils::TryStrToFloat(QStringLiteral("abc")), 0.0);
    EXPECT_DOUBLE_EQ(TSysUtils::TryStrToFloat(QString()), 0.0);
    // The default locale belongs to the process; left at German, it would reach the tests that run
    // afterwards.
    QLocale::setDefault(QLocale::c());
}

TEST(SysUtils, UnDoXMLEscapeDelimiters)
{
    // Entity names are matched regardless of case. &amp; is replaced before &lt;, so "&amp;lt;"
    // first becomes "&lt;" and then "<".
    const std::pair<const char *, const char *> cases[] = {
        {"&lt;Brief&gt;", "<Brief>"},
        {"&QUOT;x&apos;", "\"x'"},
        {"M&Amp;M", "M&M"},
        {"&amp;lt;", "<"}, // undone one after the other
        {"kein Escape", "kein Escape"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TSysUtils::UnDoXMLEscapeDelimiters(QLatin1String(text)), QLatin1String(expected)) << text;
}
