#pragma once

#include "DBUpdateProcedure.h"

namespace kelmirad {
class Database;
}

// Drops every view of the program's schema and creates it anew from the schema source, in the
// open database's dialect: a view's text differs between the backends, a script line cannot.
class TDBUpdateProcedureViews : public TDBUpdateProcedure {
public:
    explicit TDBUpdateProcedureViews(kelmirad::Database &db);
    void Execute() override;

private:
    kelmirad::Database &m_db;
};
