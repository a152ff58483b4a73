/*
 * Decides whether a mail address may be used as a target. CheckAddress leads: it lets empty and
 * internal addresses pass, then tests the format, then the domain, and puts a German message for
 * the user into its parameter at the first failure.
 */
#include "uMailUtilities.h"

#include "CentralVar.h"

QString TMailUtilities::GetMailAdressPart_Name(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at < 0 ? QString() : address.left(at);
}

QString TMailUtilities::GetMailAdressPart_Server(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at < 0 ? QString() : address.mid(at + 1);
}

bool TMailUtilities::CheckAllowdCharacters(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool TMailUtilities::IsMailAdressValid(const QString &address)
{
    // Without this test both parts would come back empty.
    if (!address.contains(QLatin1Char('@')))
        return false;
    const QString name = GetMailAdressPart_Name(address);
    const QString server = GetMailAdressPart_Server(address);
    if (name.isEmpty() || server.size() < 5)
        return false;
    // At least two characters after the server part's first dot.
    const qsizetype dot = server.indexOf(QLatin1Char('.'));
    // "ab.de" just passes, with its dot at 2 and 3 not above 3; "abc.d" fails, with 4 above 3.
    if (dot < 0 || dot + 1 > server.size() - 2)
        return false;
    // A second "@" ends up in the server part and is refused here.
    return CheckAllowdCharacters(name) && CheckAllowdCharacters(server);
}

bool TMailUtilities::IsInternalMailAdress(const QString &address)
{
    // An address counts as internal when it has some text but no "@".
    return !address.trimmed().isEmpty() && !address.contains(QLatin1Char('@'));
}

bool TMailUtilities::DoesMailAdressMatchAllowdDomains(const QString &address, const QStringList &domains)
{
    const QString server = GetMailAdressPart_Server(address);
    // The support address's own domain is always allowed.
    if (server.compare(GetMailAdressPart_Server(CentralVar().SupportMail), Qt::CaseInsensitive) == 0)
        return true;
    // An address without a server part must stop here, or a blank entry in the list would match
    // it.
    if (server.isEmpty() || domains.isEmpty())
        return false;
    // Domains are typed by hand; blanks around one must not make it useless.
    for (const QString &domain : domains)
        if (server.trimmed().compare(domain.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TMailUtilities::CheckAddress(const QString &address, const QStringList &allowedDomains, QString &message)
{
    message.clear();
    // These two cases come first because the format test would refuse them for lacking an "@".
    if (address.trimmed().isEmpty() || IsInternalMailAdress(address))
        return true;
    if (!IsMailAdressValid(address)) {
        message = QStringLiteral("Das Format der E-Mail Adresse ist ungültig!");
        return false;
    }
    if (!DoesMailAdressMatchAllowdDomains(address, allowedDomains)) {
        message = QStringLiteral("Die Zieldomäne der E-Mail Adresse ist nicht als zugelassene Domain hinterlegt.");
        return false;
    }
    return true;
}
