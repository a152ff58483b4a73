/*
 * Reads one paper category by name into xRec, or prepares a new one, and writes an edited copy
 * back once its name proves free.
 */
#include "uPapierKategorieEdit.h"

#include "Interaction.h"

bool TPapierKategorieEdit::Load(const QString &name)
{
    xRec = TrecPapierkategorie();
    if (name.isEmpty()) {
        xRec.name = QStringLiteral("<neu>");
        xRec.maxseiten = 999;
        return true;
    }
    if (m_categories.GetRecord(name, xRec) == 1)
        return true;
    kelmirad::interaction().error(QStringLiteral("Datensatz nicht gefunden."));
    return false;
}

int TPapierKategorieEdit::Save(const TrecPapierkategorie &rec)
{
    TrecPapierkategorie other;
    // A hit with the same id is the edited record itself, so saving without renaming passes;
    // another id means the name is taken.
    if (m_categories.GetRecord(rec.name, other) == 1 && other.id != rec.id) {
        kelmirad::interaction().warning(QStringLiteral("Eine Kategorie mit dem Namen \"") + other.name + QStringLiteral("\" gibt es bereits."));
        return 0;
    }
    if (m_categories.PutRecord(rec) != 1) {
        kelmirad::interaction().error(QStringLiteral("Datensatz nicht speicherbar."));
        return -1;
    }
    xRec = rec;
    return 1;
}
