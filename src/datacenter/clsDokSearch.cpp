/*
 * Walks the tree depth first from a node and its following siblings and collects the matches in
 * visiting order. Search picks the mode from the one field that is set and drops the old hits
 * before it walks; GetFirst and GetNext then move a shared cursor over the collected pointers.
 */
#include "clsDokSearch.h"

#include "Interaction.h"
#include "tools.h"
#include "uDCTreeModel.h"

TDokSearch *cDokSearch = nullptr;

int TDokSearch::Search(TDCNode *base)
{
    // Blanks alone do not count as a name, so a field holding only spaces is treated as empty.
    const int criteria = (xDokID != 0 ? 1 : 0) + (!xPersonName.trimmed().isEmpty() ? 1 : 0) + (xPersnr != 0 ? 1 : 0);
    if (criteria > 1) {
        kelmirad::interaction().error(QStringLiteral("Bitte nur ein Feld ausfüllen"));
        return -1;
    }
    if (criteria == 0) {
        kelmirad::interaction().error(QStringLiteral("Bitte genau ein Feld ausfüllen"));
        return -1;
    }
    Clear();
    const Mode mode = xDokID != 0 ? Mode::DokID : (xPersnr != 0 ? Mode::Persnr : Mode::Name);
    // The name is searched as typed, blanks included.
    const QString upperName = UpperKeepLetters(xPersonName);
    for (TDCNode *node = base; node; node = node->nextSibling())
        Walk(node, mode, upperName);
    // The result is 1 even when nothing matched; callers see that from xfound or a null GetFirst.
    return 1;
}

void TDokSearch::Walk(TDCNode *node, Mode mode, const QString &upperName)
{
    const auto &rec = node->record();
    switch (mode) {
    case Mode::DokID:
        if (rec.DCtyp == gDokument) {
            if (rec.dokID == xDokID)
                Add(node);
            // A letter's branch is not searched further, whether its number matched or not.
            return;
        }
        break;
    case Mode::Name:
        if ((rec.DCtyp == gEmpfaenger || rec.DCtyp == gDokument || rec.DCtyp == gKunde) && UpperKeepLetters(rec.Name).contains(upperName))
            Add(node);
        break;
    case Mode::Persnr:
        if (rec.DCtyp == gDokument && rec.Persnr == xPersnr)
            Add(node);
        break;
    }
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), mode, upperName);
}

void TDokSearch::Add(TDCNode *node)
{
    // Further hits beyond the list's size are ignored.
    if (xfound < MaxHits)
        xTreffer[size_t(xfound++)] = node;
}

TDCNode *TDokSearch::GetFirst()
{
    xPos = -1;
    return GetNext();
}

TDCNode *TDokSearch::GetNext()
{
    ++xPos;
    // Past the last hit the answer stays null until GetFirst resets the cursor.
    return xPos < xfound ? xTreffer[size_t(xPos)] : nullptr;
}

void TDokSearch::Clear()
{
    xfound = 0;
    xPos = -1;
    xTreffer.fill(nullptr);
}
