/*
 * Cuts a text to its column's length in the query's update table; an unknown column or length
 * leaves it whole.
 */
#include "MailTextFit.h"

QString FitToColumn(kelmirad::RecordSet &query, const QString &column, const QString &text)
{
    const kelmirad::TableInfo &table = query.database().tableInfo(query.updateTable());
    const int index = table.indexOf(column);
    const int width = index < 0 ? 0 : table.columns[index].length;
    return width > 0 && text.size() > width ? text.left(width) : text;
}
