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

    // Drops every view of the program's schema that the database has, and the mark of the views
    // it was given, so that the next start gives it the current ones should no update create them.
    static void DropAll(kelmirad::Database &db);

private:
    kelmirad::Database &m_db;
};
