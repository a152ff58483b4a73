/*
 * Shows three dates with the names and use flags of a TDatumValues, kept in xValues. LoadValues
 * and ShowValues copy them into the labels and pickers; what the user picks stays there until
 * ReadPickers takes it into xValues, which CheckValues and StoreValues do first.
 */
#include "frmDatum123.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>

TFrameDatum::TFrameDatum(QWidget *parent) : QGroupBox(QStringLiteral("Datum"), parent)
{
    setObjectName(QStringLiteral("FrameDatum"));
    auto *layout = new QGridLayout(this);
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 1);
        lbl[size_t(i)] = new QLabel(QStringLiteral("Datum ") + number, this);
        lbl[size_t(i)]->setObjectName(QStringLiteral("lbl") + number);
        auto *edit = new QDateEdit(this);
        edit->setObjectName(QStringLiteral("DateEdit") + number);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The lowest date stands for an empty picker.
        edit->setMinimumDate(ZeroDate());
        // Qt shows this text in place of the minimum date. It is a blank because an empty string
        // would switch the feature off.
        edit->setSpecialValueText(QStringLiteral(" "));
        // A date no template uses is disabled and drawn in white, so that it cannot be read.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Disabled, QPalette::Text, Qt::white);
        edit->setPalette(palette);
        lbl[size_t(i)]->setBuddy(edit);
        DateEdit[size_t(i)] = edit;
        layout->addWidget(lbl[size_t(i)], i, 0);
        layout->addWidget(edit, i, 1);
    }
    layout->setColumnStretch(1, 1);
}

// The index must be 0 to 2. 30.12.1899 comes back as a null date, 31.12.1899 as itself.
QDate TFrameDatum::Date(int index) const
{
    const QDate date = DateEdit[size_t(index)]->date();
    return date <= ZeroDate() ? QDate() : date;
}

void TFrameDatum::SetDate(int index, const QDate &date)
{
    // QDateEdit ignores an invalid date, so passing a null one on would leave the old date
    // standing.
    DateEdit[size_t(index)]->setDate(date.isValid() ? date : ZeroDate());
}

void TFrameDatum::LoadValues(const QDate &today)
{
    TDatumValues values;
    values.LoadValues(today);
    ShowValues(values);
}

void TFrameDatum::ShowValues(const TDatumValues &values)
{
    xValues = values;
    for (int i = 0; i < 3; ++i) {
        const TDatumValues::Entry &entry = xValues.xEntries[size_t(i)];
        lbl[size_t(i)]->setText(entry.name);
        SetDate(i, entry.date);
        DateEdit[size_t(i)]->setEnabled(entry.used);
    }
}

// Lays the pickers' dates over a copy, so names and use flags are kept and xValues stays
// unchanged.
TDatumValues TFrameDatum::Values() const
{
    TDatumValues values = xValues;
    for (int i = 0; i < 3; ++i)
        values.xEntries[size_t(i)].date = Date(i);
    return values;
}

void TFrameDatum::FocusDate(int index)
{
    // An index out of range is ignored, so CheckValues can pass xFocus on untested.
    if (index >= 0 && index < 3)
        DateEdit[size_t(index)]->setFocus();
}

void TFrameDatum::ReadPickers()
{
    xValues = Values();
}

int TFrameDatum::CheckValues()
{
    ReadPickers();
    const int result = xValues.CheckValues();
    if (result < 0)
        FocusDate(xValues.xFocus);
    return result;
}

void TFrameDatum::StoreValues()
{
    ReadPickers();
    xValues.StoreValues();
}
