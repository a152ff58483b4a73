/*
 * Puts the program's messages, questions, file choices, text inputs and progress on screen as Qt
 * dialogs with m_parent as their parent. The questions and inputs block until the user answers,
 * whereas showHelpPage and startProgress return at once and leave their window to live on. A
 * cancel has its own result depending on the call: false, Answer::Cancel, an empty string, no
 * value or -1.
 */
#include "WidgetInteraction.h"

#include "frmDebug.h"
#include "frmPasswordDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTextBrowser>
#include <QUrl>

namespace kelmirad {

namespace {

const QString Title = QStringLiteral("Kelmirad");

class DialogProgress : public Progress {
public:
    DialogProgress(QWidget *parent, const QString &caption, int maximum)
        : m_dialog(caption, QStringLiteral("Abbrechen"), 0, maximum, parent)
    {
        m_dialog.setWindowTitle(Title);
        // The caller goes on working instead of sitting in exec(), so the modality is what keeps
        // the user from operating the parent window meanwhile.
        m_dialog.setWindowModality(Qt::WindowModal);
        // Work expected to end within half a second shows no dialog at all.
        m_dialog.setMinimumDuration(500);
    }
    void setMaximum(int maximum) override { m_dialog.setMaximum(maximum); }
    void setValue(int value) override
    {
        m_dialog.setValue(value);
        // The caller's work holds the GUI thread, so events are handled here to repaint the dialog
        // and take a click on "Abbrechen". Other event handlers can therefore run inside setValue.
        QApplication::processEvents();
    }
    void setText(const QString &text) override { m_dialog.setLabelText(text); }
    // Cancelling stops nothing by itself: the caller has to poll this and end its work.
    bool wasCancelled() const override { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};

} // namespace

void WidgetInteraction::showMessage(MessageType type, const QString &text)
{
    switch (type) {
    case MessageType::Information: QMessageBox::information(m_parent, Title, text); break;
    case MessageType::Warning: QMessageBox::warning(m_parent, Title, text); break;
    case MessageType::Error: QMessageBox::critical(m_parent, Title, text); break;
    }
}

bool WidgetInteraction::confirm(const QString &text, QuestionType type)
{
    const auto buttons = QMessageBox::Yes | QMessageBox::No;
    // A warning has No as its default button, so pressing Enter at once does not confirm it.
    const auto answer = type == QuestionType::Warning ? QMessageBox::warning(m_parent, Title, text, buttons, QMessageBox::No)
                                                      : QMessageBox::question(m_parent, Title, text, buttons);
    return answer == QMessageBox::Yes;
}

bool WidgetInteraction::confirmOkCancel(const QString &text)
{
    return QMessageBox::question(m_parent, Title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

Interaction::Answer WidgetInteraction::ask(const QString &text)
{
    switch (QMessageBox::question(m_parent, Title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Closing the box by Escape also arrives here, since the box has a Cancel button.
    default: return Answer::Cancel;
    }
}

// A cancelled choice comes back as an empty string, as in the other two choosers.
QString WidgetInteraction::chooseOpenFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
}

QString WidgetInteraction::chooseSaveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, folder, filter);
}

QString WidgetInteraction::chooseFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, folder);
}

std::optional<QString> WidgetInteraction::askPassword(const QString &caption, const QString &prompt)
{
    return askPresetPassword(caption, prompt, QString());
}

std::optional<QString> WidgetInteraction::askPresetPassword(const QString &caption, const QString &prompt, const QString &initial)
{
    TPasswordDlg dialog(m_parent, caption);
    dialog.SetPasswordQueryCaption(prompt);
    dialog.SetPreset(initial);
    // No value means cancelled, which keeps it apart from a password accepted as empty.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetPassword();
}

void WidgetInteraction::showDebug(const QString &text)
{
    TFormDebug(m_parent).ShowModal(text);
}

std::optional<QString> WidgetInteraction::askText(const QString &caption, const QString &prompt, const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    // The flag is needed because a cancelled input and an accepted empty one both give an empty
    // text.
    if (!ok)
        return std::nullopt;
    return text;
}

int WidgetInteraction::chooseItem(const QString &caption, const QStringList &items, int current)
{
    // The row itself is the answer: entries may have the same text.
    QDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    // The dialog owns its child widgets and deletes them when the function ends, so the answer is
    // read before that.
    auto *list = new QListWidget(&dialog);
    list->addItems(items);
    list->setCurrentRow(current);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click selects the row and confirms it in one go.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // This is -1 as well when no row is current, for example with an empty list, so callers see
    // the same result as for a cancel.
    return list->currentRow();
}

// The result has three states: no value for a cancel, otherwise the state of the box. Ticking the
// box and then pressing "Abbrechen" gives no value, not true.
std::optional<bool> WidgetInteraction::askOption(const QString &caption, const QString &text, const QString &option, bool checked)
{
    QDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    auto *label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    auto *box = new QCheckBox(option, &dialog);
    box->setChecked(checked);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(box);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return box->isChecked();
}

// The dialog lives inside the returned object, so the caller must keep that until the work ends;
// destroying it removes the dialog.
std::unique_ptr<Progress> WidgetInteraction::startProgress(const QString &caption, int maximum)
{
    return std::make_unique<DialogProgress>(m_parent, caption, maximum);
}

void WidgetInteraction::showHelpPage(const QString &file)
{
    // Created on the heap because the window stays open after this method returns;
    // WA_DeleteOnClose then frees it, and without that closed help windows would pile up under the
    // parent.
    auto *window = new QDialog(m_parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(Title + QStringLiteral(" - Hilfe"));
    auto *browser = new QTextBrowser(window);
    browser->setSource(QUrl::fromLocalFile(file));
    auto *buttons = new QDialogButtonBox(window);
    buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(browser);
    layout->addWidget(buttons);
    window->resize(800, 600);
    window->show();
}

} // namespace kelmirad
