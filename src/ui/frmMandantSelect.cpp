/*
 * Asks for the tenant until a readable entry is taken or the user cancels, with a refused entry
 * preselected in the next round.
 */
#include "frmMandantSelect.h"

#include "clsRegistryBasis.h"
#include "Interaction.h"

int TFormMandantSelect::MyShowModal(const QStringList &names)
{
    // The leading entry shifts the names by one: the first name is returned as 1.
    const QStringList items = QStringList{QStringLiteral("Standard")} + names;
    int selected = 0;
    for (;;) {
        selected = kelmirad::interaction().chooseItem(QStringLiteral("Mandantenauswahl"), items, selected);
        if (selected < 0 || selected >= items.size())
            return -1;
        if (items.at(selected) != TSBRegistryBasis::UnknownName)
            return selected;
        kelmirad::interaction().warning(QStringLiteral("Dieser Wert ist nicht selektierbar."));
    }
}
