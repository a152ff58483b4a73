#pragma once

#include "clsPapierkategorie.h"

// The logic of "Versandoptimierung": one paper category read by name, or a new one, and stored
// at "OK". Messages go through the program's interaction.
class TPapierKategorieEdit {
public:
    explicit TPapierKategorieEdit(TclsPapierkategorie &categories) : m_categories(categories) {}

    // An empty name starts a new category "<neu>" of at most 999 sheets. False after
    // "Datensatz nicht gefunden.".
    bool Load(const QString &name);
    // 1 stored; 0 when another category has the name (ignoring case: the dialogs go by name), the
    // dialog stays open; -1 when storing failed.
    int Save(const TrecPapierkategorie &rec);

    TrecPapierkategorie xRec;

private:
    TclsPapierkategorie &m_categories;
};
