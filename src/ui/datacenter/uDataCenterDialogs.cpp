/*
 * Runs the data center's dialogs as local objects under one parent widget and hands their input
 * back to the caller. Cancelling yields nullopt or false.
 */
#include "uDataCenterDialogs.h"

#include "clsDCProfil.h"
#include "dtaDaten.h"
#include "frmAdresseEdit.h"
#include "frmDCGroup.h"
#include "frmDokSuche.h"

#include <QLineEdit>

void TDataCenterDialogs::EditProfiles()
{
    if (!cDCProfil || !DataModuleDaten)
        return;
    TFormDCGroup dialog(DataModuleDaten->DatabaseDaten, *cDCProfil, m_parent);
    dialog.exec();
}

std::optional<TDokSucheInput> TDataCenterDialogs::DokSuche()
{
    TFormDokSuche dialog(m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TDokSucheInput{dialog.EditEmpfaenger->text(), dialog.EditDokumentID->text(), dialog.EditPersonennummer->text()};
}

bool TDataCenterDialogs::AdresseEdit(TAdresseEditData &data)
{
    TFrm_AdresseEdit dialog(m_parent);
    dialog.DataToGui(data);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written after OK only, so a cancelled dialog leaves the caller's data as it was.
    data = dialog.GuiToData();
    return true;
}
