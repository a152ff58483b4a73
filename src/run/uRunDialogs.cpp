#include "uRunDialogs.h"

#include "CentralVar.h"
#include "Interaction.h"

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

void SetRunDialogs(IRunDialogs *dialogs)
{
    current = dialogs;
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
