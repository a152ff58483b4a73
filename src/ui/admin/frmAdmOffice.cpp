/*
 * Copies the two extension fields between the page and the Office settings unchanged;
 * ShowStoredExtensions alone rewrites what the fields show.
 */
#include "frmAdmOffice.h"

#include <QFormLayout>
#include <QLineEdit>

TFrameAdminOffice::TFrameAdminOffice(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    EditWordExt = new QLineEdit(this);
    EditExcelExt = new QLineEdit(this);
    form->addRow(QStringLiteral("Word"), EditWordExt);
    form->addRow(QStringLiteral("Excel"), EditExcelExt);
}

void TFrameAdminOffice::DataToGui(const TAdminSettings::Office &office)
{
    EditWordExt->setText(office.wordExt);
    EditExcelExt->setText(office.excelExt);
}

void TFrameAdminOffice::GuiToData(TAdminSettings::Office &office) const
{
    office.wordExt = EditWordExt->text();
    office.excelExt = EditExcelExt->text();
}

// Each field's own text goes through StoredExtension and back into the field, so a later GuiToData
// picks up the converted text. No settings are written here.
void TFrameAdminOffice::ShowStoredExtensions()
{
    EditWordExt->setText(TAdminSettings::StoredExtension(EditWordExt->text()));
    EditExcelExt->setText(TAdminSettings::StoredExtension(EditExcelExt->text()));
}
