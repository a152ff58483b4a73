#pragma once

#include "uModalDialog.h"

#include "uMaintenance.h"

#include <map>

class QCheckBox;
class QLineEdit;
class QTabWidget;

// "Wartungsarbeiten": the support staff's service dialog. Debug switches, slow motion, reserve
// folders and dump flags take effect with OK; the table and file jobs at once.
class TFormMaintanance : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormMaintanance(QWidget *parent = nullptr);

    void EmptyTable();
    void CreateGSBerEinzel();
    void CreateGSBeraterSammel();
    void CreateMissingDoks();
    void CallBackArchiv();
    void CallBackVorlagenOrdner();
    // 0 the archive, 1 the templates, 2 the program's folder.
    void CallBackStartExplorerArchiv(int which);

    QTabWidget *Pages = nullptr;
    std::map<TMaintenance::Table, QCheckBox *> CheckTables;
    QCheckBox *CheckDebugMode = nullptr;
    QCheckBox *CheckCreateOnly = nullptr;
    QCheckBox *CheckDoNotSave = nullptr;
    QLineEdit *EditZeitlupe = nullptr;
    QLineEdit *EditReserveArchiv = nullptr;
    QLineEdit *EditReserveVorlagen = nullptr;
    // Tab "Dump", by caption.
    std::map<QString, QCheckBox *> CheckDump;

protected:
    bool OnOk() override;

private:
    void Formularstart();
};
