#include "uWindowTargets.h"

#include "frmInfo.h"
#include "frmSysInfo.h"
#include "uCommandTargets.h"

void FillCommandTargets(TCommandTargets &targets, QWidget *parent)
{
    targets.set(TCommandTarget::Info, [parent](int) { TFormInfo(parent).MyShowModal(); });
    targets.set(TCommandTarget::SystemInfo, [parent](int) { TFormSysInfo(parent).exec(); });
}
