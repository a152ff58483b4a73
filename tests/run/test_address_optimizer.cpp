#include "QtPrinters.h"
#include "uAddressOptimizer.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kelmirad;

namespace {

// Copies the shared list in its own order, so one EXPECT_EQ checks count, order and exact
// spelling, trailing blanks included.
QStringList textsOf(const IWGListPtr<QString> &list)
{
    QStringList texts;
    for (const QString &text : list->GetList())
        texts << text;
    return texts;
}

// One recipient as letter building hands it over: host line 1 is always empty.
struct Address {
    QString titel = {};
    QString vorname = {};
    QString nachname = {};
    QString namenserweiterung = {};
    QString zeile2 = {};
    QString zeile3 = {};
    QString zeile4 = {};
    QString zeile5 = {};
    QString zeile6 = {};
    QString zeile7 = {};
};

// Leaves Adresszeile1 unset. RawLinesBlock sets it afterwards on the returned object.
IAddressOptimizeDataPtr dataOf(const Address &address)
{
    IAddressOptimizeDataPtr data = TAddressOptimizeData::Create();
    data->SetTitel(address.titel);
    data->SetVorname(address.vorname);
    data->SetNachname(address.nachname);
    data->SetNamenserweiterung(address.namenserweiterung);
    data->SetAdresszeile2(address.zeile2);
    data->SetAdresszeile3(address.zeile3);
    data->SetAdresszeile4(address.zeile4);
    data->SetAdresszeile5(address.zeile5);
    data->SetAdresszeile6(address.zeile6);
    data->SetAdresszeile7(address.zeile7);
    return data;
}

// Joins with CR LF between the lines and none after the last, so an expected block also proves
// that the optimizer leaves no line break at its end.
QString lines(const QStringList &texts)
{
    return texts.join(QStringLiteral("\r\n"));
}

// At 46 characters it is over the default line length of 38, so blocks using it as the name have
// to decide about wrapping. Its hyphen in "Hoch-" and the compound "Tiefbau" give the cases both a
// real hyphen and a word that can be broken in the middle.
const QString longName = QStringLiteral("Nordbau Gesellschaft für Hoch- und Tiefbau mbH"); // 46 characters

} // namespace

TEST(AddressOptimizeParam, DefaultsHoldTheLegalFormTables)
{
    const IAddressOptimizeParamPtr param = TAddressOptimizeParam::Create();
    // FixedAddressBlock never sets a method and relies on this default.
    EXPECT_EQ(param->GetOptimizerMethod(), TAddressOptimizerMethod::aom_UseFixedAnschrift);
    EXPECT_EQ(param->GetAddressLineLengthFactor(), 38.0);
    EXPECT_EQ(param->GetTextNachNamenserweiterung(), QString());

    // The trailing blanks belong to the texts: they decide where a legal form ends.
    EXPECT_EQ(textsOf(param->GetUntrennbareStrings()),
              QStringList({"g.m.b.h", "gbr", "e.k.", "e. k.", "e G ", "e. G. ", "e.G. ", "gmbh und co. kg",
                           "gmbh u. co. kg", "gmbh & co.kg", "gmbh & co kg", "gmbh & co. kg", "gmbh & co.",
                           "mbH & co. kg", "mbH & co.kg", "mbH & co kg", "& co. gmbh", "& co gmbh", "gmbh &co.kg",
                           "ges. mbh", "schaft mbh", "gesellschaft bR", "gesellschaft ug"}));
    // "gbr" has no trailing blank while "kg " has one. That blank keeps "Kgl. Hofbäckerei" from
    // being taken for a KG, as LineBreakAfterNamenszeile checks.
    EXPECT_EQ(textsOf(param->GetNoStartStrings()),
              QStringList({"kg ", "ohg ", "ag ", "gbr", "e.k. ", "e.v. ", "e. k. ", "eG ", "e G ", "e. G. ", "e.G. ",
                           "& co ", "& co. "}));
    EXPECT_EQ(textsOf(param->GetAllowedStartStrings()),
              QStringList({"gmbh & co.", "gmbh & co.kg", "gmbh & co. kg", "gmbh & co kg", "gmbh und co. kg",
                           "gmbh u. co. kg"}));
}

