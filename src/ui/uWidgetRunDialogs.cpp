/*
 * Answers the run's questions with modal dialogs. Each method builds its dialog on the stack with
 * the common parent, blocks until the user closes it, and reads the result while the dialog still
 * exists. Apart from Memo, the methods translate the dialog's result code into a bool, a list or
 * an optional.
 */
#include "uWidgetRunDialogs.h"

#include "frmBeraterAddNr.h"
#include "frmDatum.h"
#include "frmDatumRegenerate.h"
#include "frmExeTransfer.h"
#include "frmMemo.h"
#include "frmPrinterSelect.h"
#include "frmSelectAktion.h"

bool TWidgetRunDialogs::ExecuteTransfer(int mode, bool canPrintEinlieferschein)
{
    TFormExecuteTransfer dialog(m_parent);
    dialog.SetCanPrintEinlieferschein(canPrintEinlieferschein);
    dialog.SetMode(mode);
    return dialog.MyShowModal() == QDialog::Accepted;
}

QList<int> TWidgetRunDialogs::SelectAktion(const QString &caption)
{
    TFormSelectAktion dialog(m_parent);
    // An empty caption gets the default title; a cancelled dialog gives an empty list.
    if (dialog.MyShowModal(caption.isEmpty() ? QStringLiteral("Aktion wählen") : caption) != QDialog::Accepted)
        return {};
    return dialog.xLogic.xErgebnis;
}

std::optional<QDate> TWidgetRunDialogs::Datum(const QString &description, int helpContext)
{
    TFormDatum dialog(m_parent);
    // Without a value the caller can tell a cancel from a chosen date.
    if (dialog.ShowModal(description, helpContext) != QDialog::Accepted)
        return std::nullopt;
    return dialog.xDatum.date();
}

bool TWidgetRunDialogs::DatumRegenerate()
{
    TFormDatumRegenerate dialog(m_parent);
    return dialog.exec() == QDialog::Accepted;
}

int TWidgetRunDialogs::Memo(const QString &headline, QStringList &lines)
{
    TFormMemo dialog(m_parent);
    // The dialog's own result code is passed on, not reduced to accepted or cancelled.
    return dialog.MyShowModal(headline, lines);
}

std::optional<QString> TWidgetRunDialogs::Druckerauswahl()
{
    TFormPrinterSelect dialog(m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.xPrinterName;
}

bool TWidgetRunDialogs::BeraterAddNr(const QString &title, TGstOpen gstOpen, TAddCheck check, int &gst, int &sc, int &bp, bool gstOpenFlag,
                                     bool scOpen, bool bpOpen)
{
    TFormBeraterAddNr dialog(m_parent);
    // gst, sc and bp are handed on by reference and not reset here after a cancel, so use them as
    // the user's answer only when the result is true.
    return dialog.MyShowModal(title, gstOpen, check, gst, sc, bp, gstOpenFlag, scOpen, bpOpen) == QDialog::Accepted;
}
