#pragma once

#include "DBUpdateProcedure.h"

namespace kelmirad {
class Database;
}

// Gives an updated database the placeholder catalogue a new database is created with: the names
// it lacks are added, those it has (in any spelling) stay as they are.
class TDBUpdateProcedureFeld : public TDBUpdateProcedure {
public:
    explicit TDBUpdateProcedureFeld(kelmirad::Database &db);
    void Execute() override;

private:
    kelmirad::Database &m_db;
};
