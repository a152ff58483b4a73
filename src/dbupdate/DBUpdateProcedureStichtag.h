#pragma once

#include "DBUpdateProcedure.h"

namespace kelmirad {
class Database;
}

// Fills the key date of every paper row from its key-date text, as writing a paper row does: the
// date the text names, else 1899-12-30. Reading a date text differs between the backends.
class TDBUpdateProcedureStichtag : public TDBUpdateProcedure {
public:
    explicit TDBUpdateProcedureStichtag(kelmirad::Database &db);
    void Execute() override;

private:
    kelmirad::Database &m_db;
};
