#pragma once

#include "Interaction.h"

#include <QList>
#include <QVariant>
#include <deque>

namespace kelmirad {

// An interaction without a user: answers come from a script that a test fills beforehand,
// everything shown is recorded. An unscripted question gets its safe default (No, Cancel,
// no file, no password), so a forgotten answer never does something the user did not ask for.
class ScriptedInteraction : public Interaction {
public:
    struct Shown {
        // "information", "warning", "error", "confirm" (Yes/No), "confirm-warning" (Yes/No shown as a
        // warning), "okcancel", "ask", "file", "password", ...
        QString kind;
        QString text;
    };

    // Answers are taken in order by whatever asks next.
    void pushAnswer(const QVariant &answer) { m_answers.push_back(answer); }
    void pushConfirm(bool yes) { pushAnswer(yes); }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QStringList texts(const QString &kind) const;
    bool hasShown(const QString &text) const;
    void clear() { m_shown.clear(); m_answers.clear(); }
    int pendingAnswers() const { return int(m_answers.size()); }
    // Progress windows opened so far, and whether the next ones report a cancel.
    int progressCount() const { return m_progressCount; }
    void setCancelProgress(bool cancel) { m_cancelProgress = cancel; }

    void showMessage(MessageType type, const QString &text) override;
    using Interaction::confirm;
    bool confirm(const QString &text, QuestionType type) override;
    bool confirmOkCancel(const QString &text) override;
    Answer ask(const QString &text) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;
    std::optional<QString> askPassword(const QString &caption, const QString &prompt) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial) override;
    int chooseItem(const QString &caption, const QStringList &items, int current) override;
    std::optional<bool> askOption(const QString &caption, const QString &text, const QString &option, bool checked) override;
    std::unique_ptr<Progress> startProgress(const QString &caption, int maximum) override;
    // Recorded as kind "help" with the file.
    void showHelpPage(const QString &file) override;

private:
    std::optional<QVariant> takeAnswer();

    std::deque<QVariant> m_answers;
    QList<Shown> m_shown;
    int m_progressCount = 0;
    bool m_cancelProgress = false;
};

} // namespace kelmirad