// Changes each setting and two of the lists first, then expects the defaults back. The lists must
// be refilled in place, because callers keep the pointers they were handed.
TEST(AddressOptimizeParam, InitDefaultsRestoresValuesInTheHandedOutLists)
{
    const auto param = std::make_shared<TAddressOptimizeParam>();
    const IWGListPtr<QString> noStart = param->GetNoStartStrings();
    // Makes 14 entries. The count of 13 after InitDefaults shows that the list is emptied before
    // it is filled, not just topped up.
    noStart->Add(QStringLiteral("gmbh "));
    param->GetUntrennbareStrings()->Clear();
    param->SetOptimizerMethod(TAddressOptimizerMethod::aom_UseAdresszeilenNoneOptimized);
    param->SetAddressLineLengthFactor(0);
    param->SetTextNachNamenserweiterung(QStringLiteral("Geschäftsführung"));

    param->InitDefaults();

    EXPECT_EQ(param->GetOptimizerMethod(), TAddressOptimizerMethod::aom_UseFixedAnschrift);
    EXPECT_EQ(param->GetAddressLineLengthFactor(), 38.0);
    EXPECT_EQ(param->GetTextNachNamenserweiterung(), QString());
    EXPECT_EQ(param->GetUntrennbareStrings()->GetCount(), 23);
    // Compares the pointers, not the texts: the list fetched before the reset must still be the
    // one in use. A newly created list would leave earlier holders with outdated texts.
    EXPECT_EQ(noStart, param->GetNoStartStrings());
    EXPECT_EQ(noStart->GetCount(), 13);
    EXPECT_FALSE(noStart->Contains(QStringLiteral("gmbh ")));
}

TEST(AddressOptimizeData, LinesByNumber)
{
    const IAddressOptimizeDataPtr data = TAddressOptimizeData::Create();
    data->SetAdresszeile1(QStringLiteral("Zeile 1"));
    data->SetAdresszeile2(QStringLiteral("Zeile 2"));
    data->SetAdresszeile3(QStringLiteral("Zeile 3"));
    data->SetAdresszeile4(QStringLiteral("Zeile 4"));
    data->SetAdresszeile5(QStringLiteral("Zeile 5"));
    data->SetAdresszeile6(QStringLiteral("Zeile 6"));
    data->SetAdresszeile7(QStringLiteral("Zeile 7"));
    for (int line = 1; line <= 7; ++line)
        EXPECT_EQ(TAddressOptimizer::GetAdresszeile(line, data), QStringLiteral("Zeile %1").arg(line));
    // Numbers on either side of 1 to 7 give an empty text instead of an error. A null and an empty
    // QString compare equal, so this holds for both.
    EXPECT_EQ(TAddressOptimizer::GetAdresszeile(0, data), QString());
    EXPECT_EQ(TAddressOptimizer::GetAdresszeile(8, data), QString());
}

