#include "uWindowTargets.h"

#include "clsRunDriver.h"
#include "frmInfo.h"
#include "frmMain.h"
#include "frmSysInfo.h"
#include "uCommandTargets.h"

void FillCommandTargets(TCommandTargets &targets, QWidget *parent)
{
    targets.set(TCommandTarget::Info, [parent](int) { TFormInfo(parent).MyShowModal(); });
    targets.set(TCommandTarget::SystemInfo, [parent](int) { TFormSysInfo(parent).exec(); });
    if (auto *form = qobject_cast<TFormMain *>(parent))
        targets.set(TCommandTarget::Datenuebernahme, [form](int) { form->RunDriver().CallBackStartTransfer(); });
}
