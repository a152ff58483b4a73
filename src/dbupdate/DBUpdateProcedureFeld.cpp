/*
 * Hands the work to SchemaSource's shared catalogue routine, under the fixed name that script
 * sections call.
 */
#include "DBUpdateProcedureFeld.h"

#include "SchemaSource.h"

TDBUpdateProcedureFeld::TDBUpdateProcedureFeld(kelmirad::Database &db)
    : m_db(db)
{
    m_name = QStringLiteral("DBUpdateProcedure_Feld");
}

void TDBUpdateProcedureFeld::Execute()
{
    kelmirad::SchemaSource::addPlaceholderCatalogue(m_db);
}
