/*
 * Finds the views by scanning the main schema script in the open database's dialect. The order of
 * the script carries the dependencies: Execute creates the views in that order, DropAll removes
 * them in reverse.
 */
#include "DBUpdateProcedureViews.h"

#include "Database.h"
#include "SchemaSource.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Both lists run in script order and share their index.
struct Views {
    QStringList names;
    QStringList creates;
};

Views schemaViews(const kelmirad::Database &db)
{
    // Anchored at the start, so a statement that merely mentions a view is passed over; the
    // captured word is the view's name.
    static const QRegularExpression createView(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString schema = kelmirad::SchemaSource::forDialect(kelmirad::SchemaSource::mainSchema(), db);
    Views views;
    for (const QString &statement : kelmirad::Database::splitScript(schema)) {
        const QRegularExpressionMatch match = createView.match(statement);
        if (!match.hasMatch())
            continue;
        views.names << match.captured(1);
        views.creates << statement;
    }
    return views;
}

} // namespace

TDBUpdateProcedureViews::TDBUpdateProcedureViews(kelmirad::Database &db)
    : m_db(db)
{
    m_name = QStringLiteral("DBUpdateProcedure_Views");
}

void TDBUpdateProcedureViews::Execute()
{
    DropAll(m_db);
    for (const QString &statement : schemaViews(m_db).creates)
        m_db.exec(statement);
    // What was known of the tables predates the new views.
    m_db.invalidate();
}

void TDBUpdateProcedureViews::DropAll(kelmirad::Database &db)
{
    const QStringList names = schemaViews(db).names;
    // Later views read earlier ones: dropped last to first.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        db.exec(QStringLiteral("DROP VIEW IF EXISTS ") + names.at(i));
    db.exec(QStringLiteral("DROP VIEW IF EXISTS ") + kelmirad::SchemaSource::viewsMarker());
    db.invalidate();
}
