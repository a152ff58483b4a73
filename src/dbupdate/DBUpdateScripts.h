#pragma once

#include "DBUpdateProcedure.h"

#include <QString>
#include <memory>
#include <vector>

namespace kelmirad {
class Database;
}

// The update procedures a script section may call.
class TDBUpdateScripts {
public:
    explicit TDBUpdateScripts(kelmirad::Database &db);
    // The first procedure of that name, compared case-insensitively; nullptr when none has it.
    IDBUpdateProcedure *GetProcedureByName(const QString &name) const;

private:
    std::vector<std::unique_ptr<IDBUpdateProcedure>> m_scriptList;
};
