/*
 * Holds the single set of program-wide variables, fills the start-up values and the identity, and
 * converts between full paths and paths relative to a sub-folder of the template folder. MyAddPath
 * builds the folder's spelling and MyRemovePath compares against the same result, so the two stay
 * inverse to each other.
 */
#include "CentralVar.h"

#include "clsIni.h"
#include "Identity.h"

#include <QDate>

namespace {

// Indexed by TModeFolder, so the order must follow the enum's values 0 to 2.
const char *const FolderNames[] = {"Infotext", "Dokumentanhang", "Unterschrift"};

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString templateFolder()
{
    return SBIni ? SBIni->xBaseSettings.xFolderVorlage->ReadAlpha() : QString();
}

} // namespace

TCentralVar &CentralVar()
{
    static TCentralVar variables;
    return variables;
}

bool TCentralVar::Init()
{
    try {
        FilterRec.Berater.clear();
        FilterRec.SB.clear();
        FilterRec.Vorlage.clear();
        PerfMode = true;
        NoRecentDocs = 0;
        TurboMode = false;
        isAppClosing = false;
        const kelmirad::Identity &who = kelmirad::identity();
        ActualUser = who.userName();
        ActualDomain = who.domainName();
        ActualComputer = who.computerName();
        FillSupportAdress(ActualUser);
        ActualDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TCentralVar::FillSupportAdress(const QString &userName)
{
    if (userName.toLower() == QLatin1String("office")) {
        SupportMail = QStringLiteral("office-support@kelmirad.example");
        SupportDomain = QStringLiteral("kelmirad.example");
    } else {
        SupportMail = QStringLiteral("support@kelmirad.example");
        SupportDomain = QStringLiteral("kelmirad.example");
    }
}

QString TCentralVar::MyAddPath(TModeFolder kind, const QString &fileName) const
{
    QString path = withSlash(templateFolder()) + QLatin1String(FolderNames[kind]);
    // A leading slash makes no difference: "x.odt" and "/x.odt" both end as ".../Infotext/x.odt".
    if (!fileName.trimmed().isEmpty())
        path += fileName.startsWith(QLatin1Char('/')) ? fileName : QLatin1Char('/') + fileName;
    return path;
}

int TCentralVar::MyRemovePath(TModeFolder kind, QString &path) const
{
    const QString folder = MyAddPath(kind, QString());
    // Only a path inside the folder: ".../Infotext2/x" is not inside ".../Infotext".
    if (!path.startsWith(folder, Qt::CaseInsensitive)
        || (path.size() > folder.size() && path.at(folder.size()) != QLatin1Char('/')))
        return -1;
    // With the folder "/v/Infotext" (11 characters), "/v/Infotext/a.odt" is cut at 12 and leaves
    // "a.odt". The folder itself also counts as inside and leaves an empty path.
    path = path.mid(folder.size() + 1);
    return 1;
}

QString TCentralVar::GetDataPath(TModeFolder kind) const
{
    return withSlash(templateFolder()) + QLatin1String(FolderNames[kind]) + QLatin1Char('/');
}
