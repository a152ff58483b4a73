/*
 * Builds the frame that derived dialogs fill through Contents(), and routes OK, cancel and the
 * help key to one place each.
 */
#include "uModalDialog.h"

#include "uHelp.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TModalDialog::TModalDialog(QWidget *parent, const QString &caption) : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_contents = new QVBoxLayout;
    layout->addLayout(m_contents, 1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TModalDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] {
        // The default context 0 means the dialog has no help, and the key then does nothing.
        if (m_helpContext > 0)
            THelp::Show(m_helpContext);
    });
}

void TModalDialog::accept()
{
    // Calls of accept() from derived dialogs pass this check too, not just the OK button.
    if (OnOk())
        QDialog::accept();
}
