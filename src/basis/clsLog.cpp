#include "clsLog.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocale>

TsbLog *cLog = nullptr;

TsbLog::TsbLog(const QString &folder) : xPath(folder) {}

int TsbLog::Init(const QString &folder)
{
    xPath = folder;
    return 0;
}

QString TsbLog::fileName() const
{
    return QDir(xPath).filePath(QStringLiteral("logs/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
}

int TsbLog::WriteLog(const QString &text)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral(": ") + text
                         + QStringLiteral("\r\n");
    const QString name = fileName();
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
