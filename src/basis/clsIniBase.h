#pragma once

#include <QString>
#include <QStringList>

namespace kelmirad {
class RecordSet;
}

enum TSBIniMode { mAlpha = 0, mNum = 1, mBoolean = 2, mMemo = 3 };

// One setting of table Ini: its key, type and default. The row is read once, when the setting
// is created, and written at once on every change; a missing row gives the default and is
// appended by the first write. Failures are fatal reports of unit 31.
class TSBSingleIni {
public:
    TSBSingleIni(kelmirad::RecordSet &query, int key, const QString &description, TSBIniMode mode);
    TSBSingleIni(kelmirad::RecordSet &query, int key, const QString &description, TSBIniMode mode, const QString &defaultValue);
    TSBSingleIni(kelmirad::RecordSet &query, int key, const QString &description, TSBIniMode mode, int defaultValue);
    TSBSingleIni(kelmirad::RecordSet &query, int key, const QString &description, TSBIniMode mode, bool defaultValue);

    // 1, or -1 for a value of another type (nothing changes) or a failed write.
    int Write(const QString &value);
    int Write(const char *value) { return Write(QString::fromUtf8(value)); }
    int Write(bool value);
    int Write(int value);
    // Writes xValMemo as the caller has filled it.
    int Write();

    QString ReadAlpha();
    int ReadNum();
    bool ReadBoole();

    TSBIniMode xMode;
    int xKey;
    QString xDescription;
    QString xValAlpha;
    int xValNum = 0;
    bool xValBoole = false;
    QStringList xValMemo;
    QString xDefAlpha;
    int xDefNum = 0;
    bool xDefBoole = false;
    // Off: writes change only the value in memory.
    bool xWriteImmed = true;
    bool xIsEmpty = true;

private:
    int ReadInternal();
    int WriteInternal();
    // Reads the row when it has not been read yet; false when that failed.
    bool ensureRead();

    kelmirad::RecordSet &xQuery;
};
