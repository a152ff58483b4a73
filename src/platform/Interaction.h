#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kelmirad {

// A long job's progress window: the job sets the range and steps it; the user may ask to stop.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setText(const QString &text) = 0;
    virtual bool wasCancelled() const = 0;
    // Within a long step that has no new value: lets the window redraw and hear the user, where
    // the job's window allows that.
    virtual void keepAlive() {}
};

// Every message box, question, file choice, password prompt and progress window that the
// program's logic needs goes through this interface. The widgets implement it for the user;
// tests put a scripted one in its place and read back the exact texts.
class Interaction {
public:
    enum class MessageType { Information, Warning, Error };
    enum class Answer { Yes, No, Cancel };
    // How a Yes/No question looks: a plain question, or a warning before something that cannot
    // be undone.
    enum class QuestionType { Confirmation, Warning };

    virtual ~Interaction() = default;

    virtual void showMessage(MessageType type, const QString &text) = 0;
    // Yes/No question of the given type; true for Yes.
    virtual bool confirm(const QString &text, QuestionType type) = 0;
    bool confirm(const QString &text) { return confirm(text, QuestionType::Confirmation); }
    // OK/Cancel question; true for OK.
    virtual bool confirmOkCancel(const QString &text) = 0;
    // Yes/No/Cancel question.
    virtual Answer ask(const QString &text) = 0;
    // An empty text means the user cancelled.
    virtual QString chooseOpenFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString chooseSaveFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &caption, const QString &folder) = 0;
    // No value means the user cancelled.
    virtual std::optional<QString> askPassword(const QString &caption, const QString &prompt) = 0;
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial) = 0;
    // A masked prompt that starts with a suggested password.
    virtual std::optional<QString> askPresetPassword(const QString &caption, const QString &prompt, const QString &initial)
    {
        Q_UNUSED(initial);
        return askPassword(caption, prompt);
    }
    // The text of a step in debug mode, shown until the user goes on.
    virtual void showDebug(const QString &text) { information(text); }
    // Index of the chosen entry, or -1 when cancelled.
    virtual int chooseItem(const QString &caption, const QStringList &items, int current) = 0;
    // A text with one check box and OK/Cancel: the box's state at OK, no value when cancelled.
    virtual std::optional<bool> askOption(const QString &caption, const QString &text, const QString &option, bool checked) = 0;
    virtual std::unique_ptr<Progress> startProgress(const QString &caption, int maximum) = 0;
    // An HTML page in a help window of the program itself, for a desktop without a browser.
    virtual void showHelpPage(const QString &file) = 0;

    void information(const QString &text) { showMessage(MessageType::Information, text); }
    void warning(const QString &text) { showMessage(MessageType::Warning, text); }
    void error(const QString &text) { showMessage(MessageType::Error, text); }
};

// The program-wide interaction; the main program installs the widget one, tests a scripted one.
Interaction &interaction();
void setInteraction(Interaction *interaction);

} // namespace kelmirad
