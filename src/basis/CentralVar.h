#pragma once

#include <QString>

// The schema version and patch level read from table Ini.
struct TIniRecord {
    QString DBVersion;
    int DBPatch = 0;
};

// The program-wide variables that the settings and the start-up fill and every part reads.
struct TCentralVar {
    // Identity
    QString ActualUser;
    QString ActualComputer;
    QString ActualDomain;
    QString ActualDate;

    // Database: type 0 is a SQLite file, 1 a PostgreSQL server.
    int dbtype = 0;
    QString SQLFuncDate;
    QString SQLServer;
    int SQLPort = 5432;
    QString SQLName;
    QString SQLUser;
    QString SQLPassword;
    QString MDBFile;
    QString MDBHostFile;

    // Program state
    bool NoSettings = false;
    bool UpdateEnabled = true;
    bool DemoAvailable = false;
    bool isCreatingDocs = false;
    bool isAppClosing = false;

    // Diagnostics
    bool DebugMode = false;

    TIniRecord IniRec;
};

TCentralVar &CentralVar();
