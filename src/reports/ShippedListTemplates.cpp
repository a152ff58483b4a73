#include "ShippedListTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelmirad {

QStringList ShippedListTemplates::fileNames()
{
    QStringList names;
    for (const char *list : {"BeraterListe", "SachbearbeiterListe", "BeraterListeKD", "SachbearbeiterListeKD", "Unterlagen",
                             "BeraterRouting", "Steuerberater"}) {
        names << QStringLiteral("PDF %1.docx").arg(QLatin1String(list));
        names << QStringLiteral("Excel %1.xlsx").arg(QLatin1String(list));
    }
    return names;
}

QByteArray ShippedListTemplates::content(const QString &fileName)
{
    QFile file(QStringLiteral(":/reports/") + fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ShippedListTemplates::install(const QString &templateFolder)
{
    bool ok = true;
    for (const QString &sub : {QStringLiteral("Reports"), QStringLiteral("Reports/Save")}) {
        const QDir folder(QDir(templateFolder).filePath(sub));
        if (!QDir().mkpath(folder.path())) {
            ok = false;
            continue;
        }
        for (const QString &name : fileNames()) {
            const QString target = folder.filePath(name);
            if (QFileInfo::exists(target))
                continue;
            QFile file(target);
            ok = file.open(QIODevice::WriteOnly) && file.write(content(name)) > 0 && ok;
        }
    }
    return ok;
}

} // namespace kelmirad
