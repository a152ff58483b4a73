/*
 * Routes the run's mail steps and the adviser import to program-wide objects, and gives an empty
 * text or a failure code while the object needed does not exist.
 */
#include "uRunMail.h"

#include "Interaction.h"
#include "clsBeraterImport.h"
#include "clsEMailUser.h"
#include "clsMailModul.h"
#include "frmSupportMail.h"
#include "uSupportMail.h"

QString TRunMail::SenderAddress(const QString &user)
{
    return cEMailUser ? cEMailUser->getMailAdress(user) : QString();
}

int TRunMail::ImportNow()
{
    return cBeraterImport ? cBeraterImport->ImportNow(m_memo) : -1;
}

int TRunMail::SendClosingMail(const QString &recipient, const QString &subject, const QStringList &body)
{
    if (!cMailModul || cMailModul->AddRecipient(recipient) != 1)
        return 0;
    for (const QString &line : body)
        cMailModul->AddBodyLine(line);
    // Three results: 1 for sent, -1 for a failed send, and 0 from above when sending was not even
    // tried.
    return cMailModul->SendMail(subject, 0, 0) == 1 ? 1 : -1;
}

QString TRunMail::ClosingMailError() const
{
    return cMailModul ? cMailModul->LastError() : QString();
}

void TRunMail::SendSupportMail()
{
    QWidget *window = m_window;
    TSupportMail::RunCommand(kelmirad::interaction(), [window] { return TFormSupportMail(window).exec(); });
}
