/*
 * Builds one object of each update procedure for the given database and looks them up by the name
 * each reports. The list owns them: a returned pointer is valid as long as this object lives, and
 * the caller must not delete it.
 */
#include "DBUpdateScripts.h"

#include "DBUpdateProcedure130620.h"
#include "DBUpdateProcedureFeld.h"
#include "DBUpdateProcedureStichtag.h"
#include "DBUpdateProcedureViews.h"
#include "DBUpdateProcedureVorlagename.h"

TDBUpdateScripts::TDBUpdateScripts(kelmirad::Database &db)
{
    m_scriptList.push_back(std::make_unique<TDBUpdateProcedure_130620>(db));
    m_scriptList.push_back(std::make_unique<TDBUpdateProcedureViews>(db));
    m_scriptList.push_back(std::make_unique<TDBUpdateProcedureStichtag>(db));
    m_scriptList.push_back(std::make_unique<TDBUpdateProcedureFeld>(db));
    m_scriptList.push_back(std::make_unique<TDBUpdateProcedureVorlagename>(db));
}

IDBUpdateProcedure *TDBUpdateScripts::GetProcedureByName(const QString &name) const
{
    for (const auto &procedure : m_scriptList) {
        if (procedure->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return procedure.get();
    }
    return nullptr;
}
