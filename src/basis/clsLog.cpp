/*
 * Appends time-stamped lines to a text file chosen by the current day. WriteLog reads the program
 * clock, formats the line in the regional style, makes sure the folder exists and opens the file
 * just for that one line. Init only changes the base folder, so a new path takes effect with the
 * next line.
 */
#include "clsLog.h"

#include "Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

TsbLog *cLog = nullptr;

namespace {

// The regional time with seconds, as the desktop's long time format shows it, without the
// time zone that Qt's long format adds.
QString regionalLongTime(const QLocale &locale, const QTime &time)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString withoutZone;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // A t outside quotes stands for the time zone, while quoted text is literal and keeps its
        // letters. "HH:mm:ss t" becomes "HH:mm:ss " and is trimmed by the caller's return.
        if (!quoted && c == QLatin1Char('t'))
            continue;
        withoutZone += c;
    }
    return locale.toString(time, withoutZone.trimmed());
}

} // namespace

TsbLog::TsbLog(const QString &folder) : xPath(folder) {}

int TsbLog::Init(const QString &folder)
{
    xPath = folder;
    return 0;
}

QString TsbLog::fileName() const
{
    return fileName(kelmirad::programClock().now().date());
}

QString TsbLog::fileName(const QDate &day) const
{
    return QDir(xPath).filePath(QStringLiteral("logs/") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
}

int TsbLog::WriteLog(const QString &text)
{
    // One clock reading serves both the line and the file name, so a line written around midnight
    // lands in the file of the day it shows.
    const QDateTime now = kelmirad::programClock().now();
    const QLocale locale;
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + regionalLongTime(locale, now.time())
                         + QStringLiteral(": ") + text + QStringLiteral("\r\n");
    const QString name = fileName(now.date());
    // A missing "logs" folder is created rather than losing the line.
    if (!QDir().mkpath(QFileInfo(name).absolutePath()))
        return -1;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return -1;
    QByteArray bytes;
    bytes.reserve(line.size() * 2);
    for (const QChar c : line) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return file.write(bytes) == bytes.size() ? 0 : -1;
}
