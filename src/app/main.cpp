#include "CentralVar.h"
#include "clsEMemory.h"
#include "clsError.h"
#include "dtaDaten.h"
#include "frmMain.h"
#include "WidgetInteraction.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmirad"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelmirad"));

    TFormMain form;
    kelmirad::WidgetInteraction widgets(&form);
    kelmirad::setInteraction(&widgets);
    TDataModuleDaten data;
    DataModuleDaten = &data;

    form.showMaximized();
    const int result = app.exec();

    kelmirad::setInteraction(nullptr);
    delete cEMemory;
    cEMemory = nullptr;
    DataModuleDaten = nullptr;
    delete cError;
    cError = nullptr;
    return result;
}
