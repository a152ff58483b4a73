#pragma once

#include "Interaction.h"

class QWidget;

namespace kelmirad {

// The interaction with a user at the screen: modal message boxes, file dialogs, input dialogs
// and a progress dialog, all parented to the main window.
class WidgetInteraction : public Interaction {
public:
    explicit WidgetInteraction(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void showMessage(MessageType type, const QString &text) override;
    using Interaction::confirm;
    bool confirm(const QString &text, QuestionType type) override;
    bool confirmOkCancel(const QString &text) override;
    Answer ask(const QString &text) override;
    QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;
    std::optional<QString> askPassword(const QString &caption, const QString &prompt) override;
    std::optional<QString> askPresetPassword(const QString &caption, const QString &prompt, const QString &initial) override;
    void showDebug(const QString &text) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial) override;
    int chooseItem(const QString &caption, const QStringList &items, int current) override;
    std::optional<bool> askOption(const QString &caption, const QString &text, const QString &option, bool checked) override;
    std::unique_ptr<Progress> startProgress(const QString &caption, int maximum) override;
    // A window of its own beside the main window; it goes when closed.
    void showHelpPage(const QString &file) override;

private:
    QWidget *m_parent;
};

} // namespace kelmirad
