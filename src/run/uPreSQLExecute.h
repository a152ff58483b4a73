#pragma once

#include "Interaction.h"

#include <QStringList>

// Shows the dry run of the active pre-SQL rules and asks whether to execute them: Yes
// "Durchführen", No "Nicht durchführen", Cancel "Abbrechen" (offered with `withCancel`; closing
// the dialog counts as Cancel). The window installs its dialog; without one the program's
// interaction asks.
class IPreSQLResultDialog {
public:
    virtual ~IPreSQLResultDialog() = default;
    virtual kelmirad::Interaction::Answer AskExecute(const QStringList &log, bool withCancel) = 0;
};

IPreSQLResultDialog &PreSQLResultDialog();
// Null puts the program's interaction back.
void SetPreSQLResultDialog(IPreSQLResultDialog *dialog);

// Runs the active pre-SQL rules on the host letter tables. Silent: the dry run, then the rules,
// without asking. Otherwise the dry run is shown first (with "Abbrechen" in a chained call).
// 1 when the rules were executed, 0 when the user chose not to, -1 when cancelled or when the
// rules were refused or rolled back.
int FuncPreSQLExecute(bool chained, bool silent);
