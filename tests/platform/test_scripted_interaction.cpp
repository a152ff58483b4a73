#include "ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kelmirad;

TEST(ScriptedInteraction, AnswersInOrderAndRecordsTexts)
{
    ScriptedInteraction ui;
    // The answers are pushed in the order in which the questions below are asked, and each has to
    // fit its question: a bool for confirm, a text for the file and the password.
    ui.pushConfirm(true);
    ui.pushAnswer(QStringLiteral("/tmp/a.xml"));
    ui.pushAnswer(QStringLiteral("geheim"));

    EXPECT_TRUE(ui.confirm(QStringLiteral("Weiter?")));
    EXPECT_EQ(ui.chooseOpenFile(QStringLiteral("Datei"), {}, {}), QStringLiteral("/tmp/a.xml"));
    EXPECT_EQ(ui.askPassword(QStringLiteral("Kennwort"), QStringLiteral("Bitte Kennwort")).value(), QStringLiteral("geheim"));
    ui.error(QStringLiteral("Fehler beim Öffnen"));

    // The file question is recorded by its title, the password question by its prompt and not its
    // title "Kennwort". Without a kind texts() gives everything in order, with one only the
    // matching entries.
    EXPECT_EQ(ui.texts(), (QStringList{"Weiter?", "Datei", "Bitte Kennwort", "Fehler beim Öffnen"}));
    EXPECT_EQ(ui.texts("error"), QStringList{"Fehler beim Öffnen"});
}

TEST(ScriptedInteraction, UnscriptedQuestionsGetTheSafeDefault)
{
    ScriptedInteraction ui;
    EXPECT_FALSE(ui.confirm(QStringLiteral("Datenbank löschen?")));
    EXPECT_EQ(ui.ask(QStringLiteral("Speichern?")), Interaction::Answer::Cancel);
    EXPECT_TRUE(ui.chooseSaveFile(QStringLiteral("Speichern unter"), {}, {}).isEmpty());
    EXPECT_FALSE(ui.askPassword(QStringLiteral("K"), QStringLiteral("P")).has_value());
    // -1 means nothing was chosen, although index 0 was passed in. Likewise askOption below gives
    // no value, although the box was passed in as true.
    EXPECT_EQ(ui.chooseItem(QStringLiteral("Mandant"), {"A", "B"}, 0), -1);
    EXPECT_FALSE(ui.askOption(QStringLiteral("Demo"), QStringLiteral("Text"), QStringLiteral("Option"), true).has_value());
}

TEST(ScriptedInteraction, OptionAnswersGiveTheBoxState)
{
    ScriptedInteraction ui;
    ui.pushAnswer(false);
    ui.pushAnswer(true);
    // Each scripted answer is the opposite of the state passed in, so an echo of that state would
    // fail. An answered false differs from no value at all, which stands for an unanswered
    // question.
    EXPECT_EQ(ui.askOption(QStringLiteral("Demo"), QStringLiteral("Text"), QStringLiteral("Option"), true), std::optional<bool>(false));
    EXPECT_EQ(ui.askOption(QStringLiteral("Demo"), QStringLiteral("Text"), QStringLiteral("Option"), false), std::optional<bool>(true));
    EXPECT_EQ(ui.texts("option"), (QStringList{"Demo", "Demo"}));
}

TEST(ScriptedInteraction, GlobalFallsBackToAScriptedOne)
{
    // Even after nullptr, interaction() returns an object that can be used, and it answers No.
    setInteraction(nullptr);
    EXPECT_FALSE(interaction().confirm(QStringLiteral("Ohne Benutzer?")));
    ScriptedInteraction ui;
    setInteraction(&ui);
    interaction().warning(QStringLiteral("Achtung"));
    EXPECT_TRUE(ui.hasShown(QStringLiteral("Achtung")));
    // ui is a local object, so the global pointer has to be taken back before ui is destroyed.
    setInteraction(nullptr);
}

TEST(ScriptedInteraction, QuestionsRecordTheirKind)
{
    using Q = Interaction::QuestionType;
    struct Case {
        const char *name;
        std::function<bool(Interaction &)> ask;
        const char *kind;
    };
    const QList<Case> cases = {
        {"plain Yes/No", [](Interaction &ui) { return ui.confirm(QStringLiteral("Frage")); }, "confirm"},
        {"typed confirmation", [](Interaction &ui) { return ui.confirm(QStringLiteral("Frage"), Q::Confirmation); }, "confirm"},
        {"typed warning", [](Interaction &ui) { return ui.confirm(QStringLiteral("Frage"), Q::Warning); }, "confirm-warning"},
        {"OK/Cancel", [](Interaction &ui) { return ui.confirmOkCancel(QStringLiteral("Frage")); }, "okcancel"},
    };
    // One answer is pushed and the question is asked twice: the first call gets true, the second
    // finds nothing left and gets false. Both are recorded under the same kind, so answering does
    // not affect the record. A plain question and one typed Confirmation share "confirm"; only
    // Warning has its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        ui.pushConfirm(true);
        EXPECT_TRUE(c.ask(ui));
        EXPECT_FALSE(c.ask(ui)) << "an unscripted question answers No or Cancel";
        ASSERT_EQ(ui.shown().size(), 2);
        EXPECT_EQ(ui.shown().at(0).kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(ui.texts(QString::fromLatin1(c.kind)), (QStringList{"Frage", "Frage"}));
    }
}
