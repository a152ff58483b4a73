#pragma once

#include <QDialog>

class QDialogButtonBox;
class QVBoxLayout;

// The common look of the small dialogs: contents above a button panel at the bottom right with
// "OK" and "Abbrechen", F1 for the dialog's help. OK runs the dialog's check and keeps it open
// while that fails.
class TModalDialog : public QDialog {
    Q_OBJECT
public:
    explicit TModalDialog(QWidget *parent, const QString &caption);

    void SetHelpContext(int context) { m_helpContext = context; }
    int HelpContext() const { return m_helpContext; }
    void accept() override;

protected:
    // True when the dialog may close with OK.
    virtual bool OnOk() { return true; }
    // Where the dialog puts its controls.
    QVBoxLayout *Contents() const { return m_contents; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

private:
    int m_helpContext = 0;
    QVBoxLayout *m_contents = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
