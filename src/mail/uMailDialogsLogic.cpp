/*
 * Checks mail domains, adviser addresses and target choices for small dialogs, and passes a
 * prepared mail to the desktop's mail program. The checks return their findings as text or report
 * them through the given Interaction, so no window is needed. SendEMail picks its fields out of
 * name=value lines, builds one xdg-email command line from them and starts it through the shell.
 */
#include "uMailDialogsLogic.h"

#include "Interaction.h"
#include "Shell.h"
#include "clsBerater.h"
#include "clsIni.h"
#include "tools.h"
#include "uBeraterHelper.h"

QString TMailDialogsLogic::DomainError(const QString &domain)
{
    if (!domain.contains(QLatin1Char('.')))
        return QStringLiteral("Ungültiger Domänenname. Mindestens ein Punkt muss enthalten sein.");
    if (domain.contains(QLatin1Char('@')))
        return QStringLiteral("Ungültiger Domänenname. Es darf kein Klammeraffe enthalten sein.");
    return {};
}

QStringList TMailDialogsLogic::MissingAdviserAddresses(TBerater &berater)
{
    // Without SBIni both switches are off, and every adviser is then listed with the text that no
    // address is chosen.
    const bool use1 = SBIni && SBIni->xMailModulSettings.xSendEMail1->ReadBoole();
    const bool use2 = SBIni && SBIni->xMailModulSettings.xSendEMail2->ReadBoole();
    const TBeraterHelper helper;
    QStringList lines;
    berater.Requery();
    int gst = 0;
    int sc = 0;
    int bp = 0;
    QString name;
    QString vorname;
    for (int r = berater.GetFirstberater(gst, sc, bp, name, vorname); r == 1; r = berater.GetNextberater(gst, sc, bp, name, vorname)) {
        QString stored1;
        QString stored2;
        // The three parts form one number with two digits each for sc and bp: 12, 3 and 4 give
        // 120304.
        berater.GetBeraterEMail(gst * 10000 + sc * 100 + bp, stored1, stored2);
        // An address that is switched off is treated as empty, so a stored but unused address
        // cannot make up for a missing one.
        const QString address1 = use1 ? stored1.trimmed() : QString();
        const QString address2 = use2 ? stored2.trimmed() : QString();
        QString messages;
        // One address is enough: with both switches on, an adviser who has only the second is not
        // reported as missing the first.
        if (address1.isEmpty() && address2.isEmpty()) {
            if (use1 && use2)
                messages = QStringLiteral("E-Mail Adresse 1 und 2 fehlen");
            else if (use1)
                messages = QStringLiteral("E-Mail Adresse 1 fehlt");
            else if (use2)
                messages = QStringLiteral("E-Mail Adresse 2 fehlt");
            else
                messages = QStringLiteral("nicht definiert, welche E-Mail Adresse verwendet werden soll");
        }
        QString message;
        if (!helper.CheckEMailAdress(address1, message))
            messages += QStringLiteral(" E-Mail 1 (") + address1 + QStringLiteral("): ") + message;
        if (!helper.CheckEMailAdress(address2, message))
            messages += QStringLiteral(" E-Mail 2 (") + address2 + QStringLiteral("): ") + message;
        // Every part added by the address checks begins with a blank; the trim removes it when
        // such a part comes first.
        if (!messages.isEmpty())
            lines << BuildBeraterKey(gst, sc, bp) + QLatin1Char(' ') + name.trimmed() + QLatin1Char(' ') + vorname.trimmed() + QStringLiteral(": ")
                         + messages.trimmed();
    }
    return lines;
}

bool TMailDialogsLogic::ValidateTargets(bool sendTo1, bool sendTo2, kelmirad::Interaction &ui)
{
    // The message appears only when neither is chosen; both together are allowed.
    if (sendTo1 || sendTo2)
        return true;
    ui.information(QStringLiteral("Für den Mailversand muss mind. eine Zieladresse ausgewählt werden."));
    return false;
}

namespace {

// One argument as the shell's command splitting reads it back unchanged.
QString quoted(const QString &value)
{
    QString inner = value;
    // Inside a quoted argument three quotes in a row stand for one literal quote: say "hi" becomes
    // "say """hi"""", where the last quote closes the argument.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString valueOf(const QStringList &values, const QString &name, bool &present)
{
    // The equals sign belongs to the prefix, so "attachment1" does not match a line
    // "attachment10=...". The first matching line wins, and "subject=a=b" yields "a=b".
    const QString prefix = name + QLatin1Char('=');
    for (const QString &line : values) {
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            // Tells an empty value from a missing line: "body=" is present with an empty text, and
            // SendEMail still passes the option on.
            present = true;
            return line.mid(prefix.size());
        }
    }
    present = false;
    return {};
}

} // namespace

int SendEMail(const QStringList &values, kelmirad::Interaction &ui)
{
    QStringList arguments;
    bool present = false;
    const QString subject = valueOf(values, QStringLiteral("subject"), present);
    if (present)
        arguments << QStringLiteral("--subject") << quoted(subject);
    const QString body = valueOf(values, QStringLiteral("body"), present);
    if (present)
        arguments << QStringLiteral("--body") << quoted(body);
    // Counts up from 0 until a number is missing: with attachment0, attachment1 and attachment3
    // only the first two are passed.
    for (int i = 0;; ++i) {
        const QString file = valueOf(values, QStringLiteral("attachment%1").arg(i), present);
        if (!present)
            break;
        arguments << QStringLiteral("--attach") << quoted(file);
    }
    // The recipient has no option name of its own and goes last, behind all options.
    const QString to = valueOf(values, QStringLiteral("to"), present);
    if (present)
        arguments << quoted(to);
    // The shell takes the arguments as one string, which is why each value was quoted before the
    // join.
    const int result = kelmirad::shell().execute(kelmirad::Shell::Operation::Open, QStringLiteral("xdg-email"), arguments.join(QLatin1Char(' ')), QString());
    if (result == kelmirad::Shell::Done)
        return 0;
    ui.error(QStringLiteral("Error while trying to send email"));
    return result;
}
