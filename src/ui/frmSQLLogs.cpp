/*
 * Lists the files that m_logic supplies and passes the row to open back to it, so the rows must
 * keep the order of Files(). MyShowModal refreshes the list before the dialog appears.
 */
#include "frmSQLLogs.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormSQLLogs::TFormSQLLogs(QWidget *parent) : TModalDialog(parent, QStringLiteral("SQL-Logs anzeigen"))
{
    setObjectName(QStringLiteral("FormSQLLogs"));
    SetHelpContext(53600);
    lbFiles = new QListWidget(this);
    Contents()->addWidget(lbFiles, 1);
    // Removes the buttons of the base dialog, since this one has nothing to confirm.
    Buttons()->clear();
    BtnOpen = Buttons()->addButton(QStringLiteral("Öffnen"), QDialogButtonBox::ActionRole);
    Buttons()->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(BtnOpen, &QPushButton::clicked, this, &TFormSQLLogs::DoOpen);
    connect(lbFiles, &QListWidget::itemDoubleClicked, this, &TFormSQLLogs::lbFilesDblClick);
    resize(480, 400);
}

void TFormSQLLogs::Formularstart()
{
    m_logic.Formularstart();
    lbFiles->clear();
    lbFiles->addItems(m_logic.Files());
    // Preselects the first entry so that opening works at once; an empty list disables the button
    // instead.
    if (lbFiles->count() > 0)
        lbFiles->setCurrentRow(0);
    BtnOpen->setEnabled(lbFiles->count() > 0);
}

int TFormSQLLogs::MyShowModal()
{
    Formularstart();
    return exec();
}

void TFormSQLLogs::DoOpen()
{
    m_logic.DoOpen(lbFiles->currentRow());
}

void TFormSQLLogs::lbFilesDblClick()
{
    DoOpen();
}
