/*
 * Finds the manual or a help page on disk and opens it. Show picks the format and ShowUpdates asks
 * for a fixed page; PageFile turns a page name into a file, copying it out of the program's
 * resources when needed, and Open hands that file to the shell. An empty name from PageFile means
 * the error was already shown, so the callers stop without a second message.
 */
#include "uHelp.h"

#include "BaseFolder.h"
#include "clsIni.h"
#include "Interaction.h"
#include "Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using kelmirad::interaction;

QString THelp::ManualFile()
{
    return kelmirad::baseFolder() + QStringLiteral("Handbuch Kelmirad.pdf");
}

QString THelp::HelpFolder()
{
    return kelmirad::baseFolder() + QStringLiteral("Hilfe/");
}

QString THelp::PageFile(const QString &page)
{
    QString resource = QStringLiteral(":/help/") + page + QStringLiteral(".html");
    QString name = page;
    // The name changes along with the resource: a context 123 without a page yields 99999.html,
    // not a copy of the overview named 123.html.
    if (!QFile::exists(resource)) {
        name = QString::number(OverviewContext);
        resource = QStringLiteral(":/help/") + name + QStringLiteral(".html");
    }
    const QString file = HelpFolder() + name + QStringLiteral(".html");
    // A page already on disk is used as it is and not overwritten.
    if (QFileInfo::exists(file))
        return file;
    QFile source(resource);
    QSaveFile target(file);
    // The order matters: the folder must exist before the target can be opened in it. QSaveFile
    // puts the file in place only on commit, so a failed write leaves no partial page that the
    // test above would accept.
    if (!QDir().mkpath(HelpFolder()) || !source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)
        || target.write(source.readAll()) < 0 || !target.commit()) {
        interaction().error(QStringLiteral("Die Hilfeseite konnte nicht angelegt werden:\n") + file);
        return QString();
    }
    return file;
}

bool THelp::Open(const QString &file)
{
    const int result = kelmirad::shell().execute(kelmirad::Shell::Operation::Open, file, QString(), QFileInfo(file).absolutePath());
    // The shell result follows the ShellExecute convention, where values above 32 mean success.
    if (result > 32)
        return true;
    // Without a browser the program shows its own pages itself.
    if (result == kelmirad::Shell::NoAssociation && file.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) {
        interaction().showHelpPage(file);
        return true;
    }
    interaction().error(QStringLiteral("Die Hilfe konnte nicht geöffnet werden:\n") + file + QLatin1Char('\n') + kelmirad::Shell::failureText(result));
    return false;
}

bool THelp::Show(int helpContext)
{
    // Without loaded settings the help pages are used.
    const int format = SBIni ? SBIni->xBaseSettings.xHelpFormat->ReadNum() : 1;
    if (format == 0) {
        const QString manual = ManualFile();
        if (!QFileInfo::exists(manual)) {
            interaction().error(QStringLiteral("Die Hilfedatei wurde nicht gefunden:\n") + manual);
            return false;
        }
        return Open(manual);
    }
    const QString page = PageFile(QString::number(helpContext));
    return !page.isEmpty() && Open(page);
}

bool THelp::ShowUpdates()
{
    const QString page = PageFile(QStringLiteral("Updateverlauf"));
    return !page.isEmpty() && Open(page);
}
