#include "CentralVar.h"

#include "clsIni.h"
#include "Identity.h"
#include "LibreOfficeConverter.h"

#include <QDate>

namespace {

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

TCentralVar::TCentralVar() = default;
TCentralVar::~TCentralVar() = default;
TCentralVar::TCentralVar(TCentralVar &&) noexcept = default;
TCentralVar &TCentralVar::operator=(TCentralVar &&) noexcept = default;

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
        // A session left from before must not keep running unseen.
        StopWord();
        WordIsRunning = false;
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

kelmirad::LibreOfficeOptions TCentralVar::OfficeOptions() const
{
    kelmirad::LibreOfficeOptions options;
    if (OfficeProcesses > 0)
        options.processCount = std::min(OfficeProcesses, kelmirad::LibreOfficeOptions::maxProcessCount);
    if (OfficeFilesPerProcess > 0)
        options.filesPerProcess = OfficeFilesPerProcess;
    return options;
}

int TCentralVar::StartWord()
{
    if (WordIsRunning)
        return 1;
    try {
        std::unique_ptr<kelmirad::DocumentConverter> session =
            DocumentEngineFactory ? DocumentEngineFactory() : std::make_unique<kelmirad::LibreOfficeConverter>(OfficeOptions());
        if (!session || !session->start())
            return -1;
        OfficeVersion = session->version();
        wdApp = std::move(session);
        WordIsRunning = true;
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}

int TCentralVar::StopWord()
{
    if (!WordIsRunning)
        return 1;
    try {
        // The letters already handed over get their results first, so that their callers finish
        // them; a session ends without losing a letter.
        if (wdApp) {
            wdApp->waitForOutstanding();
            wdApp->stop();
        }
        wdApp.reset();
        WordIsRunning = false;
        CnOpenDoc = 0;
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}

QString TCentralVar::MyAddPath(TModeFolder kind, const QString &fileName) const
{
    QString path = withSlash(templateFolder()) + QLatin1String(FolderNames[kind]);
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
    path = path.mid(folder.size() + 1);
    return 1;
}

QString TCentralVar::GetDataPath(TModeFolder kind) const
{
    return withSlash(templateFolder()) + QLatin1String(FolderNames[kind]) + QLatin1Char('/');
}
