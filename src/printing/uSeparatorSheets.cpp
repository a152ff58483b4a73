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

bool SeparatorSheets::install(const QString &templateFolder)
{
    if (!QDir().mkpath(templateFolder))
        return false;
    bool ok = true;
    for (const QString &name : fileNames()) {
        const QString target = QDir(templateFolder).filePath(name);
        if (!TemplateFile::locate(target).isEmpty())
            continue;
        QFile file(target);
        ok = file.open(QIODevice::WriteOnly) && file.write(content(name)) > 0 && ok;
    }
    return ok;
}

} // namespace kelmirad