// Method 1: the host lines as they stand, for the recipient's original address.
TEST(AddressOptimizer, RawLinesBlock)
{
    struct Case {
        const char *name;
        QString zeile1;
        Address address;
        QString expected;
    };
    const Case cases[] = {
        {"lines 1 and 4 empty",
         {},
         {.zeile2 = "Nordbau GmbH", .zeile3 = "Abt. Einkauf", .zeile5 = "Hafenstr. 1", .zeile6 = "28195 Bremen",
          .zeile7 = "Deutschland"},
         lines({"Nordbau GmbH", "Abt. Einkauf", "Hafenstr. 1", "28195 Bremen", "Deutschland"})},
        {"line 1 printed, trailing blanks and blank lines dropped",
         "Firma",
         {.zeile2 = "Bäckerei Weiß   ", .zeile3 = "   ", .zeile4 = "Marktplatz 3 ", .zeile7 = "79098 Freiburg\r\n"},
         lines({"Firma", "Bäckerei Weiß", "Marktplatz 3", "79098 Freiburg"})},
        {"only line 7", {}, {.zeile7 = "  79098 Freiburg"}, "79098 Freiburg"},
        {"all empty", {}, {}, ""},
    };
    const IAddressOptimizerPtr optimizer = TAddressOptimizer::Create();
    const IAddressOptimizeParamPtr param = TAddressOptimizeParam::Create();
    param->SetOptimizerMethod(TAddressOptimizerMethod::aom_UseAdresszeilenNoneOptimized);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IAddressOptimizeDataPtr data = dataOf(c.address);
        data->SetAdresszeile1(c.zeile1);
        EXPECT_EQ(optimizer->CreateOptimizedAddressBlock(data, param), c.expected);
    }
}

