/*
 * Runs the small companion window of a list template edit, leaving the real work on the file to
 * m_logic. Open has to succeed before the window is worth showing, because it starts the edit and
 * supplies the path for the label. The button and the close box both ask m_logic.Close first, and
 * the window ends, with Accepted, only when that returns true.
 */
#include "frmListTemplateEdit.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormListTemplateEdit::TFormListTemplateEdit(TrbListe &list, const QString &listName, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_logic(list)
{
    setObjectName(QStringLiteral("FormListTemplateEdit"));
    setWindowTitle(QStringLiteral("Listenvorlage: ") + listName);
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("Die Vorlage ist in der Textverarbeitung geöffnet. Speichern und schließen Sie sie dort, "
                                           "bevor Sie dieses Fenster schließen."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    LabelFile = new QLabel(this);
    LabelFile->setWordWrap(true);
    // Selectable so that the user can copy the path out of the window.
    LabelFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(LabelFile);
    auto *buttons = new QHBoxLayout;
    ButtonCheck = new QPushButton(QStringLiteral("Prüfen"), this);
    ButtonRestore = new QPushButton(QStringLiteral("Reservekopie"), this);
    ButtonClose = new QPushButton(QStringLiteral("Schließen"), this);
    for (QPushButton *b : {ButtonCheck, ButtonRestore, ButtonClose})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(ButtonCheck, &QPushButton::clicked, this, [this] { m_logic.Check(); });
    connect(ButtonRestore, &QPushButton::clicked, this, [this] { m_logic.Restore(); });
    connect(ButtonClose, &QPushButton::clicked, this, &TFormListTemplateEdit::Finish);
    resize(420, 140);
}

// On false the label stays empty, because the file is asked for only after m_logic.Open has
// succeeded.
bool TFormListTemplateEdit::Open()
{
    if (!m_logic.Open())
        return false;
    LabelFile->setText(QDir::toNativeSeparators(m_logic.File()));
    return true;
}

void TFormListTemplateEdit::Finish()
{
    if (m_logic.Close())
        accept();
}

void TFormListTemplateEdit::closeEvent(QCloseEvent *event)
{
    // The close box is "Schließen".
    if (!m_logic.Close()) {
        // An ignored close event keeps the window visible, so the user can try again after closing
        // the template.
        event->ignore();
        return;
    }
    // Not QDialog's: that would reject, which the window refuses.
    event->accept();
    // Sets the same result that accept gives in Finish, so a caller sees no difference between the
    // two ways out.
    done(QDialog::Accepted);
}

void TFormListTemplateEdit::reject() {}
