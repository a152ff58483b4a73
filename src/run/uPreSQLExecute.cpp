/*
 * Runs the pre-SQL rules after an optional question. The dry run fills a log, the installed dialog
 * or the fallback puts it to the user, and a Yes or a silent call leads on to the real run.
 */
#include "uPreSQLExecute.h"

#include "clsPreSQL.h"
#include "uWGCursorStack.h"

namespace {

class InteractionResultDialog : public IPreSQLResultDialog {
public:
    kelmirad::Interaction::Answer AskExecute(const QStringList &log, bool withCancel) override
    {
        Q_UNUSED(withCancel);
        return kelmirad::interaction().ask(log.join(QLatin1Char('\n')));
    }
};

IPreSQLResultDialog *installed = nullptr;

} // namespace

IPreSQLResultDialog &PreSQLResultDialog()
{
    static InteractionResultDialog fallback;
    return installed ? *installed : fallback;
}

void SetPreSQLResultDialog(IPreSQLResultDialog *dialog)
{
    // The pointer is kept without ownership: the dialog must outlive its installation or be
    // replaced by null first.
    installed = dialog;
}

int FuncPreSQLExecute(bool chained, bool silent)
{
    if (!cPreSQL)
        return -1;
    QStringList log;
    cPreSQL->LogRecSQLAll(log);
    if (!silent) {
        switch (PreSQLResultDialog().AskExecute(log, chained)) {
        case kelmirad::Interaction::Answer::Cancel: return -1;
        case kelmirad::Interaction::Answer::No: return 0;
        case kelmirad::Interaction::Answer::Yes: break;
        }
    }
    const kelmirad::TWGBusyCursor busy;
    log.clear();
    // Results other than 1 become -1, because 0 is reserved for the user's No.
    return cPreSQL->ExeRecSQLAll(log) == 1 ? 1 : -1;
}
