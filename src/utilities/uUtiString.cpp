/*
 * Splits text piece by piece and words counts.
 */
#include "uUtiString.h"

namespace kelmirad {

bool TUtiString::GetToken(QString &text, QString &token, const QString &delimiter)
{
    // An empty delimiter counts as not found; indexOf would match it at 0 and the text would never
    // get shorter.
    const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
    if (at >= 0) {
        // With ";", "a;b" gives token "a" and leaves "b".
        token = text.left(at);
        text = text.mid(at + delimiter.size());
        return true;
    }
    token = text;
    text.clear();
    return !token.trimmed().isEmpty();
}

QString TUtiString::Counted(qsizetype count, const QString &one, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

} // namespace kelmirad
