/*
 * Runs the whole program inside a test: SetUp points the global settings store, base folder,
 * interaction and shell at test objects, start() builds the manager, window and data modules and
 * waits for the start-up's result, and finish() takes them down again. The central variables and
 * the document session are process-wide, so they are reset before and after a run. Settings for a
 * start have to be written with configure() first, since only the store carries them over.
 */
#include "ProgramRunFixture.h"

#include "BaseFolder.h"
#include "clsRegistry.h"
#include "frmAdmTools.h"
#include "frmOptionen.h"
#include "SettingsStore.h"
#include "Shell.h"
#include "SessionReset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QApplication>
#include <QTimer>

namespace kelmirad::test {

void ProgramRunTest::SetUp()
{
    SettingsStore::setFile(m_dir.filePath(QStringLiteral("config/DBKelmirad2.ini")));
    setBaseFolder(m_dir.path());
    CentralVar() = TCentralVar();
    resetDocumentSession();
    setInteraction(&m_ui);
    setShell(&m_shell);
}

void ProgramRunTest::TearDown()
{
    // A run the test did not finish itself is ended here, while the scripted interaction and the
    // shell are still installed.
    if (m_manager)
        finish();
    setShell(nullptr);
    setInteraction(nullptr);
    setBaseFolder(QString());
    SettingsStore::setFile(QString());
    CentralVar() = TCentralVar();
    resetDocumentSession();
    // Released only after finish() has destroyed the data modules that were connected to these
    // databases.
    m_server.reset();
}

bool ProgramRunTest::start(const TStartSwitches &switches, const std::function<void(TFormMain &)> &prepare)
{
    m_manager = std::make_unique<TApplicationManager>();
    m_form = std::make_unique<TFormMain>(switches);
    if (prepare)
        prepare(*m_form);
    m_data = std::make_unique<TDataModuleDaten>();
    // Program code reaches the data modules through the globals; the unique_ptr members keep the
    // ownership.
    DataModuleDaten = m_data.get();
    m_host = std::make_unique<TDataModuleHost>();
    DataModuleHost = m_host.get();
    QSignalSpy finished(m_form.get(), &TFormMain::startupFinished);
    // A modal dialog runs its own event loop, in which this timer still fires; without it a
    // start-up dialog would hold up the run.
    QTimer options;
    QObject::connect(&options, &QTimer::timeout, [this] {
        // The administration dialog the start-up opens for a missing folder is closed unchanged.
        if (auto *admin = qobject_cast<TFormAdminTools *>(QApplication::activeModalWidget())) {
            ++m_adminShown;
            admin->reject();
            return;
        }
        auto *dialog = qobject_cast<TFormOptionen *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++m_optionsShown;
        if (m_onOptions)
            m_onOptions(*dialog);
        // m_onOptions may have closed the dialog already, and then its result has to stand.
        if (dialog->isVisible())
            dialog->reject();
    });
    options.start(20);
    m_form->show();
    EXPECT_TRUE(finished.wait(20000));
    return !finished.isEmpty() && finished.first().first().toBool();
}

void ProgramRunTest::finish()
{
    if (m_form)
        m_form->close();
    // The objects go in the reverse order of start(), and each global is cleared as soon as its
    // module is gone.
    m_manager->Shutdown();
    m_host.reset();
    DataModuleHost = nullptr;
    m_data.reset();
    DataModuleDaten = nullptr;
    m_form.reset();
    m_manager.reset();
    CentralVar() = TCentralVar();
    resetDocumentSession();
}

void ProgramRunTest::startWithSampleDatabases()
{
    m_ui.pushAnswer(true);
    ASSERT_TRUE(start()) << m_ui.texts().join(" | ").toStdString();
}

bool ProgramRunTest::startOnBackend(int type)
{
    if (type == dbtSqlite) {
        m_ui.pushAnswer(true);
        return start();
    }
    if (!createServerDatabases())
        return false;
    const QString archive = m_dir.filePath(QStringLiteral("Archiv"));
    const QString templates = m_dir.filePath(QStringLiteral("Vorlagen"));
    QDir().mkpath(archive);
    QDir().mkpath(templates);
    m_server->setIni({{6, templates}, {7, archive}});
    configureServerDatabases();
    return start();
}

bool ProgramRunTest::createServerDatabases()
{
    m_server = std::make_unique<ServerDatabases>();
    return m_server->available();
}

void ProgramRunTest::configureServerDatabases()
{
    configure([this](TCentralVar &cv) { m_server->setConnection(cv); });
}

void ProgramRunTest::configure(const std::function<void(TCentralVar &)> &change, const QString &tenantKey)
{
    // The settings are read and written through the central variables, which serve as a buffer
    // here: emptied, filled from the store, changed, written back and emptied again so that
    // nothing leaks into the next start.
    CentralVar() = TCentralVar();
    resetDocumentSession();
    std::optional<SettingsStore> base = SettingsStore::openBase();
    ASSERT_TRUE(base);
    TSBRegistry tenant(tenantKey.isEmpty() ? *base : base->key(tenantKey));
    tenant.SettingsRead();
    change(CentralVar());
    tenant.SettingsWrite();
    CentralVar() = TCentralVar();
    resetDocumentSession();
}

QStringList ProgramRunTest::errorMemory() const
{
    QStringList result;
    QSqlQuery q = m_data->DatabaseDaten.exec(QStringLiteral("SELECT Severity, ErrUnit, Modul, ErrCode, Zusatztext FROM EMemory ORDER BY Lnr"));
    while (q.next())
        result << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString()}
                      .join('|');
    return result;
}

QByteArray ProgramRunTest::digest(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace kelmirad::test
