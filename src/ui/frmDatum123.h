#pragma once

#include "uDatumValues.h"

#include <QGroupBox>

#include <array>

class QDateEdit;
class QLabel;

// The three letter dates of a run (group "Datum"): a picker per date, named by the settings;
// dates that no template uses are disabled and not readable. An empty picker is the zero date.
class TFrameDatum : public QGroupBox {
    Q_OBJECT
public:
    explicit TFrameDatum(QWidget *parent = nullptr);

    // The zero date, which an empty picker holds.
    static QDate ZeroDate() { return QDate(1899, 12, 30); }

    void LoadValues(const QDate &today);
    // 0, or -1 after the message, with the focus on the missing date.
    int CheckValues();
    void StoreValues();

    // The values as shown: names, use and dates; and the values with the pickers' dates.
    void ShowValues(const TDatumValues &values);
    TDatumValues Values() const;
    void FocusDate(int index);

    // The pickers' dates; a null date empties the picker.
    QDate Date(int index) const;
    void SetDate(int index, const QDate &date);

    std::array<QLabel *, 3> lbl{};
    std::array<QDateEdit *, 3> DateEdit{};
    TDatumValues xValues;

private:
    void ReadPickers();
};