// Method 2: the name rebuilt from its parts, the host's name lines only as a guide.
TEST(AddressOptimizer, FixedAddressBlock)
{
    // The last two members have defaults, so a case gives them only when it needs a text after the
    // name or another line length. They are positional: to reach the length, the "line length 0"
    // case has to pass {} for the text first.
    struct Case {
        const char *name;
        Address address;
        QString expected;
        QString textNachNamenserweiterung = {};
        double lineLength = 38.0;
    };
    const Case cases[] = {
        {"person without line 3",
         {.titel = "Dr.", .vorname = "Hans", .nachname = "Müller", .zeile2 = "Dr. Hans Müller", .zeile4 = "Bergstr. 5",
          .zeile5 = "12345 Musterstadt", .zeile6 = "  "},
         lines({"Dr. Hans Müller", "Bergstr. 5", "12345 Musterstadt"}),
         "   "},
        {"line 3 equal to the end of the name is not printed",
         {.nachname = "Nordbau GmbH", .zeile2 = "Nordbau", .zeile3 = "GmbH", .zeile4 = "Hafenstr. 1",
          .zeile5 = "28195 Bremen"},
         lines({"Nordbau GmbH", "Hafenstr. 1", "28195 Bremen"})},
        {"line 3 outside the name follows the text after the name",
         {.nachname = "Nordbau GmbH", .zeile2 = "Nordbau GmbH", .zeile3 = "Abt. Einkauf", .zeile4 = "Hafenstr. 1",
          .zeile5 = "28195 Bremen"},
         lines({"Nordbau GmbH", "Geschäftsführung", "Abt. Einkauf", "Hafenstr. 1", "28195 Bremen"}),
         " Geschäftsführung "},
        {"name of 38 characters stays on one line",
         {.vorname = "Jörg", .nachname = "Weiß Bäckerei und Konditorei Nord", .zeile2 = "Jörg Weiß Bäckerei und",
          .zeile3 = "Konditorei Nord", .zeile4 = "Marktplatz 3", .zeile5 = "79098 Freiburg"},
         lines({"Jörg Weiß Bäckerei und Konditorei Nord", "Marktplatz 3", "79098 Freiburg"})},
        {"name of 39 characters is wrapped where the host wrapped it",
         {.vorname = "Jürgen", .nachname = "Weiß Bäckerei und Konditorei Süd", .zeile2 = "Jürgen Weiß Bäckerei und",
          .zeile3 = "Konditorei Süd", .zeile4 = "Marktplatz 3", .zeile5 = "79098 Freiburg"},
         lines({"Jürgen Weiß Bäckerei und", "Konditorei Süd", "Marktplatz 3", "79098 Freiburg"})},
        {"host line 3 in capitals is recognised and printed as the host wrote it",
         {.vorname = "Jürgen", .nachname = "Weiß Bäckerei und Konditorei Süd", .zeile2 = "JÜRGEN WEISS BÄCKEREI UND",
          .zeile3 = "KONDITOREI SÜD", .zeile4 = "Marktplatz 3"},
         lines({"Jürgen Weiß Bäckerei und", "KONDITOREI SÜD", "Marktplatz 3"})},
        {"no wrapping with line length 0",
         {.vorname = "Jürgen", .nachname = "Weiß Bäckerei und Konditorei Süd", .zeile2 = "Jürgen Weiß Bäckerei und",
          .zeile3 = "Konditorei Süd", .zeile4 = "Marktplatz 3"},
         lines({"Jürgen Weiß Bäckerei und Konditorei Süd", "Marktplatz 3"}),
         {},
         0.0},
        {"host broke mid-word with a hyphen",
         {.nachname = longName, .zeile2 = "Nordbau Gesellschaft für Hoch- und Tief-", .zeile3 = "bau mbH",
          .zeile4 = "Hafenstr. 1", .zeile5 = "28195 Bremen"},
         lines({"Nordbau Gesellschaft für Hoch- und Tief-", "bau mbH", "Hafenstr. 1", "28195 Bremen"})},
        {"host broke after a hyphen of the name: only one hyphen",
         {.nachname = longName, .zeile2 = "Nordbau Gesellschaft für Hoch-", .zeile3 = "und Tiefbau mbH",
          .zeile4 = "Hafenstr. 1"},
         lines({"Nordbau Gesellschaft für Hoch-", "und Tiefbau mbH", "Hafenstr. 1"})},
        {"host broke mid-word without a hyphen: wrapped before the word",
         {.nachname = longName, .zeile2 = "Nordbau Gesellschaft für Hoch- und Tief", .zeile3 = "bau mbH",
          .zeile4 = "Hafenstr. 1"},
         lines({"Nordbau Gesellschaft für Hoch- und", "Tiefbau mbH", "Hafenstr. 1"})},
        {"a full stop also ends a word",
         {.nachname = "Nordbau Hoch- und Tiefbau St.Johannis Nord", .zeile2 = "Nordbau Hoch- und Tiefbau St.Johan",
          .zeile3 = "nis Nord", .zeile4 = "Hafenstr. 1"},
         lines({"Nordbau Hoch- und Tiefbau St.", "Johannis Nord", "Hafenstr. 1"})},
        {"long name extension goes on the second line",
         {.nachname = "Nordbau", .namenserweiterung = "GmbH & Co. KG", .zeile2 = "Nordbau GmbH & Co. KG",
          .zeile4 = "Hafenstr. 1"},
         lines({"Nordbau", "GmbH & Co. KG", "Hafenstr. 1"})},
        {"short name extension joins the name",
         {.vorname = "Hans", .nachname = "Müller", .namenserweiterung = "e.K.", .zeile4 = "Bergstr. 5"},
         lines({"Hans Müller e.K.", "Bergstr. 5"})},
        {"split legal form from the name extension is joined",
         {.nachname = "Nordbau GmbH &", .namenserweiterung = "Co. KGaA", .zeile4 = "Hafenstr. 1"},
         lines({"Nordbau GmbH & Co. KGaA", "Hafenstr. 1"})},
        {"exact line 3 with a long name extension is not wrapped",
         {.nachname = "Nordbau Gesellschaft für Hoch- und Tiefbau", .namenserweiterung = "GmbH & Co. KG",
          .zeile2 = "Nordbau Gesellschaft für Hoch- und", .zeile3 = "Tiefbau GmbH & Co. KG", .zeile4 = "Hafenstr. 1"},
         lines({"Nordbau Gesellschaft für Hoch- und Tiefbau", "GmbH & Co. KG", "Hafenstr. 1"})},
        {"line 4 repeating the end of the name is dropped",
         {.nachname = longName, .zeile2 = "Nordbau Gesellschaft", .zeile3 = "für Hoch- und Tief-", .zeile4 = "bau mbH",
          .zeile5 = "Hafenstr. 1", .zeile6 = "28195 Bremen"},
         lines({longName, "Hafenstr. 1", "28195 Bremen"})},
        {"street that only shares the last letters with the name stays",
         {.vorname = "Hans", .nachname = "Müller", .zeile4 = "Am Weiher", .zeile5 = "12345 Musterdorf"},
         lines({"Hans Müller", "Am Weiher", "12345 Musterdorf"})},
        {"line 4 beginning with c/o stays",
         {.nachname = "Verwaltung c/o Meier", .zeile4 = "C / O Meier", .zeile5 = "12345 Musterdorf"},
         lines({"Verwaltung c/o Meier", "C / O Meier", "12345 Musterdorf"})},
        {"line 4 with a postcode stays",
         {.nachname = "Stiftung 1848 Neustadt", .zeile4 = "1848 Neustadt", .zeile5 = "Postfach 12"},
         lines({"Stiftung 1848 Neustadt", "1848 Neustadt", "Postfach 12"})},
        {"no name parts: the address lines only",
         {.zeile2 = "Nordbau GmbH", .zeile4 = "Hafenstr. 1", .zeile5 = "28195 Bremen"},
         lines({"Hafenstr. 1", "28195 Bremen"})},
        {"all empty", {}, ""},
    };
    const IAddressOptimizerPtr optimizer = TAddressOptimizer::Create();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IAddressOptimizeParamPtr param = TAddressOptimizeParam::Create();
        param->SetTextNachNamenserweiterung(c.textNachNamenserweiterung);
        // Zero switches this wrapping off rather than wrapping everything: the 39-character name
        // then stays on one line.
        param->SetAddressLineLengthFactor(c.lineLength);
        EXPECT_EQ(optimizer->CreateOptimizedAddressBlock(dataOf(c.address), param), c.expected);
    }
}

