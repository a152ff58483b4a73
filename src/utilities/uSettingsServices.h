#pragma once

#include "CoreInterfaces.h"

#include <QString>

namespace kelmirad {

// "<archive folder>/UserData/<user>/": the folder of a user's own settings files.
QString UserSettingsFolder(const QString &archiveFolder, const QString &userName);

// Creates the four settings services over the user's files and the program folder's
// "Settings.ini" and registers them: form, tree-list, system and user settings, in this order.
void RegisterSettingsServices(IInterfaceAdmin &admin, const QString &archiveFolder, const QString &userName,
                              const QString &programFolder);

} // namespace kelmirad
