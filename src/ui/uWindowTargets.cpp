#include "uWindowTargets.h"

#include "frmInfo.h"
#include "frmMain.h"
#include "frmSysInfo.h"
#include "uAktionDeleteCommands.h"
#include "uCommandTargets.h"

#include <QPlainTextEdit>
#include <QTabWidget>

void FillCommandTargets(TCommandTargets &targets, QWidget *parent)
{
    targets.set(TCommandTarget::Info, [parent](int) { TFormInfo(parent).MyShowModal(); });
    targets.set(TCommandTarget::SystemInfo, [parent](int) { TFormSysInfo(parent).exec(); });

    // Deleting runs shows its report on the messages page.
    auto *main = qobject_cast<TFormMain *>(parent);
    TAktionDeleteCommands::Messages messages;
    if (main) {
        messages.showAndClear = [main] {
            main->PageControlMain->setCurrentIndex(TFormMain::PageMeldungen);
            main->MemoLog->clear();
        };
        messages.append = [main](const QString &line) { main->MemoLog->appendPlainText(line); };
    }
    targets.set(TCommandTarget::AktionLoeschen, [messages](int) { TAktionDeleteCommands(messages).OnDeleteOneAktion(); });
    targets.set(TCommandTarget::AktionenLoeschenDatum, [messages](int) { TAktionDeleteCommands(messages).OnDeleteOldAktionen(); });
}
