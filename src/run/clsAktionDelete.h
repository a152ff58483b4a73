#pragma once

#include "clsAktionen.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Removes runs: one chosen run, or every run up to a date. For each run it names the run's files
// below the archive folder (letters, their PDF files, every list), deletes the run's rows, and only
// once they are gone the files and the run folder when it is empty; every step is reported as unit 39.
class TAktionDelete {
public:
    // 1 after the run was deleted; -1 when the user declined, the run does not exist or its row
    // could not be deleted. With `ask` the user confirms first. A report that raises on the way
    // leaves the run whole with its files.
    int DeleteOne(int run, bool ask);
    // Deletes every run whose date is not later than the value, newest first. A run that cannot be
    // deleted is a warning and the others go on; when its report raised, that first failure is
    // raised again after the closing reports.
    void DeleteDate(const QDateTime &date);

    // Warnings of the current call.
    int xError = 0;
    TAktionRec xAktionRec;

private:
    // One file of the run, deleted after the run's rows.
    struct FileStep {
        FileStep(const QString &file, int infoCode, int warningCode, bool lookFirst = false)
            : file(file), infoCode(infoCode), warningCode(warningCode), lookFirst(lookFirst)
        {
        }
        QString file;
        int infoCode;
        int warningCode;
        // A file that is made only sometimes is deleted only when it exists.
        bool lookFirst;
        QString prefix;
        QString notDeleted = QStringLiteral(" konnte NICHT gelöscht werden.");
        // Set when the file must not be touched: the warning's reason.
        QString refused;
    };

    // True when the run's rows were deleted.
    bool DeleteRun(const TAktionRec &run);
    void Info(int code, const QString &text);
    void Warning(int code, const QString &text);
    void Remove(const FileStep &step);
    QList<FileStep> LetterFiles(int run, const QString &archive);
    // Throws DatabaseError.
    static QList<FileStep> PersonListFiles(int run);
    void DeleteRunFolder(const QString &folder);
};

// Created at start-up.
extern TAktionDelete *AktionDelete;
