#pragma once

#include "DBUpdateProcedure.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace kelmirad {
class Database;
}

// Moves runs archived in the old layout ("Archivierte Aktionen/<n>.xml" with "<n> Info.txt", the
// run's files in "<user>/<date>/") into one folder per run.
class TDBUpdateProcedure_130620 : public TDBUpdateProcedure {
public:
    explicit TDBUpdateProcedure_130620(kelmirad::Database &db);
    void Execute() override;

private:
    struct TOldArchivedAktion {
        QString xmlFile;
        QString infoFile;
    };
    struct TOldArchivInfo {
        int Aktionsnr = 0;
        QDateTime AktionDatum;
        QString AktionBenutzer;
    };

    QString GetArchivDir();
    QList<TOldArchivedAktion> GetArchivierteAktionen() const;
    // Nothing when a line is missing or does not convert; throws when the file cannot be read.
    static std::optional<TOldArchivInfo> GetArchivInfo(const QString &infoFile);
    void moveRun(const TOldArchivedAktion &old, const TOldArchivInfo &info) const;

    kelmirad::Database &m_db;
    QString m_archivFolder;
};
