/*
 * Holds the program's one current dialog set; a built-in set that cancels everything stands in
 * while none is installed. The two printer functions share myExecute.printer1: one reads it for
 * the preselection, the other writes the accepted choice.
 */
#include "uRunDialogs.h"

#include "CentralVar.h"
#include "Interaction.h"
#include "Printers.h"

namespace {

class CancelledDialogs final : public IRunDialogs {
public:
    bool ExecuteTransfer(int, bool) override { return false; }
    QList<int> SelectAktion(const QString &) override { return {}; }
    std::optional<QDate> Datum(const QString &, int) override { return std::nullopt; }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &, QStringList &) override { return 2; }
};

IRunDialogs *current = nullptr;

} // namespace

IRunDialogs &RunDialogs()
{
    static CancelledDialogs fallback;
    return current ? *current : fallback;
}

// The set is not owned: it must stay alive while installed, and nullptr brings the fallback back.
void SetRunDialogs(IRunDialogs *dialogs)
{
    current = dialogs;
}

QString PreselectedPrinter(const QStringList &installed)
{
    // The outer loop ranks printer 1 above the default queue, whatever the order of the installed
    // list.
    for (const QString &wanted : {CentralVar().myExecute.printer1, kelmirad::printers().defaultPrinter()})
        for (const QString &printer : installed)
            if (!wanted.trimmed().isEmpty() && printer.compare(wanted, Qt::CaseInsensitive) == 0)
                return printer;
    return QString();
}

bool AcceptPrinterChoice(const QString &chosen)
{
    if (chosen.trimmed().isEmpty()) {
        kelmirad::interaction().information(QStringLiteral("Für den Ausdruck muss ein gültiger Drucker ausgewählt werden."));
        return false;
    }
    CentralVar().myExecute.printer1 = chosen;
    return true;
}
