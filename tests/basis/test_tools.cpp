/*
 * Checks the helper functions declared in tools.h: date texts, adviser keys, text and number
 * helpers, file names, mail addresses, shell calls, user identity and version text. Cases are
 * mostly tables, run either as parameterized suites or as local arrays walked in a loop that
 * prints the failing input. Helpers that answer through reference arguments often get sentinel
 * values first, so an output left alone can be told from one that was written. The shell and
 * identity tests install a replacement object through a global setter and must set it back to
 * nullptr, because the replacement dies with its test.
 */
#include "Identity.h"
#include "RecordingShell.h"
#include "tools.h"
#include "uVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelmirad;

namespace {

// Hour and second have one digit, so texts made from this value also show whether zeros are
// padded.
const QDateTime June5 = QDateTime(QDate(2024, 6, 5), QTime(9, 30, 5));   // a Wednesday

// ---- dates ------------------------------------------------------------------------------

struct DateFormatCase {
    // Becomes the last part of the test name, so it may hold just letters, digits and underscores,
    // as googletest demands.
    const char *label;
    QDate date;
    const char *format;
    const char *expected;
};

class DateFormatTest : public ::testing::TestWithParam<DateFormatCase> {};

TEST_P(DateFormatTest, FormatsByTheGermanTokens)
{
    const DateFormatCase &c = GetParam();
    // One minute before midnight: a formatter that rounded or shifted the time would land on the
    // next day and fail.
    EXPECT_EQ(MyDateToStrFmt(QDateTime(c.date, QTime(23, 59)), QString::fromUtf8(c.format)), QString::fromUtf8(c.expected));
}

// The expected texts pin the replacement rules. Case of the format is ignored, T, M and J act like
// X, Y and Z, and each token is replaced once, the longer one first. "TT/TT" is thus read as
// "XX/XX", becomes "05/XX" through the double token and "05/5X" through the single one. Words are
// not protected: in "Datum" the t turns into 5 and the m into 6. A two-letter year is the year
// modulo 100 without padding, so 2005 gives "5", and "JJJ" gives "24" with one letter left over.
INSTANTIATE_TEST_SUITE_P(
    Formats, DateFormatTest,
    ::testing::Values(
        DateFormatCase{"DayMonthYear", QDate(2024, 6, 5), "TT.MM.JJJJ", "05.06.2024"},
        DateFormatCase{"LongNamesLowerCase", QDate(2024, 6, 5), "tttt, t. mmmm jjjj", "Mittwoch, 5. Juni 2024"},
        DateFormatCase{"ShortYear", QDate(2024, 6, 5), "TT.MM.JJ", "05.06.24"},
        DateFormatCase{"ShortYearWithoutLeadingZero", QDate(2005, 3, 1), "t.m.jj", "1.3.5"},
        DateFormatCase{"ShortNames", QDate(2024, 6, 5), "ttt, tt. mmm", "Mi, 05. Jun"},
        DateFormatCase{"UmlautInMonth", QDate(2024, 3, 31), "MMMM", "März"},
        DateFormatCase{"SundayIsFirst", QDate(2024, 6, 9), "TTTT TTT", "Sonntag So"},
        DateFormatCase{"SaturdayIsLast", QDate(2024, 6, 8), "XXXX", "Samstag"},
        DateFormatCase{"XYZSpellingWorksToo", QDate(2024, 12, 24), "xx-yy-zzzz", "24-12-2024"},
        DateFormatCase{"LiteralWordsChange", QDate(2024, 6, 5), "Datum: TT.MM.", "DA5U6: 05.06."},
        DateFormatCase{"EachTokenOnceLongestFirst", QDate(2024, 6, 5), "TT/TT", "05/5X"},
        DateFormatCase{"ThreeYearLettersAreNoToken", QDate(2024, 6, 5), "JJJ", "24Z"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(DateTexts, FixedFormats)
{
    EXPECT_EQ(MyDateToStr(June5), "2024-06-05");
    // An invalid QTime next to a valid date counts as midnight in Qt, so this is still a valid
    // date. Month and day are padded to two digits, the year is not.
    EXPECT_EQ(MyDateToStr(QDateTime(QDate(987, 1, 2), QTime())), "987-01-02") << "the year as a plain number";
    EXPECT_EQ(MyTimeToStr(June5), "093005");
    EXPECT_EQ(MyTimeToStr(QDateTime(QDate(2024, 6, 5), QTime(23, 4, 0))), "230400");
}

// The border is the calendar day and not the moment: noon on 1 January 1900 is still unset, while
// midnight on 2 January is set. An invalid QDateTime counts as unset as well.
TEST(DateTexts, DatesUpToTheFirstOf1900AreNotSet)
{
    EXPECT_EQ(DateNotSet(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(IsDateSet(DateNotSet()));
    EXPECT_FALSE(IsDateSet(QDateTime(QDate(1900, 1, 1), QTime(12, 0))));
    EXPECT_FALSE(IsDateSet(QDateTime(QDate(1899, 12, 30), QTime())));
    EXPECT_FALSE(IsDateSet(QDateTime()));
    EXPECT_TRUE(IsDateSet(QDateTime(QDate(1900, 1, 2), QTime())));
}

TEST(DateTexts, SqlDateIsTheDayAtMidnightToBind)
{
    const QVariant value = SQLDateToStr(June5);
    // The type is checked before the value, because QVariant would also convert a text to a date
    // and hide a string result.
    ASSERT_EQ(value.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(value.toDateTime(), QDateTime(QDate(2024, 6, 5), QTime(0, 0)));
}

// ---- adviser keys -----------------------------------------------------------------------

struct BuildKeyCase {
    // The parts fill three, two and two digits of the key.
    int gst, sc, bp;
    // The same seven digits, with blanks between the parts and without them.
    const char *key, *compact;
};

class BuildKeyTest : public ::testing::TestWithParam<BuildKeyCase> {};

TEST_P(BuildKeyTest, BuildsTheThreeForms)
{
    const BuildKeyCase &c = GetParam();
    EXPECT_EQ(BuildBeraterKey(c.gst, c.sc, c.bp), c.key);
    EXPECT_EQ(BuildBeraterKey3(c.gst, c.sc, c.bp), c.compact);
    // The combined number and the way back from the key are tried just for first parts of one to
    // three digits. For 12, 3, 4 the number is 12 * 10000 + 3 * 100 + 4 = 120304, which has to
    // give "012 03 04" again. With 1234 the key has already lost its leading digit, and with -1 it
    // is empty.
    if (c.gst >= 0 && c.gst < 1000) {
        EXPECT_EQ(BuildBeraterKey2(c.gst * 10000 + c.sc * 100 + c.bp), c.key);
        EXPECT_EQ(SplitBeraterKey3(c.key), c.compact);
    }
}

// A first part that is too long loses digits on the left, so 1234 becomes "234". A negative part
// empties both texts, while zeros give a full key of zeros.
INSTANTIATE_TEST_SUITE_P(Keys, BuildKeyTest,
                         ::testing::Values(BuildKeyCase{12, 3, 4, "012 03 04", "0120304"},
                                           BuildKeyCase{999, 99, 99, "999 99 99", "9999999"},
                                           BuildKeyCase{999, 99, 98, "999 99 98", "9999998"},
                                           BuildKeyCase{0, 0, 0, "000 00 00", "0000000"},
                                           BuildKeyCase{1234, 3, 4, "234 03 04", "2340304"},
                                           BuildKeyCase{-1, 3, 4, "", ""}));

TEST(AdviserKeys, NegativeNumberGivesNoKey)
{
    EXPECT_EQ(BuildBeraterKey2(-1), "");
}

struct SplitKeyCase {
    const char *key;
    // The result is 0 for a complete key and -1 otherwise. The parts hold what the outputs must
    // contain after the call, including the sentinel where nothing was written.
    int result, gst, sc, bp;
};

class SplitKeyTest : public ::testing::TestWithParam<SplitKeyCase> {};

TEST_P(SplitKeyTest, ReadsThePartsUpToTheFirstBadOne)
{
    const SplitKeyCase &c = GetParam();
    // No key of digits can yield -7, so an output that still has this value was not touched.
    int gst = -7, sc = -7, bp = -7;
    EXPECT_EQ(SplitBeraterKey(QString::fromLatin1(c.key), gst, sc, bp), c.result);
    EXPECT_EQ(gst, c.gst);
    EXPECT_EQ(sc, c.sc);
    EXPECT_EQ(bp, c.bp);
}

// Reading goes from left to right and keeps what it has: "012 0X 04" writes 12, fails at the
// second part and leaves the other two at -7. A missing last part is treated like an unreadable
// one.
INSTANTIATE_TEST_SUITE_P(Keys, SplitKeyTest,
                         ::testing::Values(SplitKeyCase{"012 03 04", 0, 12, 3, 4},
                                           SplitKeyCase{"999 99 99", 0, 999, 99, 99},
                                           SplitKeyCase{"999 99 98", 0, 999, 99, 98},
                                           SplitKeyCase{"01A 03 04", -1, -7, -7, -7},
                                           SplitKeyCase{"012 0X 04", -1, 12, -7, -7},
                                           SplitKeyCase{"012 03", -1, 12, 3, -7}));

TEST(AdviserKeys, NumberSplitsIntoItsParts)
{
    struct {
        // The parts sit in the decimal digits: 120304 / 10000 = 12, then 03, then 04. A small
        // number such as 7 has just the last part.
        int number, gst, sc, bp;
    } cases[] = {{9999999, 999, 99, 99}, {9999998, 999, 99, 98}, {120304, 12, 3, 4}, {7, 0, 0, 7}};
    for (const auto &c : cases) {
        int gst = -1, sc = -1, bp = -1;
        EXPECT_EQ(SplitBeraterKey2(c.number, gst, sc, bp), 0);
        EXPECT_EQ(gst, c.gst) << c.number;
        EXPECT_EQ(sc, c.sc) << c.number;
        EXPECT_EQ(bp, c.bp) << c.number;
        // The text key of the number reads back to the same parts.
        int g = -1, s = -1, b = -1;
        EXPECT_EQ(SplitBeraterKey(BuildBeraterKey2(c.number), g, s, b), 0);
        // Comparing the parts as one list prints all three values when one of them differs.
        EXPECT_EQ(QList<int>({g, s, b}), QList<int>({c.gst, c.sc, c.bp}));
    }
}

// ---- texts --------------------------------------------------------------------------------

TEST(TextHelpers, ZeroFillingCutsFromTheLeft)
{
    EXPECT_EQ(FillZero(7, 3), "007");
    // The width is exact and not a minimum, so a longer number loses its leading digits.
    EXPECT_EQ(FillZero(1234, 3), "234");
    EXPECT_EQ(FillZero(0, 2), "00");
    EXPECT_EQ(FillLeadingZeroes("7", 3), "007");
    EXPECT_EQ(FillLeadingZeroes("1234", 3), "234");
    EXPECT_EQ(RightStr("abcdef", 2), "ef");
    // Unlike the filling functions, a text shorter than the wanted length comes back as it is,
    // without padding.
    EXPECT_EQ(RightStr("abc", 5), "abc");
}

TEST(TextHelpers, ThousandsAreGroupedWithDots)
{
    EXPECT_EQ(MyIntToStr(1234567), "1.234.567");
    EXPECT_EQ(MyIntToStr(999), "999");
    EXPECT_EQ(MyIntToStr(1000), "1.000");
    EXPECT_EQ(MyIntToStr(0), "0");
}

TEST(TextHelpers, CleaningKeepsPlainLettersAndDigits)
{
    // Umlauts are dropped and not rewritten, so "ü" leaves no "ue" behind. Blank, hyphen and
    // exclamation mark go too.
    EXPECT_EQ(CleanText(QStringLiteral("Müller-Lüdenscheidt 12!")), "MllerLdenscheidt12");
    EXPECT_TRUE(CheckNormalChar(QLatin1Char('z')));
    // U+00DF is the sharp s, a letter for Unicode but not a plain one here.
    EXPECT_FALSE(CheckNormalChar(QChar(0x00DF)));
    EXPECT_EQ(Replace("a.b.c", QLatin1Char('.'), QLatin1Char('/')), "a/b/c");
}

// QString::toUpper turns "ß" into "SS" and so lengthens the text. The helper has to leave that
// letter alone, which keeps every character at its position.
TEST(TextHelpers, UpperCaseKeepsEveryLetterAndCaseIsIgnoredLetterByLetter)
{
    const struct {
        const char *text;
        const char *upper;
    } uppers[] = {
        {"Mahnung_äöüß", "MAHNUNG_ÄÖÜß"},
        {"straße 1", "STRAßE 1"},
        {"KREDIT..alt", "KREDIT..ALT"},
        {"", ""},
    };
    for (const auto &c : uppers)
        EXPECT_EQ(UpperKeepLetters(QString::fromUtf8(c.text)), QString::fromUtf8(c.upper)) << c.text;

    // The capital sharp s equals the small one because they are a case pair, but "SS" does not, as
    // it is two letters. A trailing blank also makes texts differ.
    const struct {
        const char *a;
        const char *b;
        bool same;
    } pairs[] = {
        {"MAHNUNG_ÄÖÜß", "mahnung_äöüß", true},
        {"STRAßE", "STRAẞE", true},
        {"STRAßE", "STRASSE", false},
        {"Einzel", "EINZEL ", false},
    };
    for (const auto &c : pairs)
        EXPECT_EQ(SameTextIgnoringCase(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
}

TEST(TextHelpers, LineBreaksBecomeParagraphBreaksOfWord)
{
    // Holds all three kinds of line end. The pair \r\n must give one \v and not two, and the
    // closing \n leaves nothing in the result.
    QString text = QStringLiteral("Zeile 1\r\nZeile 2\rZeile 3\n");
    ReplaceCR(text);
    EXPECT_EQ(text, QStringLiteral("Zeile 1\vZeile 2\vZeile 3"));
}

// A field exists just when a semicolon follows it: "a;b" has field 0 but no field 1. An empty
// field, an unfinished one and an index past the end all give the same empty text, so a caller
// cannot tell them apart.
TEST(TextHelpers, OnlyFieldsEndedBySemicolonCount)
{
    struct {
        const char *text;
        int index;
        const char *expected;
    } cases[] = {{"a;b;", 1, "b"}, {"a;b", 1, ""}, {"a;b;c", 2, ""}, {"a;b;c;", 2, "c"}, {"a;b;c;", 0, "a"},
                 {"a;b;c;", 5, ""}, {";x;", 0, ""}, {"", 0, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(split(c.text, c.index), c.expected) << c.text << " / " << c.index;
}

// Positions count from 1 and the length includes both braces. In the first text the brace is the
// 14th character and "{Anrede}" is 8 long, while the name comes without braces.
TEST(TextHelpers, FindsTheLastPlaceholder)
{
    int position = -1, length = -1;
    QString name;
    EXPECT_EQ(FindField(QStringLiteral("Sehr geehrte {Anrede},"), position, length, name), 1);
    EXPECT_EQ(position, 14);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(name, "Anrede");

    EXPECT_EQ(FindField(QStringLiteral("{Vorname} {Name}"), position, length, name), 1);
    EXPECT_EQ(position, 11);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(name, "Name");

    // An opening brace without its partner is no placeholder. The outputs are reset to 0, 0 and
    // empty, so the values 11, 6 and "Name" from the call before must not survive.
    EXPECT_EQ(FindField(QStringLiteral("kein Platzhalter {offen"), position, length, name), -1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(name.isEmpty());
}

TEST(TextHelpers, Booleans)
{
    EXPECT_EQ(BooleToInt(true), 1);
    EXPECT_EQ(BooleToInt(false), 0);
    EXPECT_EQ(BooleToStr(true), "1");
    EXPECT_EQ(BooleToStr(false), "0");
}

// What counts is the type held and not whether a conversion would work: the text "12" is no
// number, a bool is one. The short goes in through fromValue because the QVariant constructor
// would widen it to int.
TEST(TextHelpers, OnlyValuesHeldAsNumbersAreNumbers)
{
    const struct {
        const char *label;
        QVariant value;
        bool number;
    } cases[] = {
        {"int", QVariant(-3), true},
        {"unsigned", QVariant(3u), true},
        {"long long", QVariant(qlonglong(1) << 40), true},
        {"unsigned long long", QVariant(qulonglong(7)), true},
        {"double", QVariant(2.5), true},
        {"float", QVariant(2.5f), true},
        {"short", QVariant::fromValue(short(12)), true},
        {"bool", QVariant(true), true},
        {"text of digits", QVariant(QStringLiteral("12")), false},
        {"date", QVariant(QDate(2024, 6, 5)), false},
        {"date and time", QVariant(June5), false},
        {"null text", QVariant(QMetaType(QMetaType::QString)), false},
        {"invalid", QVariant(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNumberValue(c.value), c.number) << c.label;
}

// ---- files and mail addresses -------------------------------------------------------------

struct FileNameCase {
    const char *name;
    const char *clipped;     // ClipExtension
    const char *extension;   // ExtractFileExtWithoutDot
};

class FileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(FileNameTest, ExtensionOnlyAfterTheLastSeparator)
{
    const FileNameCase &c = GetParam();
    EXPECT_EQ(ClipExtension(QString::fromLatin1(c.name)), c.clipped);
    EXPECT_EQ(ExtractFileExtWithoutDot(QString::fromLatin1(c.name)), c.extension);
}

// Both slash and backslash end the folder part, whatever the platform, so the dot in "old.dir"
// starts no extension. With several dots just the last one counts: "brief.tar.gz" splits into
// "brief.tar" and "gz".
INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values(FileNameCase{"/archiv/00000012.docx", "/archiv/00000012", "docx"},
                                           FileNameCase{"brief.tar.gz", "brief.tar", "gz"},
                                           FileNameCase{"ohne", "ohne", ""},
                                           FileNameCase{"/tmp/old.dir/file", "/tmp/old.dir/file", ""},
                                           FileNameCase{"C:\\old.dir\\file", "C:\\old.dir\\file", ""},
                                           FileNameCase{"C:\\old.dir\\file.pdf", "C:\\old.dir\\file", "pdf"}));

TEST(FileHelpers, ValidNamesAllowQuotesButNoSeparatorsOrWildcards)
{
    EXPECT_TRUE(ValidFileName(QStringLiteral("Brief \"Müller\".docx")));
    // Each name holds a single forbidden character, so a failure points to exactly that one.
    for (const char *bad : {"a:b", "a/b", "a\\b", "a*b", "a?b", "a<b", "a>b", "a|b"})
        EXPECT_FALSE(ValidFileName(QString::fromLatin1(bad))) << bad;
}

TEST(FileHelpers, ClipBSRemovesOneTrailingSeparator)
{
    EXPECT_EQ(ClipBS("C:\\Archiv\\"), "C:\\Archiv");
    // The literal ends in two backslashes, of which one has to stay.
    EXPECT_EQ(ClipBS("C:\\Archiv\\\\"), "C:\\Archiv\\");
    EXPECT_EQ(ClipBS("/srv/archiv/"), "/srv/archiv");
    EXPECT_EQ(ClipBS("/srv/archiv"), "/srv/archiv");
}

TEST(FileHelpers, FileSizeOfTheFirstMatchingFile)
{
    QTemporaryDir dir;
    QFile a(dir.filePath("a.txt"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("12345");
    // QFile buffers its writes, so the five bytes are certain to be on disk only after closing.
    a.close();
    // A folder whose name fits the same pattern as the file, to show that folders are passed over.
    QDir(dir.path()).mkdir("ordner.txt");

    EXPECT_EQ(MyGetFileSize(dir.filePath("a.txt")), 5);
    EXPECT_EQ(MyGetFileSize(dir.filePath("*.txt")), 5) << "the folder matching the pattern is no file";
    EXPECT_EQ(MyGetFileSize(dir.filePath("ordner.txt")), -1);
    EXPECT_EQ(MyGetFileSize(dir.filePath("fehlt.txt")), -1);
    EXPECT_EQ(MyGetFileSize(dir.filePath("*.pdf")), -1);
}

TEST(FileHelpers, TemporaryNamesAreNewAndLeaveNoFile)
{
    const QString first = GetTempPathFileName();
    const QString second = GetTempPathFileName();
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("~QV")) << first.toStdString();
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(first));
    // The first name left no file behind, so looking at the disk alone would not be enough to make
    // the second name differ.
    EXPECT_NE(first, second);
}

TEST(MailAddresses, SplitAtTheFirstAt)
{
    QString local = "x", domain = "y";
    EXPECT_EQ(SplitMail("max.muster@sparkasse.de", local, domain), 0);
    EXPECT_EQ(local, "max.muster");
    EXPECT_EQ(domain, "sparkasse.de");
    // Everything after the first at sign belongs to the domain, further at signs included.
    EXPECT_EQ(SplitMail("a@b@c", local, domain), 0);
    EXPECT_EQ(local, "a");
    EXPECT_EQ(domain, "b@c");
    EXPECT_EQ(SplitMail("keine-adresse", local, domain), -1);
    EXPECT_EQ(ExtractMailDomain("max@sparkasse.de"), "sparkasse.de");
    EXPECT_EQ(ExtractMailDomain("max"), "");
}

// ---- shell, identity, version -------------------------------------------------------------

class ShellCalls : public ::testing::Test {
protected:
    // The setter takes a pointer to a member of the fixture, and googletest builds a new fixture
    // for each test, so every test starts with its own recorder.
    void SetUp() override { setShell(&recorder); }
    // Must happen before the recorder is destroyed, or later calls would reach a dead object.
    void TearDown() override { setShell(nullptr); }
    RecordingShell recorder;
};

TEST_F(ShellCalls, OperationNumbersChooseTheShellAction)
{
    using Op = Shell::Operation;
    // Number 3 and the unlisted number 9 share the default action, so an unknown number is no
    // error.
    const QList<QPair<int, Op>> cases = {{0, Op::Open}, {1, Op::Print}, {2, Op::Explore}, {3, Op::Default}, {4, Op::Edit}, {9, Op::Default}};
    for (const auto &c : cases)
        EXPECT_EQ(ExecuteFile(c.first, "/srv/a.pdf", "-x", "/srv"), Shell::Done);
    // Stops here if a call is missing, since the loop below indexes the recorded calls by case.
    ASSERT_EQ(recorder.calls().size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(recorder.calls()[i].operation, cases[i].second) << cases[i].first;
        EXPECT_EQ(recorder.calls()[i].file, "/srv/a.pdf");
        EXPECT_EQ(recorder.calls()[i].parameters, "-x");
        EXPECT_EQ(recorder.calls()[i].folder, "/srv");
    }
}

TEST_F(ShellCalls, TheShellsCodeComesBack)
{
    recorder.setResult(Shell::FileNotFound);
    // The shell's answer is handed through as a plain number, here 2.
    EXPECT_EQ(ExecuteFile(0, "/fehlt.docx", "", ""), 2);
}

class FixedIdentity : public Identity {
public:
    // Public, so that a test can change the name while the identity is installed.
    QString user;
    QString userName() const override { return user; }
    QString computerName() const override { return "PC042"; }
    QString domainName() const override { return "SPK"; }
};

TEST(Identity, UserDomainAndComputerComeFromTheIdentity)
{
    FixedIdentity fixed;
    fixed.user = "mmuster";
    // From here on the functions ask this local object. Its name is read anew by each call, which
    // is why the change further down takes effect.
    setIdentity(&fixed);
    QString user, domain, computer;
    GetUserDomain(user, domain, computer);
    EXPECT_EQ(user, "mmuster");
    EXPECT_EQ(domain, "SPK");
    EXPECT_EQ(computer, "PC042");

    fixed.user.clear();
    GetUserDomain(user, domain, computer);
    // An empty user name is reported as this fixed text in the user output.
    EXPECT_EQ(user, "Error happened");
    // There is no fixture to do this, so it has to stay at the end of the test; the EXPECT checks
    // before it do not leave the test early.
    setIdentity(nullptr);
}

TEST(Version, ProgramVersionText)
{
    // The literal has to be changed together with the program's version.
    EXPECT_EQ(GetVersionString(), "2.10.190");
    EXPECT_EQ(GetPgmVersion(), GetVersionString());
    EXPECT_FALSE(GetWinVerName().isEmpty());
}

} // namespace
