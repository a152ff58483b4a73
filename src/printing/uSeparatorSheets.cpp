/*
 * Copies the separator sheet templates built into the program as Qt resources into a template
 * folder, writing just those that missing() reports, so that a sheet already there keeps its
 * changes.
 */
#include "uSeparatorSheets.h"

#include "TemplateFile.h"

#include <QDir>
#include <QFile>

namespace kelmirad {

QStringList SeparatorSheets::fileNames()
{
    return {QStringLiteral("trennblatt.dotx"), QStringLiteral("TrennblattAktion.dotx")};
}

QByteArray SeparatorSheets::content(const QString &fileName)
{
    QFile file(QStringLiteral(":/templates/") + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList SeparatorSheets::missing(const QString &templateFolder)
{
    QStringList names;
    for (const QString &name : fileNames())
        if (TemplateFile::locate(QDir(templateFolder).filePath(name)).isEmpty())
            names << name;
    return names;
}

bool SeparatorSheets::install(const QString &templateFolder)
{
    if (!QDir().mkpath(templateFolder))
        return false;
    bool ok = true;
    for (const QString &name : missing(templateFolder)) {
        QFile file(QDir(templateFolder).filePath(name));
        // ok stands last in the chain, so that after one failed sheet the next is still written; a
        // sheet without content counts as failed.
        ok = file.open(QIODevice::WriteOnly) && file.write(content(name)) > 0 && ok;
    }
    return ok;
}

} // namespace kelmirad