TEST(AddressOptimizer, LineBreakAfterNamenszeile)
{
    // The two lines are both input and output of the call, so each case holds them before and
    // after.
    struct Case {
        QString line1;
        QString line2;
        QString expected1;
        QString expected2;
    };
    const Case cases[] = {
        // Legal forms split over the break move whole into line 1, with the rest of their word.
        {"Nordbau GmbH &", "Co. KG", "Nordbau GmbH & Co. KG", ""},
        {"Nordbau GmbH &", "Co. KGaA", "Nordbau GmbH & Co. KGaA", ""},
        {"Nordbau GmbH &", "Co. KG Werk Ost", "Nordbau GmbH & Co. KG", "Werk Ost"},
        {"Müller & Söhne GmbH &", "Co. KG Öl", "Müller & Söhne GmbH & Co. KG", "Öl"},
        {"Nordbau Baugesellschaft", "mbH Ost", "Nordbau Baugesellschaft mbH", "Ost"},
        {"Nordbau Verwaltungsgesellschaft", "UG (haftungsbeschränkt)", "Nordbau Verwaltungsgesellschaft UG",
         "(haftungsbeschränkt)"},
        // A legal form ending in a blank ends its word: what follows stays in line 2.
        {"Volksbank Musterstadt e", "G Filiale Nord", "Volksbank Musterstadt e G", "Filiale Nord"},
        {"Raiffeisenbank Musterdorf e.G.", "Zweigstelle Nord", "Raiffeisenbank Musterdorf e.G.", "Zweigstelle Nord"},
        // Texts that must not begin line 2.
        {"Nordbau Hoch- und Tiefbau", "KG Stahlbau", "Nordbau Hoch- und Tiefbau KG", "Stahlbau"},
        {"Nordbau", "AG", "Nordbau AG", ""},
        {"Nordbau", "ohg", "Nordbau ohg", ""},
        {"Nordbau", "GbR Werk Ost", "Nordbau GbR", "Werk Ost"},
        {"Nordbau", "GmbH & Co. KG", "Nordbau", "GmbH & Co. KG"},
        {"Nordbau", "Kgl. Hofbäckerei", "Nordbau", "Kgl. Hofbäckerei"},
        // With an empty line only the trimming happens.
        {"  Nordbau GmbH &  ", "", "Nordbau GmbH &", ""},
        {"", " KG ", "", "KG"},
    };
    const IAddressOptimizerPtr optimizer = TAddressOptimizer::Create();
    const IAddressOptimizeParamPtr param = TAddressOptimizeParam::Create();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line1.toStdString() + " | " + c.line2.toStdString());
        // Working copies, because the call rewrites both lines through its parameters and the
        // cases are const.
        QString line1 = c.line1;
        QString line2 = c.line2;
        optimizer->OptimizeLineBreakAfterNamenszeile(param, line1, line2);
        EXPECT_EQ(line1, c.expected1);
        EXPECT_EQ(line2, c.expected2);
    }
}

