#pragma once

#include "CentralVar.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "frmMain.h"
#include "RecordingShell.h"
#include "ScriptedInteraction.h"
#include "ServerDatabases.h"
#include "uApplicationManager.h"
#include "uProgramStart.h"

#include <QTemporaryDir>

class TFormOptionen;
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelmirad::test {

// Runs the program's start-up the way main() does, on the offscreen platform, with the settings
// store and the program's folder in a temporary folder, a scripted interaction and a shell
// that only writes its calls down.
class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One program run up to the end of its start-up; true when the program keeps running.
    // The window stays open until finish().
    // `prepare` sees the window before its start-up runs, e.g. to fill command targets.
    bool start(const TStartSwitches &switches = {}, const std::function<void(TFormMain &)> &prepare = {});
    // Closes the window and ends the program run as main() does after its message loop.
    void finish();
    // A first start that takes the sample databases.
    void startWithSampleDatabases();
    // A start on databases of the backend: the sample databases for SQLite, new main and host
    // databases on the test server for PostgreSQL. False when the backend is not there.
    bool startOnBackend(int type);
    // New main and host databases on the test server for a start on PostgreSQL; false when the
    // server is not there.
    bool createServerDatabases();
    // The tenant settings that start the program on the server databases.
    void configureServerDatabases();

    // The tenant settings another workstation would have written.
    void configure(const std::function<void(TCentralVar &)> &change, const QString &tenantKey = QString());
    QStringList errorMemory() const;
    // The text of the message memo on the page "Meldungen".
    QString memoText() const { return m_form->MemoLines().join(QLatin1Char('\n')); }
    static QByteArray digest(const QString &file);

    // The options dialog that a start-up shows: handed to this first, then closed unchanged.
    std::function<void(TFormOptionen &)> m_onOptions;
    int m_optionsShown = 0;
    int m_adminShown = 0;

    QTemporaryDir m_dir;
    ScriptedInteraction m_ui;
    RecordingShell m_shell;
    std::unique_ptr<TApplicationManager> m_manager;
    std::unique_ptr<TFormMain> m_form;
    std::unique_ptr<TDataModuleDaten> m_data;
    std::unique_ptr<TDataModuleHost> m_host;
    std::unique_ptr<ServerDatabases> m_server;
};

} // namespace kelmirad::test
