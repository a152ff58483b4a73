#pragma once

#include "CentralVar.h"

#include <QList>

// The support staff's service jobs of "Wartungsarbeiten": emptying chosen tables, test branches
// and advisers made from the host letters, missing template and attachment files.
class TMaintenance {
public:
    // In the order the dialog lists them.
    enum Table { Aktionen, Empfaenger, Kunden, Unterlagentexte, Vorlagen, Geschaeftsstellen, Berater, HostEinzel, HostSammel };

    // Asks both questions, then empties the tables: a run goes with its letters, customers, papers,
    // advisers and log. The main database's tables in one transaction, the host's in another.
    // 1 emptied, 0 refused, -1 failed (its message shown, that database unchanged).
    static int EmptyTables(const QList<Table> &tables);

    // For every template and adviser unit of the host's single or collective letters: the template
    // file copied from "Einzelbrief" or "Sammelbrief" when missing, the branch and the adviser made
    // when missing. A template name that names no file is skipped with a message. 1, or -1.
    static int CreateBeraterdaten(TModeDruck kind);

    // Missing template files, attachment documents and info texts made from the sample files.
    static int CreateMissingDocuments();
};
