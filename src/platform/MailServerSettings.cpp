/*
 * Turns the kept entries into one checked value, with the port settled first because the kind of
 * TLS depends on it.
 */
#include "MailServerSettings.h"

#include "BaseFolder.h"
#include "uSystemSettingsService.h"

namespace kelmirad {

MailServerSettings MailServerSettings::of(const Entries &entries)
{
    MailServerSettings server;
    server.active = entries.active;
    server.host = entries.host;
    bool ok = false;
    const int port = entries.port.trimmed().toInt(&ok);
    // " 587 " gives 587; "abc", "0" and "70000" give 25.
    server.port = ok && port > 0 && port < 65536 ? port : 25;
    if (entries.useTls)
        server.tls = server.port == 465 ? MailTls::Implicit : MailTls::StartTls;
    server.useAuth = entries.useAuth;
    server.user = entries.user;
    server.password = entries.password;
    // The sender and both time-outs keep their defaults here.
    server.caFile = TSystemSettingsService(baseFolder() + QStringLiteral("Settings.ini")).GetMailCAFile();
    return server;
}

bool MailServerSettings::sends() const
{
    return active && !host.trimmed().isEmpty();
}

} // namespace kelmirad
