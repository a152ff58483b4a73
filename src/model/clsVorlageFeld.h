#pragma once

#include "clsEntity.h"
#include "TemplateInventory.h"

#include <optional>

class TFeld;

// Which catalogue names a template uses in which of its five sections (table VorlageFeld):
// 1 first-page header, 2 first-page footer, 3 header and 4 footer of the following pages, 5 body.
// The letter filling skips sections and placeholders that the inventory does not list.
// Reports go to the error collector as unit 28.
class TVorlageFeld : public TclsEntity {
public:
    TVorlageFeld(kelmirad::RecordSet &query, TFeld &feld);

    // Deletes the template's rows: 1, or -1.
    int ClearVorlage(int vorlagenr);
    // Adds the rows of the names that the template file uses and that are not listed yet.
    // 1, also when the file is missing (the user is told); -1 when the file cannot be read or
    // the rows cannot be written, and then nothing is written.
    int FillVorlage(int vorlagenr, const QString &dokname, bool &hasPage2);
    // FillVorlage in its two steps, so that an inventory can read the file before it touches
    // the stored rows. ReadVorlage gives no inventory when the file is missing.
    int ReadVorlage(int vorlagenr, const QString &dokname, std::optional<kelmirad::TemplateInventory> &inventory);
    int StoreVorlage(int vorlagenr, const kelmirad::TemplateInventory &inventory);

    int AddFilter(int vorlagenr);
    int ClearFilter();
    bool HasAbschnitt(int vorlagenr, int abschnittnr);
    // Looks among the rows read, names compared without regard to case.
    bool IsUsed(int vorlagenr, int abschnittnr, const QString &fname);
    bool IsUsedAnywhere(const QString &fname);
    // The names the template uses, per section 1 to 5 (index 0 to 4), sorted; nothing on failure.
    QList<QStringList> SectionNames(int vorlagenr);
    // 1, or -1 when the rows cannot be read again.
    int Requery();

private:

    TFeld &xFeld;
};

// Created by the start-up; tests make their own.
extern TVorlageFeld *VorlageFeld;
