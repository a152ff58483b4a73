#pragma once

#include "uDCTypes.h"

#include <QString>
#include <QStringList>
#include <array>

namespace kelmirad {
class Database;
}

// The grouping levels of the open profile.
struct TDCStatus {
    int DCcnGroup = 0;
    std::array<TDCGroup, 4> DCGroup{};
};

// The data-center profiles: named sets of grouping levels, filters and sort orders in the tables
// DCProfilKopf (one row per profile) and DCProfilPos (thirty value rows per profile). Opening a
// profile fills DCStatus and the program-wide FilterRec and SortRec. Failures are reported with
// severity 90 and unit 27.
class TclsDCProfil {
public:
    static constexpr int ValueRows = 30;
    static const QString Standard;

    explicit TclsDCProfil(kelmirad::Database &db);

    // The number of the profile with that name (case ignored), 0 when there is none, -1 on failure.
    int FindProfil(const QString &name);
    // 1, or -1 when neither the profile nor "Standard" exists (after a message) or on failure.
    int Open(const QString &name);
    // 1 stored, 0 when the user would not overwrite, -1 when the profile could not be looked up.
    // Head and values are stored in one unit of work; a database failure throws DatabaseError
    // and leaves the stored profile as it was.
    int Save(const QString &name, bool quiet);
    // 1, or -1 for an unknown profile, profile 1 or a failure.
    int Delete(const QString &name);
    void ListProfiles(QStringList &names);
    // Writes profile "Standard" with the levels run, adviser, template, recipient when it or its
    // values are missing: 1 when written, 0 when it was complete, -1 on failure.
    int EnsureStandard();
    // Sets the data center to the state a database update leaves it in (two levels of run,
    // adviser, recipient, customer; no filter; runs newest first) and saves it as profile
    // "Standard" without asking: the result of Save. The state stays set.
    int ResetToStandard();

    TDCStatus DCStatus;

private:
    kelmirad::Database &m_db;
};

extern TclsDCProfil *cDCProfil;
