/*
 * Works out where the settings files lie and registers a service for each of them. The form,
 * tree-list and user settings go into the user's folder below the archive; the system settings
 * come from the program folder and do not depend on the user.
 */
#include "uSettingsServices.h"

#include "uFormSettingsService.h"
#include "uSystemSettingsService.h"
#include "uTreeListSettingsService.h"
#include "uUserSettingsService.h"

#include <QDir>

namespace kelmirad {

QString UserSettingsFolder(const QString &archiveFolder, const QString &userName)
{
    // The closing slash is needed because file names are appended directly: "D:/Archive" and
    // "user1" give "D:/Archive/UserData/user1/".
    return QDir(archiveFolder).filePath(QStringLiteral("UserData/") + userName) + QLatin1Char('/');
}

void RegisterSettingsServices(IInterfaceAdmin &admin, const QString &archiveFolder, const QString &userName,
                              const QString &programFolder)
{
    const QString userFolder = UserSettingsFolder(archiveFolder, userName);
    // TInterfaceAdmin starts each service inside Add and ignores an identifier it already has, so
    // a second call for another user changes nothing there. It also stops them in the reverse of
    // this order.
    admin.Add(IFormSettingsService::IID,
              std::make_shared<TFormSettingsService>(userFolder + QStringLiteral("kelmiradFormSettings.xml"), QString()));
    admin.Add(ITreeListSettingsService::IID,
              std::make_shared<TUtiTreeListSettingsService>(userFolder + QStringLiteral("kelmiradTreeListSettings.xml"),
                                                            QString()));
    admin.Add(ISystemSettingsService::IID,
              std::make_shared<TSystemSettingsService>(QDir(programFolder).filePath(QStringLiteral("Settings.ini"))));
    admin.Add(IUserSettingsService::IID,
              std::make_shared<TUserSettingsService>(userFolder + QStringLiteral("kelmiradUserSettings.xml"), QString()));
}

} // namespace kelmirad
