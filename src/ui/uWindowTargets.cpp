#include "uWindowTargets.h"

#include "clsRunDriver.h"
#include "Interaction.h"
#include "frmArchivImport.h"
#include "frmDatacenter.h"
#include "frmEMailLog.h"
#include "frmInfo.h"
#include "IMainWindow.h"
#include "MessageSink.h"
#include "frmSupportMail.h"
#include "frmSysInfo.h"
#include "uAktionDeleteCommands.h"
#include "uArchivCommands.h"
#include "uCheckCommands.h"
#include "uCommandTargets.h"
#include "clsExport.h"
#include "frmExportSelect.h"
#include "dtaDaten.h"
#include "frmCheckOld.h"
#include "frmSQLLogs.h"
#include "frmOptionen.h"
#include "frmMaintanance.h"
#include "frmTestDaten.h"
#include "frmModulKonfig.h"
#include "frmAdmTools.h"
#include "clsIni.h"
#include "uFrmEmpfaengerDefault.h"
#include "uFrmSperrPerson.h"
#include "clsBerater.h"
#include "clsGST.h"
#include "frmBerater.h"
#include "uPackageExport.h"
#include "uPackageImport.h"
#include "clsBeraterImport.h"
#include "frmBeraterImport.h"

#include <QWidget>

namespace {

// The main window's progress bar for jobs that report their progress.
class MainProgressBar : public kelmirad::Progress {
public:
    explicit MainProgressBar(IMainWindow &window) : m_window(window) {}
    // The bar comes to rest with the job: a maximum of 0 would keep its busy animation running.
    ~MainProgressBar() override
    {
        m_window.SetProgressMax(100);
        m_window.SetProgressPos(0);
    }
    void setMaximum(int maximum) override { m_window.SetProgressMax(maximum); }
    void setValue(int value) override { m_window.SetProgressPos(value); }
    void setText(const QString &) override {}
    bool wasCancelled() const override { return false; }

private:
    IMainWindow &m_window;
};

} // namespace

