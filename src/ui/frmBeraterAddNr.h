#pragma once

#include "uBeraterAddNr.h"
#include "uModalDialog.h"

class QLineEdit;

// "Mitarbeiter": an employee's OE as branch, service centre and position in three masked edits
// of 3, 2 and 2 digits. The logic (TBeraterAddNr) checks the number on OK.
class TFormBeraterAddNr : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormBeraterAddNr(QWidget *parent = nullptr);

    // The dialog's result; only after OK are the three numbers written back.
    int MyShowModal(const QString &title, TGstOpen gstOpen, TAddCheck check, int &gst, int &sc, int &bp, bool gstOpenFlag, bool scOpen,
                    bool bpOpen);
    // Fills the dialog without showing it.
    void Prepare(const QString &title, TGstOpen gstOpen, TAddCheck check, int gst, int sc, int bp, bool gstOpenFlag, bool scOpen, bool bpOpen);

    QLineEdit *EditGST = nullptr;
    QLineEdit *EditSC = nullptr;
    QLineEdit *EditBP = nullptr;
    TBeraterAddNr xLogic;

protected:
    void showEvent(QShowEvent *event) override;
    // Stays open while the number is refused; a number that is no number cancels the dialog.
    bool OnOk() override;

private:
    QLineEdit *edit(int field) const;
};
