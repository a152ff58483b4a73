/*
 * Asks for a single date and hands it over in xDatum, which OnOk sets from the picker. ShowModal
 * replaces the description before each run, but the picker keeps its last date, since only the
 * constructor sets it to the program clock's day.
 */
#include "frmDatum.h"

#include "Clock.h"

#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

TFormDatum::TFormDatum(QWidget *parent) : TModalDialog(parent, QStringLiteral("Datum eingeben"))
{
    setObjectName(QStringLiteral("FormDatum"));
    LabelDescr = new QLabel(QStringLiteral("Bei allen Datensätzen in den Host-Tabellen wird das Briefdatum auf\n"
                                           "folgenden Wert eingestellt:"),
                            this);
    LabelDescr->setObjectName(QStringLiteral("LabelDescr"));
    LabelDescr->setWordWrap(true);
    DateEditNeuDatum = new QDateEdit(kelmirad::programClock().now().date(), this);
    DateEditNeuDatum->setObjectName(QStringLiteral("DateEditNeuDatum"));
    DateEditNeuDatum->setCalendarPopup(true);
    DateEditNeuDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Contents()->addWidget(LabelDescr);
    Contents()->addWidget(DateEditNeuDatum);
    setMinimumWidth(380);
}

int TFormDatum::ShowModal(const QString &text, int helpContext)
{
    SetHelpContext(helpContext);
    LabelDescr->setText(text);
    return exec();
}

bool TFormDatum::OnOk()
{
    // The time is midnight, so xDatum carries the day alone; a cancel leaves its earlier value.
    xDatum = QDateTime(DateEditNeuDatum->date(), QTime(0, 0));
    return true;
}