void FillCommandTargets(TCommandTargets &targets, IMainWindow &window)
{
    QWidget *parent = window.Widget();
    IMainWindow *main = &window;
    targets.set(TCommandTarget::Info, [parent](int) { TFormInfo(parent).MyShowModal(); });
    targets.set(TCommandTarget::SystemInfo, [parent](int) { TFormSysInfo(parent).exec(); });

    // Deleting runs shows its report on the messages page.
    TAktionDeleteCommands::Messages messages;
    messages.showAndClear = [main] {
        main->ShowPage(IMainWindow::PageMeldungen);
        main->ClearMemo();
    };
    messages.append = [main](const QString &line) { main->memoSink().appendLine(line); };
    targets.set(TCommandTarget::AktionLoeschen, [messages](int) { TAktionDeleteCommands(messages).OnDeleteOneAktion(); });
    targets.set(TCommandTarget::AktionenLoeschenDatum, [messages](int) { TAktionDeleteCommands(messages).OnDeleteOldAktionen(); });
    // Archive of runs.
    targets.set(TCommandTarget::ArchivExport, [](int) { TArchivCommands::OnArchiveOut(); });
    targets.set(TCommandTarget::ArchivImport, [parent](int) {
        TFormArchivImport dialog(parent);
        TArchivCommands::OnArchiveIn(dialog);
    });
    // The analysis package into the export folder, with the error memory as the dump writes it.
    targets.set(TCommandTarget::ExportDatenbank, [main, parent](int) {
        if (!MyExport)
            return;
        TFormExportSelect dialog(parent);
        TAnalysisPackage([](const QString &folder) { return MyExport->ExportEMemory(folder); }).ExportAll(main->ExportFolder(), dialog);
    });
    targets.set(TCommandTarget::MailProtokoll, [parent](int) { TFormEMailLog(parent).exec(); });
    targets.set(TCommandTarget::SupportMail, [parent](int) {
        TSupportMail::RunCommand(kelmirad::interaction(), [parent] { return TFormSupportMail(parent).exec(); });
    });
    // Reminders on unprinted letters (by the start-up in automatic mode) and the SQL log viewer.
    // The data module comes after the window; the program opens it before any command runs.
    targets.set(TCommandTarget::DokumentePruefen, [parent](int argument) {
        if (DataModuleDaten)
            TFormCheckOld(parent, DataModuleDaten->DatabaseDaten, argument == TCommandTargets::ByStartup).MyShowModal();
    });
    targets.set(TCommandTarget::SQLLog, [parent](int) { TFormSQLLogs(parent).MyShowModal(); });
    // Options and maintenance; the rights are asked by the command or the start-up.
    targets.set(TCommandTarget::Optionen, [parent](int) { TFormOptionen(parent).exec(); });
    targets.set(TCommandTarget::Wartungsarbeiten, [parent](int) { TFormMaintanance(parent).exec(); });
    // "Administrative Aufgaben" on the command's page; it edits the settings of the open database.
    targets.set(TCommandTarget::Administration, [parent](int page) {
        if (!SBIni)
            return;
        TFormAdminTools form(parent);
        form.xPageIndex = page;
        form.MainWindowEditing = [parent](bool editing) {
            if (parent)
                editing ? parent->window()->showMinimized() : parent->window()->showMaximized();
        };
        form.exec();
    });
    // The person lists work on the main database of the program run.
    targets.set(TCommandTarget::PersonSperren, [parent](int) {
        if (DataModuleDaten)
            TFrmSperrPerson(*DataModuleDaten, parent).exec();
    });
    targets.set(TCommandTarget::MailEmpfaenger, [parent](int) {
        if (DataModuleDaten)
            TFrmEmpfaengerDefault(*DataModuleDaten, parent).exec();
    });
    // The organisation window; advisers and clerks are read again after it, since letters
    // take names and signatures from the caches.
    targets.set(TCommandTarget::Organisation, [parent](int) {
        if (!cGST || !cBerater)
            return;
        TFormBerater(*cGST, *cBerater, parent).exec();
        cGST->GetGSTCache().ClearCache();
        for (TBerater *employees : {cBerater, Sachbearbeiter})
            if (employees) {
                employees->GetBeraterCache().ClearCache();
                employees->GetDCBeraterCache().ClearCache();
                employees->Requery();
            }
    });
    // Packages through 7zz; each job holds the busy state itself.
    targets.set(TCommandTarget::PaketAuschecken, [](int) { TPackageExport().CallBackSupportExport(); });
    targets.set(TCommandTarget::PaketEinchecken, [](int) { TPackageImport().CallBackSupportImport(); });
    targets.set(TCommandTarget::ImportDatenbank, [](int) { TPackageImport().CallBackImport(); });
    // The adviser import over the program's import object, which the start-up creates.
    targets.set(TCommandTarget::BeraterImport, [parent](int) {
        if (cBeraterImport)
            TFormBeraterImport(parent, *cBeraterImport).exec();
    });
    targets.set(TCommandTarget::Plausi, [main](int) {
        main->ClearMemo();
        main->ShowPage(IMainWindow::PageMeldungen);
        MainProgressBar progress(*main);
        progress.setMaximum(0);
        TCheckCommands::StartPlausi(&progress);
    });
    targets.set(TCommandTarget::PreSQL, [main](int) {
        TCheckCommands::PreSQLExecute();
        main->RefreshHostGrids();
    });
    targets.set(TCommandTarget::Briefdatum, [main](int) {
        if (TCheckCommands::SetBriefdatum() == 1)
            main->RefreshHostGrids();
    });
    targets.set(TCommandTarget::Datenuebernahme, [main](int) { main->RunDriver().CallBackStartTransfer(); });
    // The module configuration on the command's page; the test run on the edited demo letters.
    targets.set(TCommandTarget::Module, [parent](int page) {
        TFormModulKonfig dialog(parent);
        dialog.xPageIndex = page;
        dialog.MyShowModal();
    });
    targets.set(TCommandTarget::Testdaten, [main, parent](int) {
        main->RunDriver().CallBacktestdaten([parent](bool &needsTestdaten) {
            TFormTestdaten dialog(DataModuleDaten->DatabaseDaten, parent);
            const bool confirmed = dialog.exec() == QDialog::Accepted;
            needsTestdaten = dialog.fNeedstestdaten();
            return confirmed;
        });
    });
}

void FillDataCenterTargets(TCommandTargets &targets, IMainWindow &window)
{
    TFrameDataCenter *frame = window.DataCenterFrame();
    if (!frame || !frame->Logic()) {
        // A frame that failed to start serves none of its commands, also after an earlier start.
        for (const TCommandTarget target : {TCommandTarget::DataCenter, TCommandTarget::AktionLaden, TCommandTarget::DokSuche,
                                            TCommandTarget::DokSucheNext, TCommandTarget::BeraterMail})
            targets.set(target, nullptr);
        return;
    }
    IMainWindow *main = &window;
    targets.set(TCommandTarget::DataCenter, [main](int) { main->ShowDataCenter(); });
    targets.set(TCommandTarget::AktionLaden, [main, frame](int argument) {
        main->ShowDataCenter();
        frame->LoadAktion(argument == 1);
    });
    targets.set(TCommandTarget::DokSuche, [main, frame](int) {
        main->ShowDataCenter();
        frame->DCDokSuche();
    });
    targets.set(TCommandTarget::DokSucheNext, [main, frame](int) {
        main->ShowDataCenter();
        frame->DCDokSucheNext();
    });
    targets.set(TCommandTarget::BeraterMail, [main, frame](int) {
        main->ShowDataCenter();
        frame->KontextListeBeraterMail();
    });
}
