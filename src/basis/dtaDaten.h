#pragma once

#include "Database.h"
#include "RecordSet.h"

#include <QString>
#include <functional>
#include <memory>

namespace kelmirad {
class SplashScreen;
}

// The connection to the program's own database and one query per table or view. The table
// classes work on these queries; the module opens them in a fixed order behind the schema gate.
class TDataModuleDaten {
public:
    // The schema version this program works with, and the lowest patch level it accepts.
    static const QString SchemaVersion;
    static constexpr int MinPatchLevel = 95;
    // The patch level of a new database; the gate brings older ones of the current schema to it.
    static constexpr int PatchLevel = 96;

    // Brings an older database up to date; gets the backup file name, true on success.
    using SchemaUpdater = std::function<bool(const QString &backupFile, kelmirad::SplashScreen *splash)>;

    TDataModuleDaten();
    ~TDataModuleDaten();
    TDataModuleDaten(const TDataModuleDaten &) = delete;
    TDataModuleDaten &operator=(const TDataModuleDaten &) = delete;

    // The dialect of the databases the settings name, the main and the host database alike; none
    // for a database type that no dialect knows.
    static const kelmirad::DatabaseDialect *Dialect();
    // The main database as the settings name it.
    static kelmirad::ConnectionSettings Connection();
    // A database as the settings name it: the file for SQLite, on the server the database of that
    // name with the server and login of the settings.
    static kelmirad::ConnectionSettings ConnectionTo(const QString &file, const QString &serverDatabase);
    bool MyOpenDB(kelmirad::SplashScreen *splash);
    bool MyCloseDB();
    bool MyOpenIniTable(bool &ANeedApplicationTerminate);
    bool MyOpenRestTables();
    bool MyOpenAll();
    bool CheckNeedDatabaseUpdate() const;
    int OpenOneTable(const QString &name, kelmirad::RecordSet &query);
    bool MyBackupDB(QString &fileName);
    // Puts the backup copy of a failed update in place of the file; the server takes a failed
    // update back itself.
    bool MyRestoreDB(const QString &backupFile);
    // Compacts a database that keeps the room of deleted rows, reopening it: 1, else 0.
    int CompactDatabase();

    void setSchemaUpdater(SchemaUpdater updater) { m_updater = std::move(updater); }
    // Set when the gate found that the program has to end (patch level too low, update ran).
    bool terminateRequested() const { return m_terminate; }

    kelmirad::Database DatabaseDaten;

    kelmirad::RecordSet QueryIni;
    kelmirad::RecordSet QueryAktion;
    kelmirad::RecordSet QueryAktionLog;
    kelmirad::RecordSet QueryDokument;
    kelmirad::RecordSet QueryDokumentKunde;
    kelmirad::RecordSet QueryDokumentKundeUnterlage;
    kelmirad::RecordSet QueryUnterlagenTexte;
    kelmirad::RecordSet QueryEmpfaenger;
    kelmirad::RecordSet QueryKunde;
    kelmirad::RecordSet QueryVorlage;
    kelmirad::RecordSet QueryFeld;
    kelmirad::RecordSet QueryVorlagefeld;
    kelmirad::RecordSet QueryGST;
    kelmirad::RecordSet QueryBerater;
    kelmirad::RecordSet QuerySperrPerson;
    kelmirad::RecordSet QueryEmpfaengerDefault;
    kelmirad::RecordSet QueryEMemory;
    kelmirad::RecordSet QueryMailAdresse;
    kelmirad::RecordSet QueryEMailLog;
    kelmirad::RecordSet QuerySMTPLog;
    kelmirad::RecordSet QueryPreSQL;
    kelmirad::RecordSet QueryBeraterChange;
    kelmirad::RecordSet QueryPapierKategorie;
    kelmirad::RecordSet QueryAktionBeraterLink;
    kelmirad::RecordSet QueryDCProfilKopf;
    kelmirad::RecordSet QueryDCProfilPos;
    kelmirad::RecordSet QueryGSTDemo;
    kelmirad::RecordSet QueryBeraterDemo;
    kelmirad::RecordSet QueryEinzelbriefDemo;
    kelmirad::RecordSet QuerySammelbriefDemo;

    kelmirad::RecordSet QueryAktionBeraterliste;
    kelmirad::RecordSet QueryAktionBerater;
    kelmirad::RecordSet QueryAktionVorlage;
    kelmirad::RecordSet QueryAktionVorlageBerater;
    kelmirad::RecordSet QueryAktionSachbearbeiterliste;
    kelmirad::RecordSet Queryberaterliste;
    kelmirad::RecordSet QuerySachbearbeiterliste;
    kelmirad::RecordSet QueryBeraterlisteKD;
    kelmirad::RecordSet QuerySachbearbeiterlisteKD;
    kelmirad::RecordSet QueryBeraterRouting;
    kelmirad::RecordSet QueryStB;
    kelmirad::RecordSet QueryUnterlagenErsetzt;
    kelmirad::RecordSet QueryAktionCn;
    kelmirad::RecordSet QueryDokumentKundeJoin;

    kelmirad::RecordSet QueryDCAktion;
    kelmirad::RecordSet QueryDCVorlage;
    kelmirad::RecordSet QueryDCEmpfaenger;
    kelmirad::RecordSet QueryDCBerater;
    kelmirad::RecordSet QueryDCPapkat;

    kelmirad::RecordSet QueryHelper;
    kelmirad::RecordSet QueryDBChange;
    kelmirad::RecordSet QueryLastError;
    kelmirad::RecordSet QueryTemp;
    kelmirad::RecordSet QueryDokEmpf;
    kelmirad::RecordSet QueryDokumentKundeStB;

    QString InstituteName;
    int xError = 0;
    bool dbIsRunning = false;
    QString ErrorTable;
    QString ErrorDatabase;

private:
    bool ConfirmAndRunUpdate(bool &ANeedApplicationTerminate);
    void RaisePatchLevel();

    kelmirad::SplashScreen *xSplash = nullptr;
    SchemaUpdater m_updater;
    bool m_terminate = false;
};

extern TDataModuleDaten *DataModuleDaten;
