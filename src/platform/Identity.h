#pragma once

#include <QString>

namespace kelmirad {

// Who is working where: the logged-on user, the computer and its domain. Tests put a fixed
// identity in place of the system's.
class Identity {
public:
    virtual ~Identity() = default;
    virtual QString userName() const = 0;
    virtual QString computerName() const = 0;
    virtual QString domainName() const = 0;
};

// The account of the running process (getpwuid), the host name and the host's DNS domain.
class SystemIdentity : public Identity {
public:
    QString userName() const override;
    QString computerName() const override;
    QString domainName() const override;
};

Identity &identity();
void setIdentity(Identity *identity);

} // namespace kelmirad
