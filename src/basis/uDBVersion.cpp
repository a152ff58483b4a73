/*
 * Compares versions as text, after replacing a minimum containing "2." by 121201 when the current
 * version has no "2.".
 */
#include "uDBVersion.h"

#include "CentralVar.h"

bool CheckDBMinVersion(const QString &minimum)
{
    const QString current = CentralVar().IniRec.DBVersion;
    QString wanted = minimum;
    if (!current.contains(QLatin1String("2.")) && wanted.contains(QLatin1String("2.")))
        wanted = QStringLiteral("121201");
    return QString::compare(current, wanted, Qt::CaseSensitive) >= 0;
}
