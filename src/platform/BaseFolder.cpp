/*
 * Works out the base folder anew on each call, so a changed environment shows at once; only a
 * folder given to setBaseFolder() is kept, and it wins.
 */
#include "BaseFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelmirad {

namespace {

QString &overridden()
{
    static QString folder;
    return folder;
}

// cleanPath drops a trailing slash except on the root: "/data//x/" becomes "/data/x/", and "/"
// stays "/".
QString withSlash(const QString &folder)
{
    QString f = QDir::cleanPath(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

} // namespace

QString baseFolder()
{
    if (!overridden().isEmpty())
        return overridden();
    const QString fromEnvironment = qEnvironmentVariable("KELMIRAD_BASE_DIR");
    if (!fromEnvironment.isEmpty()) {
        QDir().mkpath(fromEnvironment);
        return withSlash(QFileInfo(fromEnvironment).absoluteFilePath());
    }
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (!programFolder.isEmpty() && QFileInfo(programFolder).isWritable())
        return withSlash(programFolder);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return withSlash(data);
}

void setBaseFolder(const QString &folder)
{
    // Empty ends the override; withSlash would turn it into "/".
    overridden() = folder.isEmpty() ? QString() : withSlash(folder);
}

} // namespace kelmirad
