#include "uBeraterHelper.h"

#include "CentralVar.h"
#include "clsIni.h"
#include "clsIniBase.h"

namespace {

QString namePart(const QString &address)
{
    const int at = address.indexOf(QLatin1Char('@'));
    return at < 0 ? QString() : address.left(at);
}

QString serverPart(const QString &address)
{
    const int at = address.indexOf(QLatin1Char('@'));
    return at < 0 ? QString() : address.mid(at + 1);
}

// Letters A-Z and a-z, digits, "-", "." and "_" only; no blank, no umlaut, no second "@".
bool allowedCharacters(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool isMailAdressValid(const QString &address)
{
    if (!address.contains(QLatin1Char('@')))
        return false;
    const QString name = namePart(address);
    const QString server = serverPart(address);
    if (name.isEmpty() || server.size() < 5)
        return false;
    // At least two characters after the server part's first dot.
    const int dot = server.indexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 > server.size() - 2)
        return false;
    return allowedCharacters(name) && allowedCharacters(server);
}

bool isInternalMailAdress(const QString &address)
{
    return !address.trimmed().isEmpty() && !address.contains(QLatin1Char('@'));
}

bool matchesAllowedDomains(const QString &address, const QStringList &domains)
{
    const QString server = serverPart(address);
    // The support address's own domain is always allowed.
    if (server.compare(serverPart(CentralVar().SupportMail), Qt::CaseInsensitive) == 0)
        return true;
    if (server.isEmpty() || domains.isEmpty())
        return false;
    for (const QString &domain : domains)
        if (server.compare(domain, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList allowedDomains()
{
    return SBIni ? SBIni->xMailSettings.xTargetDomains->xValMemo : QStringList();
}

} // namespace

bool TBeraterHelper::CheckEMailAdress(const QString &address, QString &message) const
{
    message.clear();
    if (address.trimmed().isEmpty() || isInternalMailAdress(address))
        return true;
    if (!isMailAdressValid(address)) {
        message = QStringLiteral("Das Format der E-Mail Adresse ist ungültig!");
        return false;
    }
    if (!matchesAllowedDomains(address, allowedDomains())) {
        message = QStringLiteral("Die Zieldomäne der E-Mail Adresse ist nicht als zugelassene Domain hinterlegt.");
        return false;
    }
    return true;
}

bool TBeraterHelper::CheckHasOnEMail(const QString &address1, const QString &address2)
{
    return !address1.trimmed().isEmpty() || !address2.trimmed().isEmpty();
}
