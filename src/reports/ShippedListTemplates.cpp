/*
 * Puts the templates held in the program's resources into a template folder. File names are built
 * from the list names in two formats; missing() looks for each of them in both target folders, and
 * install() writes just what missing() reports, so a repeated call leaves existing files alone.
 */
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

QStringList ShippedListTemplates::missing(const QString &templateFolder)
{
    QStringList files;
    // Only existence counts; a file with changed content is not reported.
    for (const QString &sub : {QStringLiteral("Reports"), QStringLiteral("Reports/Save")})
        for (const QString &name : fileNames())
            if (!QFileInfo::exists(QDir(templateFolder).filePath(sub + QLatin1Char('/') + name)))
                files << sub + QLatin1Char('/') + name;
    return files;
}

bool ShippedListTemplates::install(const QString &templateFolder)
{
    bool ok = true;
    for (const QString &relative : missing(templateFolder)) {
        const QString target = QDir(templateFolder).filePath(relative);
        QFile file(target);
        // `ok` stands last so that an earlier failure does not keep the remaining files from being
        // written. Empty content counts as a failure, since nothing is written.
        ok = QDir().mkpath(QFileInfo(target).absolutePath()) && file.open(QIODevice::WriteOnly)
             && file.write(content(QFileInfo(relative).fileName())) > 0 && ok;
    }
    return ok;
}

} // namespace kelmirad
