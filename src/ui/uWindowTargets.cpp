#include "uWindowTargets.h"

#include "Interaction.h"
#include "frmInfo.h"
#include "frmMain.h"
#include "frmSysInfo.h"
#include "uAktionDeleteCommands.h"
#include "uCheckCommands.h"
#include "uCommandTargets.h"

#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// The main window's progress bar for jobs that report their progress.
class MainProgressBar : public kelmirad::Progress {
public:
    explicit MainProgressBar(TFormMain &window) : m_window(window) {}
    void setMaximum(int maximum) override { m_window.SetProgressMax(maximum); }
    void setValue(int value) override { m_window.SetProgressPos(value); }
    void setText(const QString &) override {}
    bool wasCancelled() const override { return false; }

private:
    TFormMain &m_window;
};

} // namespace

void FillCommandTargets(TCommandTargets &targets, QWidget *parent)
{
    targets.set(TCommandTarget::Info, [parent](int) { TFormInfo(parent).MyShowModal(); });
    targets.set(TCommandTarget::SystemInfo, [parent](int) { TFormSysInfo(parent).exec(); });

    auto *main = qobject_cast<TFormMain *>(parent);
    // Deleting runs shows its report on the messages page.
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
    if (!main)
        return;
    TFormMain *window = main;
    targets.set(TCommandTarget::Plausi, [window](int) {
        window->MemoLog->clear();
        window->PageControlMain->setCurrentIndex(TFormMain::PageMeldungen);
        MainProgressBar progress(*window);
        progress.setMaximum(0);
        TCheckCommands::StartPlausi(&progress);
    });
    targets.set(TCommandTarget::PreSQL, [window](int) {
        TCheckCommands::PreSQLExecute();
        window->RefreshHostGrids();
    });
    targets.set(TCommandTarget::Briefdatum, [window](int) {
        if (TCheckCommands::SetBriefdatum() == 1)
            window->RefreshHostGrids();
    });
}
