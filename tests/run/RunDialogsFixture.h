#pragma once

#include "CentralVar.h"
#include "Clock.h"
#include "clsAktionCn.h"
#include "clsAktionen.h"
#include "clsFeld.h"
#include "clsIni.h"
#include "clsRegistry.h"
#include "clsVorlageFeld.h"
#include "dtaHost.h"
#include "MainDatabaseFixture.h"
#include "Printers.h"
#include "SettingsStore.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <memory>

namespace kelmirad::test {

// What the run dialogs read, on the backend of the test parameter: a main database with the
// settings, the template field inventory and the runs with their letter counts; a host database
// whose letter tables the tests fill; a registry of the tenant in a file of its own; printers
// that only list names; and a clock that stands on 5 June 2024.
class RunDialogsTest : public MainDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Database &hostDb() { return hostDatabase->db(); }
    // Rows in the host letter tables: single and collective letters.
    void deliver(int einzel, int sammel);
    // A template uses the field in its body.
    void useField(const QString &feldName);
    void insertRun(int run, const QDate &date, const QString &name, bool fehlerhaft);
    void insertLetters(int run, int count);
    // The tenant's stored value, as a later start reads it.
    std::optional<bool> storedBoolean(const QString &name) const;
    std::optional<QString> storedString(const QString &name) const;

    static QDate today() { return QDate(2024, 6, 5); }

    std::unique_ptr<TestDatabase> hostDatabase;
    std::unique_ptr<TDataModuleHost> host;
    std::unique_ptr<TSBIni> ini;
    std::unique_ptr<TFeld> feld;
    std::unique_ptr<TVorlageFeld> vorlageFeld;
    std::unique_ptr<TAktion> runs;
    std::unique_ptr<TclsAktionCn> counts;
    std::unique_ptr<TSBRegistry> registry;
    RecordingPrinters printerList;
    ManualClock clock{QDateTime(today(), QTime(9, 30))};
    QTemporaryDir registryFolder;

private:
    int m_nextLetter = 1;
};

} // namespace kelmirad::test
