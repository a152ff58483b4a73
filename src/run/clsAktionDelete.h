#pragma once

#include "clsAktionen.h"

#include <QDateTime>
#include <QString>

// Removes runs: one chosen run, or every run up to a date. For each run it deletes the run's
// files below the archive folder (letters, their PDF files, every list), the run folder when it is
// empty, and then the run's rows; every step is reported as unit 39.
class TAktionDelete {
public:
    // 1 after the run was deleted; -1 when the user declined, the run does not exist or its row
    // could not be deleted. With `ask` the user confirms first.
    int DeleteOne(int run, bool ask);
    // Deletes every run whose date is not later than the value, newest first.
    void DeleteDate(const QDateTime &date);

    // Warnings of the current call.
    int xError = 0;
    TAktionRec xAktionRec;

private:
    // True when the run's row was deleted.
    bool DeleteRun(const TAktionRec &run);
    void Info(int code, const QString &text);
    void Warning(int code, const QString &text);
    // Deletes a file without looking first: the info, or the warning.
    void Remove(const QString &file, int infoCode, int warningCode, const QString &prefix = QString(),
                const QString &notDeleted = QStringLiteral(" konnte NICHT gelöscht werden."));
    void RemoveIfExists(const QString &file, int infoCode, int warningCode, const QString &prefix = QString(),
                        const QString &notDeleted = QStringLiteral(" konnte NICHT gelöscht werden."));
    void DeleteLetters(int run, const QString &archive);
    void DeletePersonLists(int run, bool safeFolder);
    void DeleteRunFolder(const QString &folder);
};

// Created at start-up.
extern TAktionDelete *AktionDelete;
