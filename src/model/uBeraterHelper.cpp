/*
 * Validates advisers' mail addresses by handing them to TMailUtilities together with the
 * configured target domains.
 */
#include "uBeraterHelper.h"

#include "clsIni.h"
#include "clsIniBase.h"
#include "uMailUtilities.h"

bool TBeraterHelper::CheckEMailAdress(const QString &address, QString &message) const
{
    // Without SBIni the check still runs, with an empty list.
    const QStringList domains = SBIni ? SBIni->xMailSettings.xTargetDomains->xValMemo : QStringList();
    return TMailUtilities::CheckAddress(address, domains, message);
}

bool TBeraterHelper::CheckHasOnEMail(const QString &address1, const QString &address2)
{
    return !address1.trimmed().isEmpty() || !address2.trimmed().isEmpty();
}
