#include "uProgramStart.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsEMemory.h"
#include "clsError.h"
#include "dtaDaten.h"
#include "frmMain.h"
#include "Interaction.h"
#include "SampleDatabases.h"
#include "SchemaSource.h"
#include "SplashMain.h"
#include "uDBVersion.h"

#include <QDate>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTabWidget>

using kelmirad::interaction;

bool TProgramStart::run()
{
    TCentralVar &cv = CentralVar();

    // The analysis package needs the 7-Zip tool; without it the rest still works.
    if (QStandardPaths::findExecutable(QStringLiteral("7zz")).isEmpty())
        interaction().information(QStringLiteral("Das Programm 7zz (7-Zip) wurde nicht gefunden.\n\n"
                                                 "Ohne 7-Zip können keine Analysepakete erstellt werden. "
                                                 "Installieren Sie das Debian-Paket \"7zip\"."));

    delete cEMemory;
    cEMemory = nullptr;
    delete cError;
    cError = new TSBError(1, &m_form.memoSink());
    m_form.PageControlMain->setCurrentIndex(TFormMain::PageEinzelbrief);

    cv.ActualDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (cv.MDBFile.isEmpty() && cv.dbtype == kelmirad::dbtSqlite) {
        cv.MDBFile = kelmirad::SampleDatabases::mainFile(kelmirad::baseFolder());
        cv.MDBHostFile = kelmirad::SampleDatabases::hostFile(kelmirad::baseFolder());
    }
    cv.NoSettings = cv.dbtype == kelmirad::dbtSqlite && !QFileInfo::exists(cv.MDBFile);

    if (cv.NoSettings && cv.UpdateEnabled) {
        QString error;
        if (!kelmirad::SampleDatabases::create(cv.MDBFile, cv.MDBHostFile, &error)) {
            interaction().error(QStringLiteral("Die Beispieldatenbanken konnten nicht angelegt werden.\n") + error);
            return false;
        }
        cv.NoSettings = false;
    }

    if (m_form.Splash) {
        m_form.Splash->setProgressRange(280, 10);
        m_form.Splash->show();
    }

    if (!openMainDatabase())
        return false;

    if (cv.NoSettings || !DataModuleDaten->dbIsRunning) {
        hideSplash();
        interaction().error(QStringLiteral("Es fehlen noch Grundeinstellungen. Bitte überprüfen bzw. ergänzen Sie\n"
                                           "Ihre Einstellungen und starten Sie das Programm erneut."));
        return false;
    }

    m_form.setStatusPanel(0, cv.ActualDate);
    m_form.setStatusPanel(1, cv.ActualUser);
    m_form.setStatusPanel(2, cv.ActualComputer);
    m_form.setStatusPanel(3, cv.ActualDomain);

    if (CheckDBMinVersion(QStringLiteral("2.5.6")))
        cEMemory = new TclsEMemory(DataModuleDaten->QueryEMemory, cv.dbtype);
    if (cEMemory)
        cEMemory->AddLine(TSBError::sevInfo, QStringLiteral("frmMain"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("Programmstart"));
    return true;
}

bool TProgramStart::openMainDatabase()
{
    TDataModuleDaten &data = *DataModuleDaten;
    if (!data.MyOpenDB(m_form.Splash)) {
        data.CompactDatabase();
        if (!data.MyOpenDB(m_form.Splash)) {
            hideSplash();
            interaction().error(QStringLiteral("Datenbank: ") + data.ErrorDatabase + QStringLiteral(" nicht gefunden.\n")
                                + data.DatabaseDaten.lastError());
            return false;
        }
    }
    kelmirad::SchemaSource::registerMainSpellings(data.DatabaseDaten);

    const QString tablesFailed = QStringLiteral("Fehler beim Öffnen der Tabellen in der Datenbank ");
    bool needTerminate = false;
    if (!data.MyOpenIniTable(needTerminate)) {
        hideSplash();
        interaction().error(tablesFailed + data.ErrorDatabase + QLatin1Char('/') + data.ErrorTable);
        data.dbIsRunning = false;
        return false;
    }
    if (needTerminate)
        return false;

    if (!data.MyOpenRestTables()) {
        hideSplash();
        interaction().error(tablesFailed + data.ErrorDatabase + QLatin1Char('/') + data.ErrorTable);
        data.dbIsRunning = false;
        return false;
    }
    return true;
}

void TProgramStart::hideSplash()
{
    if (m_form.Splash)
        m_form.Splash->hide();
}
