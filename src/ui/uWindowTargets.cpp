#include "uWindowTargets.h"

#include "clsRunDriver.h"
#include "Interaction.h"
#include "frmInfo.h"
#include "frmMain.h"
#include "frmSysInfo.h"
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

    auto *window = qobject_cast<TFormMain *>(parent);
    if (!window)
        return;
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
    targets.set(TCommandTarget::Datenuebernahme, [window](int) { window->RunDriver().CallBackStartTransfer(); });
}
