/*
 * Runs the adviser mail dialogs modally over m_parent and writes lines to a memo, if there is one.
 */
#include "uBeraterMailWindow.h"

#include "frmEMailLog.h"
#include "frmSendMail.h"

#include <QPlainTextEdit>

bool TBeraterMailWindow::ShowMailVersandDialog(const TMailInitInfo &init, TMailSendInfo &send)
{
    Tfrm_SendMail dialog(m_parent);
    dialog.Init(init);
    // On cancel, send stays untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.GetResult(send);
    return true;
}

void TBeraterMailWindow::ShowMailProtokoll()
{
    TFormEMailLog(m_parent).exec();
}

void TBeraterMailWindow::ShowMemo(const QStringList &lines)
{
    if (!m_memo)
        return;
    m_memo->clear();
    for (const QString &line : lines)
        m_memo->appendPlainText(line);
}