TEST(AddressOptimizer, AllowedStartsKeepLine2WhereItIs)
{
    const IAddressOptimizerPtr optimizer = TAddressOptimizer::Create();
    const IAddressOptimizeParamPtr param = TAddressOptimizeParam::Create();
    param->GetNoStartStrings()->Add(QStringLiteral("gmbh "));

    const struct {
        QString line2;
        QString expected1;
        QString expected2;
    } cases[] = {
        {"GmbH Werk Ost", "Nordbau GmbH", "Werk Ost"},
        {"GmbH & Co. KG", "Nordbau", "GmbH & Co. KG"},
        {"GmbH & Co KG", "Nordbau", "GmbH & Co KG"},
        {"GmbH u. Co. KG", "Nordbau", "GmbH u. Co. KG"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line2.toStdString());
        QString line1 = QStringLiteral("Nordbau");
        QString line2 = c.line2;
        optimizer->OptimizeLineBreakAfterNamenszeile(param, line1, line2);
        EXPECT_EQ(line1, c.expected1);
        EXPECT_EQ(line2, c.expected2);
    }
}

TEST(AddressOptimizer, BuildAddressNamePartHandsBackForeignLine3)
{
    const IAddressOptimizerPtr optimizer = TAddressOptimizer::Create();
    const IAddressOptimizeParamPtr param = TAddressOptimizeParam::Create();
    // Filled beforehand to show that the call overwrites the variable and does not append to it.
    QString extraLine3 = QStringLiteral("left over");
    EXPECT_EQ(optimizer->BuildAddressNamePart(QStringLiteral("Hans"), QStringLiteral("Müller"), QStringLiteral("Filiale"),
                                              QStringLiteral("z. Hd. Frau Kock"), false, param, extraLine3),
              lines({"Hans Müller", "Filiale"}));
    EXPECT_EQ(extraLine3, QStringLiteral("z. Hd. Frau Kock"));

    EXPECT_EQ(optimizer->BuildAddressNamePart(QStringLiteral("Hans"), QStringLiteral("Müller"), QString(),
                                              QStringLiteral("Müller"), false, param, extraLine3),
              QStringLiteral("Hans Müller"));
    EXPECT_EQ(extraLine3, QString());
}

