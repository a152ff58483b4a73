#include "DBUpdateProcedureViews.h"

#include "Database.h"
#include "SchemaSource.h"

#include <QRegularExpression>
#include <QStringList>

TDBUpdateProcedureViews::TDBUpdateProcedureViews(kelmirad::Database &db)
    : m_db(db)
{
    m_name = QStringLiteral("DBUpdateProcedure_Views");
}

void TDBUpdateProcedureViews::Execute()
{
    static const QRegularExpression createView(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString schema = kelmirad::SchemaSource::forDialect(kelmirad::SchemaSource::mainSchema(), m_db);
    QStringList names;
    QStringList creates;
    for (const QString &statement : kelmirad::Database::splitScript(schema)) {
        const QRegularExpressionMatch match = createView.match(statement);
        if (!match.hasMatch())
            continue;
        names << match.captured(1);
        creates << statement;
    }
    // Later views read earlier ones: dropped last to first, created first to last.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        m_db.exec(QStringLiteral("DROP VIEW IF EXISTS ") + names.at(i));
    for (const QString &statement : creates)
        m_db.exec(statement);
    m_db.invalidate();
}
