/*
 * Makes the printed designation in two steps: ExtractReplaceCommands cuts the commands out of the
 * alternative text, then BuildUnterlageBezeichnung fills "@@" in the rest and applies the commands
 * one after another, so that a later one also sees what an earlier one put in.
 */
#include "uUnterlageTextReplace.h"

namespace {

const QString Keyword = QStringLiteral("ERSETZE");

} // namespace

QString TUnterlageTextReplace::ExtractReplaceCommands(const QString &text, kelmirad::IWGListPtr<TReplaceCmd> &commands)
{
    commands = kelmirad::TWGList<TReplaceCmd>::Create();
    QString rest = text;
    qsizetype start = 0;
    // Searched without regard to case in the text itself: an upper-case copy can differ in
    // length ("ß" becomes "SS") and would shift the positions.
    for (qsizetype p = rest.indexOf(Keyword, start, Qt::CaseInsensitive); p >= 0; p = rest.indexOf(Keyword, start, Qt::CaseInsensitive)) {
        const QString s = rest.mid(p);
        const qsizetype q = s.indexOf(QLatin1Char('"'));
        const qsizetype a = s.indexOf(QStringLiteral("\";\""));
        const qsizetype b = s.indexOf(QStringLiteral("\")"));
        // For ERSETZE("a";"b") q is 8, a is 10 and b is 14, which gives "a" and "b" and removes 16
        // characters. An empty replacement passes, as b is then 13 and a + 2 is 12.
        if (q < 0 || a < 0 || q >= a || b < 0 || a + 2 >= b) {
            start = p + Keyword.size();
            continue;
        }
        commands->Add(TReplaceCmd::CreateNew(s.mid(q + 1, a - q - 1), s.mid(a + 3, b - a - 3)));
        rest.remove(p, b + 2);
    }
    return rest.trimmed();
}

QString TUnterlageTextReplace::BuildUnterlageBezeichnung(const QString &ownDesignation, const QString &alternative)
{
    kelmirad::IWGListPtr<TReplaceCmd> commands;
    const QString remaining = ExtractReplaceCommands(alternative.trimmed(), commands);
    QString result = remaining.isEmpty() ? ownDesignation : QString(remaining).replace(QStringLiteral("@@"), ownDesignation, Qt::CaseInsensitive);
    for (const TReplaceCmd &command : commands->GetList())
        if (!command.SeachString.isEmpty())
            result.replace(command.SeachString, command.ReplaceString, Qt::CaseInsensitive);
    return result;
}
