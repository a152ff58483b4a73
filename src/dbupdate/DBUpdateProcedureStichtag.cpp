/*
 * Parses the key-date texts in the program rather than in SQL, so the dates do not depend on the
 * backend; rows with a null text keep their StichtagDate.
 */
#include "DBUpdateProcedureStichtag.h"

#include "Database.h"
#include "DokumentTools.h"

#include <QStringList>

TDBUpdateProcedureStichtag::TDBUpdateProcedureStichtag(kelmirad::Database &db)
    : m_db(db)
{
    m_name = QStringLiteral("DBUpdateProcedure_StichtagDate");
}

void TDBUpdateProcedureStichtag::Execute()
{
    // Read to the end before the first update changes the table.
    QStringList texts;
    QSqlQuery read = m_db.exec(QStringLiteral("SELECT DISTINCT Stichtag FROM DokumentKundeUnterlagen WHERE Stichtag IS NOT NULL"));
    while (read.next())
        texts << read.value(0).toString();
    // Papers share few key dates: one statement per distinct text sets all its rows.
    for (const QString &text : texts)
        m_db.execPrepared(QStringLiteral("UPDATE DokumentKundeUnterlagen SET StichtagDate = ? WHERE Stichtag = ?"), {kelmirad::dokument::keyDateOf(text), text});
}
