/*
 * Opens the base key, lets the user choose a tenant and builds the settings object for that
 * choice. "Standard" works on the base key itself, while tenant n has a sub-key with the same name
 * as the base key's entry for its display name. When the choice is cancelled or the base key
 * cannot be opened, cRegistry is not set.
 */
#include "clsRegistryBasis.h"

#include "clsRegistry.h"
#include "Interaction.h"

TSBRegistryBasis *cRegistryBasis = nullptr;

const QString TSBRegistryBasis::UnknownName = QStringLiteral("<unbekannt>");

namespace {

QString nameValue(int n)
{
    // Padded to three digits: 2 gives "Mandant002".
    return QStringLiteral("Mandant%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

QString TSBRegistryBasis::MandantKey(int n)
{
    return n == 0 ? QString() : nameValue(n);
}

TSBRegistryBasis::TSBRegistryBasis(const TMandantChooser &chooser)
{
    BasisReg = kelmirad::SettingsStore::openBase();
    if (!BasisReg) {
        kelmirad::interaction().error(QStringLiteral("Registrywert Teil 1 kann nicht initialisiert werden."));
        return;
    }
    xCn = qMax(0, BasisReg->readInteger(QStringLiteral("MandantCn")).value_or(0));
    int choice = 0;
    QStringList names;
    if (xCn >= 1) {
        names = getList();
        choice = chooser ? chooser(names) : -1;
        // The choice counts from 1, so it may equal the number of names. A missing chooser gives
        // -1 and counts as cancelled.
        if (choice < 0 || choice > names.size()) {
            FBootupOk = false;
            return;
        }
    }
    xMandantName = choice == 0 ? QStringLiteral("Standard") : names.at(choice - 1);
    m_registry = std::make_unique<TSBRegistry>(choice == 0 ? *BasisReg : BasisReg->key(MandantKey(choice)));
    cRegistry = m_registry.get();
}

TSBRegistryBasis::~TSBRegistryBasis()
{
    // Cleared only if it still points to this object's registry, which is destroyed after this
    // body.
    if (cRegistry == m_registry.get())
        cRegistry = nullptr;
    if (cRegistryBasis == this)
        cRegistryBasis = nullptr;
}

QStringList TSBRegistryBasis::getList() const
{
    QStringList names;
    for (int n = 1; n <= xCn; ++n)
        names << (BasisReg ? BasisReg->readString(nameValue(n)).value_or(UnknownName) : UnknownName);
    return names;
}

int TSBRegistryBasis::putList(const QStringList &mylist)
{
    if (BasisReg)
        for (int i = 0; i < mylist.size(); ++i)
            BasisReg->writeString(nameValue(i + 1), mylist.at(i));
    return 1;
}

void TSBRegistryBasis::SetCn(int n)
{
    xCn = n;
    if (BasisReg)
        BasisReg->writeInteger(QStringLiteral("MandantCn"), n);
}
