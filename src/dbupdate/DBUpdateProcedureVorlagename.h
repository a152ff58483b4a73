#pragma once

#include "DBUpdateProcedure.h"

namespace kelmirad {
class Database;
}

// Makes the template names unique, so that the unique index on them can be made: of each name
// the template with the lowest number keeps it, the others get their number added
// ("Brief (7)"). Each renaming is written to the log.
class TDBUpdateProcedureVorlagename : public TDBUpdateProcedure {
public:
    explicit TDBUpdateProcedureVorlagename(kelmirad::Database &db);
    void Execute() override;

private:
    kelmirad::Database &m_db;
};
