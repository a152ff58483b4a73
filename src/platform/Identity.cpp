/*
 * Asks the C library and Qt for user, host and domain, with a fallback where a source yields
 * nothing; identity() prefers an installed object.
 */
#include "Identity.h"

#include <QHostInfo>
#include <pwd.h>
#include <unistd.h>

namespace kelmirad {

namespace {
Identity *current = nullptr;
}

QString SystemIdentity::userName() const
{
    if (const passwd *pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString SystemIdentity::computerName() const
{
    // One byte is held back below, so the zeroed buffer stays terminated.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    // The short name, as the computer name of a Windows workstation is.
    return QString::fromLocal8Bit(name).section(QLatin1Char('.'), 0, 0);
}

QString SystemIdentity::domainName() const
{
    const QString domain = QHostInfo::localDomainName();
    if (!domain.isEmpty())
        return domain;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) == 0) {
        const QString host = QString::fromLocal8Bit(name);
        // "pc7.firma.lan" gives "firma.lan"; a name without a dot falls through to the computer
        // name.
        if (host.contains(QLatin1Char('.')))
            return host.section(QLatin1Char('.'), 1);
    }
    return computerName();
}

Identity &identity()
{
    static SystemIdentity system;
    return current ? *current : system;
}

void setIdentity(Identity *identity)
{
    // Not owned: the object must outlive its use.
    current = identity;
}

} // namespace kelmirad
