/*
 * Groups the required papers of a letter customer by paper text and keeps each paper's key dates
 * sorted. The outer Append finds or creates the paper and passes the date to that paper's own
 * Append.
 */
#include "clsKundeUnterlagen.h"

#include "clsUnterlage.h"

#include <algorithm>

int TclsKundeUnterlage::Append(const QDateTime &stichtag, int lnr, const QString &mahnstufe)
{
    // Inserts before the first strictly older entry. With June and March held, April lands between
    // them, and a second June goes behind the first.
    const auto before = std::find_if(xList.begin(), xList.end(), [&](const auto &entry) { return entry->xStichtag < stichtag; });
    xList.insert(before, std::make_unique<TclsUnterlageStichtag>(stichtag, lnr, mahnstufe));
    return 1;
}

TclsUnterlageStichtag *TclsKundeUnterlage::getStichtag(int index) const
{
    return index >= 0 && index < getCount() ? xList[size_t(index)].get() : nullptr;
}

int TclsKundeUnterlagen::Append(const QString &unterlageName, const QDateTime &stichtag, int lnr, const QString &mahnstufe)
{
    const QString key = unterlageName.toLower();
    auto entry = std::find_if(xList.begin(), xList.end(), [&](const auto &paper) { return paper->xUnterlageName.toLower() == key; });
    if (entry == xList.end()) {
        // The catalogue stands on the new paper for the caller that reads its settings next.
        if (cUnterlage)
            cUnterlage->LocateInCache(unterlageName, true);
        xList.push_back(std::make_unique<TclsKundeUnterlage>(unterlageName));
        // push_back may move the elements, so the iterator is taken again.
        entry = xList.end() - 1;
    }
    return (*entry)->Append(stichtag, lnr, mahnstufe);
}

TclsKundeUnterlage *TclsKundeUnterlagen::getKundeUnterlage(int index) const
{
    return index >= 0 && index < getCount() ? xList[size_t(index)].get() : nullptr;
}
