#include "uWindowTargets.h"

#include "Interaction.h"
#include "frmEMailLog.h"
#include "frmInfo.h"
#include "frmSupportMail.h"
#include "frmSysInfo.h"
#include "uCommandTargets.h"

void FillCommandTargets(TCommandTargets &targets, QWidget *parent)
{
    targets.set(TCommandTarget::Info, [parent](int) { TFormInfo(parent).MyShowModal(); });
    targets.set(TCommandTarget::SystemInfo, [parent](int) { TFormSysInfo(parent).exec(); });
    targets.set(TCommandTarget::MailProtokoll, [parent](int) { TFormEMailLog(parent).exec(); });
    targets.set(TCommandTarget::SupportMail, [parent](int) {
        TSupportMail::RunCommand(kelmirad::interaction(), [parent] { return TFormSupportMail(parent).exec(); });
    });
}
