/*
 * Lets the user pick, open and create signature files around the one directory that Folder()
 * names. BrowseDocument and ChooseFile pass the chosen path through RelativeToFolder and turn down
 * a file outside; BrowsePicture accepts a picture from anywhere. New hands its result on to Edit.
 */
#include "uSignatureFiles.h"

#include "CentralVar.h"
#include "Interaction.h"
#include "Shell.h"
#include "clsIni.h"
#include "clsIniBase.h"

#include <QDir>
#include <QFileInfo>

using kelmirad::interaction;

namespace {

// The canonical form of an existing path, else its cleaned absolute form.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath() resolves links and ".." but is empty for a path that does not exist,
    // hence the fallback.
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

} // namespace

QString TSignatureFiles::Folder()
{
    return CentralVar().GetDataPath(mfUnterschrift);
}

std::optional<QString> TSignatureFiles::RelativeToFolder(const QString &file, bool below)
{
    // The added "/" keeps a sibling such as "Unterschrift2" from passing as the folder
    // "Unterschrift".
    const QString folder = canonical(Folder()) + QLatin1Char('/');
    const QString path = canonical(file);
    if (!path.startsWith(folder, Qt::CaseSensitive))
        return std::nullopt;
    const QString relative = path.mid(folder.size());
    // With `below` false "a.docx" passes and "sub/a.docx" is refused.
    if (relative.isEmpty() || (!below && relative.contains(QLatin1Char('/'))))
        return std::nullopt;
    return relative;
}

std::optional<QString> TSignatureFiles::BrowseDocument(const QString &current)
{
    const QString chosen = interaction().chooseOpenFile(QStringLiteral("Unterschrift auswählen"), QDir(Folder()).filePath(current),
                                                        QStringLiteral("Word-Dokumente (*.doc *.docx)"));
    if (chosen.isEmpty())
        return std::nullopt;
    const std::optional<QString> name = RelativeToFolder(chosen, false);
    if (!name)
        interaction().error(QStringLiteral("Ungültiger Ordner."));
    return name;
}

std::optional<QString> TSignatureFiles::BrowsePicture(const QString &current)
{
    // filePath() returns an absolute path unchanged, so a stored full path leads straight to that
    // picture.
    const QString start = current.isEmpty() ? Folder() : QDir(Folder()).filePath(current);
    const QString chosen = interaction().chooseOpenFile(QStringLiteral("Unterschriftsgrafik auswählen"), start,
                                                        QStringLiteral("Grafikdateien (*.jpg *.tif *.gif *.bmp)"));
    if (chosen.isEmpty())
        return std::nullopt;
    return QFileInfo(chosen).absoluteFilePath();
}

std::optional<QString> TSignatureFiles::ChooseFile()
{
    const QString chosen = interaction().chooseOpenFile(QStringLiteral("Unterschrift auswählen"), Folder(), QStringLiteral("*.*"));
    if (chosen.isEmpty())
        return std::nullopt;
    const std::optional<QString> name = RelativeToFolder(chosen, true);
    if (!name)
        interaction().error(QStringLiteral("Die gewählte Datei muss im Ordner ") + QDir::toNativeSeparators(Folder())
                            + QStringLiteral(" liegen."));
    return name;
}

void TSignatureFiles::Edit(const QString &name)
{
    const QString folder = Folder();
    const int result = name.trimmed().isEmpty()
        ? kelmirad::shell().execute(kelmirad::Shell::Operation::Explore, folder, QString(), folder)
        : kelmirad::shell().execute(kelmirad::Shell::Operation::Edit, QDir(folder).filePath(name.trimmed()), QString(), folder);
    // Results up to 32 are errors, as with the Windows function ShellExecute.
    if (result <= 32)
        interaction().error(kelmirad::Shell::failureText(result));
}

std::optional<QString> TSignatureFiles::New(const CreateDocument &create)
{
    const std::optional<QString> created = create(Folder());
    if (!created)
        return std::nullopt;
    // Without loaded settings the extension is ".docx", so "Brief" becomes "Brief.docx". The name
    // is returned even when Edit has to report that opening failed.
    const QString name = *created + (SBIni ? SBIni->xSystemSettings.xWordExt->ReadAlpha() : QStringLiteral(".docx"));
    Edit(name);
    return name;
}
