#pragma once

#include "uModalDialog.h"

#include <QDateTime>

class QDateEdit;
class QLabel;

// "Datum eingeben": one date for a command, such as the letter date of the host rows.
class TFormDatum : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormDatum(QWidget *parent = nullptr);

    // Sets the help context and the description and shows the dialog; the dialog's result.
    int ShowModal(const QString &text, int helpContext);

    QLabel *LabelDescr = nullptr;
    QDateEdit *DateEditNeuDatum = nullptr;
    // The picked date, after OK.
    QDateTime xDatum;

protected:
    bool OnOk() override;
};
