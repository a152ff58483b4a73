/*
 * Shows an employee number in three masked fields, while xLogic supplies the texts, the enabled
 * states, the first focus and the check on OK. Prepare has to run before the dialog is shown,
 * because it initialises xLogic and copies its state into the edits; MyShowModal does both in that
 * order. On OK the texts go back to xLogic, whose result decides whether the dialog closes.
 */
#include "frmBeraterAddNr.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormBeraterAddNr::TFormBeraterAddNr(QWidget *parent) : TModalDialog(parent, QStringLiteral("Mitarbeiter"))
{
    setObjectName(QStringLiteral("FormBeraterAddNr"));
    auto *grid = new QGridLayout;
    // Each row carries the address of a member pointer, so the loop creates the edit and sets the
    // member in one go. The row order is also the column order, GST 0 to BP 2.
    const struct {
        const char *caption;
        const char *name;
        // In a Qt input mask 0 permits a digit without requiring it, so "000" takes "7" as well as
        // "123".
        const char *mask;
        QLineEdit **edit;
    } fields[] = {{"GST", "EditGST", "000", &EditGST}, {"SC", "EditSC", "00", &EditSC}, {"BP", "EditBP", "00", &EditBP}};
    int column = 0;
    for (const auto &f : fields) {
        auto *label = new QLabel(QLatin1String(f.caption), this);
        *f.edit = new QLineEdit(this);
        (*f.edit)->setObjectName(QLatin1String(f.name));
        (*f.edit)->setInputMask(QLatin1String(f.mask));
        label->setBuddy(*f.edit);
        grid->addWidget(label, 0, column);
        grid->addWidget(*f.edit, 1, column);
        ++column;
    }
    Contents()->addLayout(grid);
    setMinimumWidth(260);
}

void TFormBeraterAddNr::Prepare(const QString &title, TGstOpen gstOpen, TAddCheck check, int gst, int sc, int bp, bool gstOpenFlag,
                                bool scOpen, bool bpOpen)
{
    xLogic.Init(title, gstOpen, check, gst, sc, bp, gstOpenFlag, scOpen, bpOpen);
    setWindowTitle(xLogic.xCaption);
    EditGST->setText(xLogic.xGST);
    EditSC->setText(xLogic.xSC);
    EditBP->setText(xLogic.xBP);
    EditGST->setEnabled(xLogic.xGSTEnabled);
    EditGST->setReadOnly(xLogic.xGSTReadOnly);
    EditSC->setEnabled(xLogic.xSCEnabled);
    EditBP->setEnabled(xLogic.xBPEnabled);
}

int TFormBeraterAddNr::MyShowModal(const QString &title, TGstOpen gstOpen, TAddCheck check, int &gst, int &sc, int &bp, bool gstOpenFlag,
                                   bool scOpen, bool bpOpen)
{
    Prepare(title, gstOpen, check, gst, sc, bp, gstOpenFlag, scOpen, bpOpen);
    const int result = exec();
    // After a cancel the caller's three numbers keep their old values.
    if (result == QDialog::Accepted) {
        gst = xLogic.xResultGST;
        sc = xLogic.xResultSC;
        bp = xLogic.xResultBP;
    }
    return result;
}

// Field numbers follow the columns; another number gives null, which showEvent takes as leaving
// the focus alone.
QLineEdit *TFormBeraterAddNr::edit(int field) const
{
    return field == 0 ? EditGST : field == 1 ? EditSC : field == 2 ? EditBP : nullptr;
}

void TFormBeraterAddNr::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    if (QLineEdit *first = edit(xLogic.FocusField()))
        first->setFocus();
}

bool TFormBeraterAddNr::OnOk()
{
    xLogic.xGST = EditGST->text();
    xLogic.xSC = EditSC->text();
    xLogic.xBP = EditBP->text();
    switch (xLogic.OnOk()) {
    case TBeraterAddNr::TResult::Ok:
        return true;
    case TBeraterAddNr::TResult::StayOpen:
        EditGST->setFocus();
        return false;
    case TBeraterAddNr::TResult::Cancel:
        // reject() closes the dialog itself, so MyShowModal gets a result other than Accepted.
        reject();
        return false;
    }
    return false;
}
