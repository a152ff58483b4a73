#pragma once

#include "uExportSelect.h"
#include "uModalDialog.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

// "Export Dateiauswahl": what goes into the analysis package and how it is delivered.
class TFormExportSelect : public TModalDialog, public IExportSelectDialog {
    Q_OBJECT
public:
    explicit TFormExportSelect(QWidget *parent = nullptr);

    // Shows the values; on OK they hold the choices.
    bool Execute(TExportSelectValues &values) override;
    void Fill(const TExportSelectValues &values);

    QCheckBox *cbMDBHost = nullptr;
    QCheckBox *cbMDBArbeit = nullptr;
    QCheckBox *cbWordVorlagen = nullptr;
    QCheckBox *cbErrMsg = nullptr;
    QCheckBox *cbPerformance = nullptr;
    QLineEdit *EditPassword = nullptr;
    QCheckBox *cbFileSave = nullptr;
    QLineEdit *EditFolder = nullptr;
    QToolButton *ButtonFolder = nullptr;
    QCheckBox *cbSMTPSend = nullptr;
    QCheckBox *cbMAPISend = nullptr;

protected:
    bool OnOk() override;
    void showEvent(QShowEvent *event) override;

private:
    TExportSelectValues Values() const;

    TExportSelectValues m_values;
};
