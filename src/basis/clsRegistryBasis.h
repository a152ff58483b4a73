#pragma once

#include "SettingsStore.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TSBRegistry;

// Shows the tenant choice: "Standard" and the given names; returns 0 for "Standard", n for the
// n-th name, -1 when the user cancels.
using TMandantChooser = std::function<int(const QStringList &names)>;

// The product's base key and its list of tenants. Creating it lets the user choose a tenant
// when more than one exists and creates cRegistry over the chosen tenant's key.
class TSBRegistryBasis {
public:
    explicit TSBRegistryBasis(const TMandantChooser &chooser);
    ~TSBRegistryBasis();
    TSBRegistryBasis(const TSBRegistryBasis &) = delete;
    TSBRegistryBasis &operator=(const TSBRegistryBasis &) = delete;

    // False when the user cancelled the choice.
    bool BootupOk() const { return FBootupOk; }
    int Cn() const { return xCn; }
    QString MandantName() const { return xMandantName; }
    TSBRegistry *Registry() const { return m_registry.get(); }

    // The tenants' names in order; an unreadable one is "<unbekannt>".
    QStringList getList() const;
    int putList(const QStringList &mylist);
    void SetCn(int n);

    // The key of tenant n below the base key ("Mandant002"); empty for "Standard" (n = 0).
    static QString MandantKey(int n);
    static const QString UnknownName;

private:
    std::optional<kelmirad::SettingsStore> BasisReg;
    bool FBootupOk = true;
    int xCn = 0;
    QString xMandantName;
    std::unique_ptr<TSBRegistry> m_registry;
};

extern TSBRegistryBasis *cRegistryBasis;
