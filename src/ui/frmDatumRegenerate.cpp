/*
 * Asks for the three letter dates through a TFrameDatum: showing the dialog loads them for the
 * current day, and OK stores them once the check has passed.
 */
#include "frmDatumRegenerate.h"

#include "Clock.h"
#include "frmDatum123.h"

#include <QShowEvent>
#include <QVBoxLayout>

TFormDatumRegenerate::TFormDatumRegenerate(QWidget *parent) : TModalDialog(parent, QStringLiteral("Datum erfassen"))
{
    setObjectName(QStringLiteral("FormDatumRegenerate"));
    FrameDatum = new TFrameDatum(this);
    Contents()->addWidget(FrameDatum);
    setMinimumWidth(320);
}

void TFormDatumRegenerate::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window returns; loading
    // then would overwrite the user's dates.
    if (!event->spontaneous())
        FrameDatum->LoadValues(kelmirad::programClock().now().date());
}

bool TFormDatumRegenerate::OnOk()
{
    if (FrameDatum->CheckValues() < 0)
        return false;
    FrameDatum->StoreValues();
    return true;
}
