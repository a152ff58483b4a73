#include "uKundenMailWindows.h"

#include "frmEMailLog.h"
#include "frmMailDialogs.h"
#include "frmSendKundenMail.h"

#include <QPlainTextEdit>

bool TKundenMailWindows::SendKundenMailDialog(const TKundenMailInitInfo &init, TKundenMailSendInfo &result)
{
    Tfrm_SendKundenMail dialog(m_parent);
    dialog.Init(init);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.GetResult(result);
    return true;
}

void TKundenMailWindows::ShowMailProtokoll()
{
    TFormEMailLog(m_parent).exec();
}

void TKundenMailWindows::ShowValidation(const QString &text)
{
    TFrmEMailValidateLog window(m_parent);
    window.DataToGui(text);
    window.exec();
}

void TKundenMailWindows::SetMemo(const QStringList &lines)
{
    if (!m_memo)
        return;
    m_memo->clear();
    for (const QString &line : lines)
        m_memo->appendPlainText(line);
}
