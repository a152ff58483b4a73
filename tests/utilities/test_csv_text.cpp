// The one reader of ";"-separated lines: the CSV dialect of the release list and the per-line
// decoding that both text imports share.
#include "CsvText.h"

#include <gtest/gtest.h>

namespace kelmirad {
namespace {

// Writes a missing value as NULL and an empty one as [], so that the cases can tell the two apart.
QString shown(const QList<CsvText::Value> &values)
{
    QStringList parts;
    for (const CsvText::Value &v : values)
        parts << (v ? QLatin1Char('[') + *v + QLatin1Char(']') : QStringLiteral("NULL"));
    return parts.join(QLatin1Char(' '));
}

TEST(CsvText, SplitsACsvLineAtSemicolonsOutsideQuotes)
{
    // Blanks around a value are dropped, those inside quotes stay. An empty field is NULL, while a
    // quoted empty one is an empty text. A quote counts as such only at the start of a value, so
    // Zoll 5" keeps its own.
    const struct {
        const char *line;
        bool ok;
        const char *values;
    } cases[] = {
        {"123;Adam Meier; x@y.de ", true, "[123] [Adam Meier] [x@y.de]"},
        {"1;;", true, "[1] NULL NULL"},
        {"", true, "NULL"},
        {"1;\"Meier; Anna\";2", true, "[1] [Meier; Anna] [2]"},
        {"\"Adam \"\"der Große\"\"\";x", true, "[Adam \"der Große\"] [x]"},
        {" \"\" ;\"  a  \" ", true, "[] [  a  ]"},
        {"Zoll 5\";x", true, "[Zoll 5\"] [x]"},
        {"1;\"offen", false, ""},
        {"1;\"zu\"viel;2", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        QList<CsvText::Value> values;
        int terminated = -1;
        EXPECT_EQ(CsvText::split(QString::fromUtf8(c.line), values, CsvText::Dialect::Csv, &terminated), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(shown(values).toStdString(), c.values);
        // The last value has no semicolon after it: "1;;" gives three values, two of them
        // terminated. Starting at -1 exposes an output that was never written.
        EXPECT_EQ(terminated, values.size() - 1);
    }
}

TEST(CsvText, TheDumpDialectSeparatesAtBlanksAndEndsValuesWithSemicolons)
{
    QList<CsvText::Value> values;
    // The unquoted blank splits "Filiale Nord" in two, and the final semicolon adds no NULL,
    // unlike in the Csv dialect.
    ASSERT_TRUE(CsvText::split(QStringLiteral("1;Filiale Nord;\"a b\";"), values, CsvText::Dialect::Dump));
    EXPECT_EQ(shown(values), QStringLiteral("[1] [Filiale] [Nord] [a b]"));
}

TEST(CsvText, EachLineIsDecodedOnItsOwn)
{
    // Bytes that are not valid UTF-8 make the whole line count as Windows-1252. In the last case
    // the lone \x80 does this, so the valid euro sequence before it becomes three characters.
    const struct {
        QByteArray bytes;
        bool first;
        QString text;
    } cases[] = {
        {"M\xC3\xBCller\r\n", false, QStringLiteral("Müller")},
        {"M\xFCller\n", false, QStringLiteral("Müller")},
        {"\xEF\xBB\xBFName\r\n", true, QStringLiteral("Name")},
        {"\xE2\x82\xAC \x80", false, QStringLiteral("â‚¬ €")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvText::decodeLine(c.bytes, c.first), c.text) << c.bytes.toStdString();
}

} // namespace
} // namespace kelmirad
