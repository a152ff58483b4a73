/*
 * Runs the dialogs modally on the stack; `result` is written only after the user accepts, so a
 * cancelled send dialog leaves the caller's data as it was.
 */
#include "uKundenMailWindows.h"

#include "frmMailDialogs.h"
#include "frmSendKundenMail.h"

bool TKundenMailWindows::SendKundenMailDialog(const TKundenMailInitInfo &init, TKundenMailSendInfo &result)
{
    Tfrm_SendKundenMail dialog(m_parent);
    dialog.Init(init);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.GetResult(result);
    return true;
}

void TKundenMailWindows::ShowValidation(const QString &text)
{
    TFrmEMailValidateLog window(m_parent);
    window.DataToGui(text);
    window.exec();
}
