#pragma once

#include <QDate>
#include <QString>

#include <array>

// The three letter dates of a run as the date frame shows them: each date's name from the
// settings, whether some template uses it, and the date in its picker (a null date is an empty
// picker). The run-start dialog and the regeneration dialog share it.
class TDatumValues {
public:
    struct Entry {
        QString name;
        bool used = false;
        QDate date;
    };

    // Changed templates are inventoried again first, so that a newly placed date counts as used.
    // A used date starts at the remembered one of the run options when that lies after today,
    // else at today; a date no template uses keeps the remembered one.
    void LoadValues(const QDate &today);
    // 0 when every used date is set; else -1 after "<name> fehlt." for the first empty one, whose
    // index (0 to 2) is then in xFocus.
    int CheckValues();
    // All three dates into the run options, also those no template uses; an empty picker stores
    // the date for "not set".
    void StoreValues() const;

    std::array<Entry, 3> xEntries;
    int xFocus = -1;
};
