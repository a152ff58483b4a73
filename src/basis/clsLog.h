#pragma once

#include <QDate>
#include <QString>

// The daily text log: one file per day in the folder "logs" below the program's folder, one
// line per call, UTF-16 little-endian as the log readers expect.
class TsbLog {
public:
    explicit TsbLog(const QString &folder = QString());
    int Init(const QString &folder);
    // 0 when the line was written, -1 otherwise.
    int WriteLog(const QString &text);
    // Today's file.
    QString fileName() const;

private:
    QString fileName(const QDate &day) const;

    QString xPath;
};

extern TsbLog *cLog;