TEST(AddressOptimizer, NamenStrEndsWithPattern)
{
    // startIndex counts from 1 and refers to the trimmed name: in "  Nordbau GmbH  " the "G" is
    // character 9 once the leading blanks are gone. exact tells a literal match, ignoring case,
    // from a loose one.
    struct Case {
        QString name;
        QString pattern;
        bool result;
        int startIndex;
        bool exact;
    };
    // "Co.KG" is found in "Nordbau GmbH & Co. KG" at 16 although the blank is missing, but is not
    // exact; "co. kg" differs only in case and is. In the long name the loose match skips "bau
    // mbH" at the end and still finds the start of "für" at 22. A character the name lacks, such
    // as the "2" in "GmbH 2", rules out a match.
    const Case cases[] = {
        {"Nordbau GmbH", "GmbH", true, 9, true},
        {"  Nordbau GmbH  ", " gmbh ", true, 9, true},
        {"Nordbau GmbH & Co. KG", "Co.KG", true, 16, false},
        {"Nordbau GmbH & Co. KG", "co. kg", true, 16, true},
        {"Müller & Söhne", "SÖHNE", true, 10, true},
        // The characters of the pattern in order, read backwards from the end of the name.
        {longName, "für Hoch- und Tief-", true, 22, false},
        {"Nordbau GmbH", "Abt. Einkauf", false, 0, false},
        {"Nordbau GmbH", "GmbH 2", false, 0, false},
        {"", "GmbH", false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " | " + c.pattern.toStdString());
        int startIndex = 0;
        bool exact = false;
        EXPECT_EQ(TAddressOptimizer::NamenStrEndsWithPattern(c.name, c.pattern, startIndex, exact), c.result);
        EXPECT_EQ(exact, c.exact);
        // The index has a meaning only after a match, so it is left unchecked otherwise; exact
        // must be false whenever nothing matched.
        if (c.result) {
            EXPECT_EQ(startIndex, c.startIndex);
        }
    }
}

TEST(AddressOptimizer, NeedLineBreakBeforeNamenserweiterung)
{
    // Length alone does not decide. "& Co KG", "GbR Ost", "Filiale" and "Werk 12" all have seven
    // characters, but the first two stay with the name because they begin with a legal form.
    // "Verlag", with six, stays as well. Blanks around the extension do not change the answer.
    const struct {
        QString extension;
        bool lineBreak;
    } cases[] = {
        {"", false},         {"e.K.", false},          {"GmbH", false},    {"Verlag", false},
        {"& Co KG", false},  {"GbR Ost", false},        {"Filiale", true},  {"  Filiale  ", true},
        {"Werk 12", true},   {"GmbH & Co. KG", true},   {"Zweigstelle Süd", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        EXPECT_EQ(TAddressOptimizer::NeedLineBreakBeforeNamenserweiterung(c.extension), c.lineBreak);
    }
}

TEST(AddressOptimizer, PostcodeTailAndHyphenChecks)
{
    // Four digits in a row are enough, and other text may surround them. Three are too few, and
    // "12 34 56" fails because digits in separate groups are not added up. This is why the line
    // "1848 Neustadt" survives in FixedAddressBlock.
    EXPECT_TRUE(TAddressOptimizer::ContainsPLZ(QStringLiteral("D-80331 München")));
    EXPECT_TRUE(TAddressOptimizer::ContainsPLZ(QStringLiteral("1234")));
    EXPECT_FALSE(TAddressOptimizer::ContainsPLZ(QStringLiteral("Postfach 123")));
    EXPECT_FALSE(TAddressOptimizer::ContainsPLZ(QStringLiteral("12 34 56")));

    // Case is ignored, umlauts included. A single shared last letter is not enough, so "G" does
    // not count as the tail of "Nordbau AG", and "KG" fails on its first letter.
    EXPECT_TRUE(TAddressOptimizer::HasMatchingTail(QStringLiteral("Großhandel Öl"), QStringLiteral("ÖL")));
    EXPECT_FALSE(TAddressOptimizer::HasMatchingTail(QStringLiteral("Nordbau AG"), QStringLiteral("G")));
    EXPECT_FALSE(TAddressOptimizer::HasMatchingTail(QStringLiteral("Nordbau AG"), QStringLiteral("KG")));

    // Blanks and line ends after the hyphen are skipped before the last character is looked at. A
    // hyphen inside the text does not count, and a text of blanks has no last character to test.
    EXPECT_TRUE(TAddressOptimizer::DoesEndingWithLineBreakChar(QStringLiteral("Tief-  \r\n")));
    EXPECT_FALSE(TAddressOptimizer::DoesEndingWithLineBreakChar(QStringLiteral("Hoch-und")));
    EXPECT_FALSE(TAddressOptimizer::DoesEndingWithLineBreakChar(QStringLiteral("   ")));
}
