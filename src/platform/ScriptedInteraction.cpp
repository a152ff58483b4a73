/*
 * Plays the user's part from a script. Each question first appends its kind and text to m_shown
 * and then takes the front entry of m_answers, so the script must follow the order in which the
 * program asks. Nothing checks that an answer was meant for the question that takes it; it is
 * converted to the type needed. Messages, help pages and progress windows are recorded too, but
 * use up no answer.
 */
#include "ScriptedInteraction.h"

namespace kelmirad {

namespace {

// Ignores its range, value and text. The cancel state is fixed when the object is made, so a loop
// that asks wasCancelled() gets the same reply from its first step on.
class ScriptedProgress : public Progress {
public:
    explicit ScriptedProgress(bool cancelled) : m_cancelled(cancelled) {}
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setText(const QString &) override {}
    bool wasCancelled() const override { return m_cancelled; }

private:
    bool m_cancelled;
};

} // namespace

QStringList ScriptedInteraction::texts() const
{
    QStringList result;
    for (const Shown &s : m_shown)
        result << s.text;
    return result;
}

// The kind must match exactly: "confirm" does not include entries recorded as "confirm-warning".
QStringList ScriptedInteraction::texts(const QString &kind) const
{
    QStringList result;
    for (const Shown &s : m_shown)
        if (s.kind == kind)
            result << s.text;
    return result;
}

// Compares the whole text with regard to case; a part of a message is not found.
bool ScriptedInteraction::hasShown(const QString &text) const
{
    for (const Shown &s : m_shown)
        if (s.text == text)
            return true;
    return false;
}

// An empty optional means that the script has run out. A scripted QVariant() is still an answer,
// and each caller decides what it stands for.
std::optional<QVariant> ScriptedInteraction::takeAnswer()
{
    if (m_answers.empty())
        return std::nullopt;
    QVariant answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedInteraction::showMessage(MessageType type, const QString &text)
{
    // Indexed by the value of MessageType, so the order here must follow the order of that enum.
    static const char *const kinds[] = {"information", "warning", "error"};
    m_shown.append({QString::fromLatin1(kinds[int(type)]), text});
}

bool ScriptedInteraction::confirm(const QString &text, QuestionType type)
{
    m_shown.append({type == QuestionType::Warning ? QStringLiteral("confirm-warning") : QStringLiteral("confirm"), text});
    const auto answer = takeAnswer();
    // The answer goes through QVariant::toBool(): 0 and the text "false" count as No, 1 as Yes.
    return answer && answer->toBool();
}

bool ScriptedInteraction::confirmOkCancel(const QString &text)
{
    m_shown.append({QStringLiteral("okcancel"), text});
    const auto answer = takeAnswer();
    return answer && answer->toBool();
}

Interaction::Answer ScriptedInteraction::ask(const QString &text)
{
    m_shown.append({QStringLiteral("ask"), text});
    const auto answer = takeAnswer();
    if (!answer)
        return Answer::Cancel;
    // A plain bool can say only Yes or No. To script another choice, push the integer value of an
    // Answer: it is cast back without a range check.
    if (answer->typeId() == QMetaType::Bool)
        return answer->toBool() ? Answer::Yes : Answer::No;
    return static_cast<Answer>(answer->toInt());
}

QString ScriptedInteraction::chooseOpenFile(const QString &caption, const QString &, const QString &)
{
    m_shown.append({QStringLiteral("file"), caption});
    // With no answer left, or with a scripted QVariant(), the result is an empty string, as if no
    // file had been chosen.
    return takeAnswer().value_or(QVariant()).toString();
}

QString ScriptedInteraction::chooseSaveFile(const QString &caption, const QString &, const QString &)
{
    m_shown.append({QStringLiteral("file"), caption});
    return takeAnswer().value_or(QVariant()).toString();
}

QString ScriptedInteraction::chooseFolder(const QString &caption, const QString &)
{
    m_shown.append({QStringLiteral("folder"), caption});
    return takeAnswer().value_or(QVariant()).toString();
}

std::optional<QString> ScriptedInteraction::askPassword(const QString &, const QString &prompt)
{
    m_shown.append({QStringLiteral("password"), prompt});
    const auto answer = takeAnswer();
    // A scripted QVariant() plays a cancelled dialog, while an empty string is returned as a
    // password that was entered empty.
    if (!answer || answer->isNull())
        return std::nullopt;
    return answer->toString();
}

std::optional<QString> ScriptedInteraction::askText(const QString &, const QString &prompt, const QString &)
{
    m_shown.append({QStringLiteral("text"), prompt});
    const auto answer = takeAnswer();
    // The initial text is not used: with no answer the result is nullopt, not the text the dialog
    // would have started with.
    if (!answer || answer->isNull())
        return std::nullopt;
    return answer->toString();
}

int ScriptedInteraction::chooseItem(const QString &caption, const QStringList &, int)
{
    m_shown.append({QStringLiteral("choose"), caption});
    const auto answer = takeAnswer();
    // The index is not checked against the items. -1 stands for no choice; the first item needs a
    // scripted 0.
    return answer ? answer->toInt() : -1;
}

std::optional<bool> ScriptedInteraction::askOption(const QString &caption, const QString &, const QString &, bool)
{
    m_shown.append({QStringLiteral("option"), caption});
    const auto answer = takeAnswer();
    // False is a real answer here, with the option switched off; only a script that has run out
    // gives nullopt.
    if (!answer)
        return std::nullopt;
    return answer->toBool();
}

std::unique_ptr<Progress> ScriptedInteraction::startProgress(const QString &caption, int)
{
    m_shown.append({QStringLiteral("progress"), caption});
    // clear() leaves this count alone, so it covers the whole life of the object.
    ++m_progressCount;
    // The flag is copied: setCancelProgress() affects later windows, not one already started.
    return std::make_unique<ScriptedProgress>(m_cancelProgress);
}

void ScriptedInteraction::showHelpPage(const QString &file)
{
    m_shown.append({QStringLiteral("help"), file});
}

} // namespace kelmirad
