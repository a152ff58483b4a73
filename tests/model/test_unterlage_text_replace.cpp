/*
 * Table-driven tests for the ERSETZE commands embedded in a designation text. The first test feeds
 * raw text to ExtractReplaceCommands and checks both the text left over and the search and
 * replacement pairs collected. The second passes an own and an alternative text to
 * BuildUnterlageBezeichnung and checks the printed result, where the @@ placeholder and the
 * commands act together.
 */
#include "uUnterlageTextReplace.h"

#include <QList>
#include <QPair>

#include <gtest/gtest.h>

namespace {

TEST(UnterlageTextReplace, ExtractsWellFormedCommandsAndLeavesTheRest)
{
    // A command counts only with two quoted arguments, so the unquoted and the one-argument rows
    // stay in the text. Blanks around a removed command survive, hence the double space in "Kopie
    // @@  fertig".
    struct Case {
        const char *text;
        const char *rest;
        QList<QPair<QString, QString>> commands;
    } cases[] = {
        {"ERSETZE(\"a\";\"b\")", "", {{"a", "b"}}},
        {"Kopie @@ ersetze(\"2022\";\"des Vorjahres\") fertig", "Kopie @@  fertig", {{"2022", "des Vorjahres"}}},
        {"Ersetze(\"x\";\"y\")Ersetze(\"u\";\"\")", "", {{"x", "y"}, {"u", ""}}},
        {"ERSETZE(a;b) @@", "ERSETZE(a;b) @@", {}},
        {"ERSETZE(\"a\") @@", "ERSETZE(\"a\") @@", {}},
        {"Straße ERSETZE(\"ß\";\"ss\") Maß", "Straße  Maß", {{"ß", "ss"}}},
        {"ohne Befehl", "ohne Befehl", {}},
    };
    for (const Case &c : cases) {
        kelmirad::IWGListPtr<TReplaceCmd> commands;
        EXPECT_EQ(TUnterlageTextReplace::ExtractReplaceCommands(QString::fromUtf8(c.text), commands), QString::fromUtf8(c.rest)) << c.text;
        QList<QPair<QString, QString>> found;
        for (const TReplaceCmd &command : commands->GetList())
            found << qMakePair(command.SeachString, command.ReplaceString);
        EXPECT_EQ(found, c.commands) << c.text;
    }
}

TEST(UnterlageTextReplace, BuildsThePrintedDesignation)
{
    // A blank alternative falls back to the own text. In the fifth row both @@ become
    // "Jahresabschluss 2022", then JAHRES matches regardless of case.
    struct Case {
        const char *own;
        const char *alternative;
        const char *printed;
    } cases[] = {
        {"Jahresabschluss 2022", "", "Jahresabschluss 2022"},
        {"Jahresabschluss 2022", "  ", "Jahresabschluss 2022"},
        {"Jahresabschluss 2022", "Kopie: @@ (unterschrieben)", "Kopie: Jahresabschluss 2022 (unterschrieben)"},
        {"Jahresabschluss 2022", "ERSETZE(\"abschluss\";\"bilanz\")", "Jahresbilanz 2022"},
        {"Jahresabschluss 2022", "@@ und @@ ERSETZE(\"JAHRES\";\"Zwischen\")", "Zwischenabschluss 2022 und Zwischenabschluss 2022"},
        {"Bürgschaft", "Übersicht ERSETZE(\"ÜBERSICHT\";\"Liste\")", "Liste"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUnterlageTextReplace::BuildUnterlageBezeichnung(QString::fromUtf8(c.own), QString::fromUtf8(c.alternative)),
                  QString::fromUtf8(c.printed))
            << c.alternative;
}

} // namespace
