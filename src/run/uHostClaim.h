#pragma once

#include "Database.h"

#include <QDateTime>
#include <QString>

// The host delivery taken by one run at a time: a row in the host database that every
// workstation sees as soon as it is stored, naming user, workstation, time and the connection
// of the run. A claim whose connection is gone (the program died: the server ended its session,
// or the process named on this computer no longer runs) is taken over, as is one this connection
// could not give back; a claim of a SQLite
// connection of another computer holds until that computer's program has ended its run.
class THostClaim {
public:
    struct Holder {
        QString user;
        QString computer;
        QDateTime since;
    };

    explicit THostClaim(kelmirad::Database &host);
    // Gives the claim back when it was taken.
    ~THostClaim();
    THostClaim(const THostClaim &) = delete;
    THostClaim &operator=(const THostClaim &) = delete;

    // True when the delivery is this run's now; false with the run that holds it. Throws
    // DatabaseError.
    bool Take(const QString &user, const QString &computer, Holder &holder);
    // What the second workstation is told.
    static QString HeldText(const Holder &holder);

private:
    kelmirad::Database &m_host;
    QString m_session;
};
