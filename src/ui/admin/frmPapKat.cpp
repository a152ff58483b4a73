/*
 * Edits one paper category: xLogic loads the record, the frame copies it into its controls, and OK
 * copies it back into a local record that xLogic saves. The frame reports 1 for success and -1 for
 * failure. Prepare has to succeed before the dialog runs, which MyShowModal takes care of.
 */
#include "frmPapKat.h"

#include "Interaction.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TFramePapierKategrie::TFramePapierKategrie(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FramePapierKategrie"));
    auto *form = new QFormLayout(this);
    LabelID = new QLabel(this);
    EditName = new QLineEdit(this);
    SpinMaxSeiten = new QSpinBox(this);
    SpinMaxSeiten->setRange(1, 999);
    MemoBeschreibung = new QPlainTextEdit(this);
    form->addRow(QStringLiteral("ID"), LabelID);
    form->addRow(QStringLiteral("Bezeichnung"), EditName);
    form->addRow(QStringLiteral("Max. Anzahl Blätter"), SpinMaxSeiten);
    form->addRow(QStringLiteral("Beschreibung"), MemoBeschreibung);
}

int TFramePapierKategrie::LoadRec(const TrecPapierkategorie &rec)
{
    // A spin box silently clamps, so 0 would appear as 1 and 1200 as 999, and a later save would
    // store the changed number. Such a record is refused before any control is touched.
    if (rec.maxseiten < SpinMaxSeiten->minimum() || rec.maxseiten > SpinMaxSeiten->maximum())
        return -1;
    LabelID->setText(QString::number(rec.id));
    EditName->setText(rec.name);
    SpinMaxSeiten->setValue(rec.maxseiten);
    MemoBeschreibung->setPlainText(rec.beschreibung);
    return 1;
}

int TFramePapierKategrie::SaveRec(TrecPapierkategorie &rec) const
{
    bool ok = false;
    // Reads the typed text, so an emptied box fails here and leaves rec unchanged.
    const int sheets = SpinMaxSeiten->cleanText().toInt(&ok);
    if (!ok)
        return -1;
    // The label carries the id through the edit; without a prior LoadRec its empty text gives 0.
    rec.id = LabelID->text().toInt();
    rec.name = EditName->text();
    rec.maxseiten = sheets;
    rec.beschreibung = MemoBeschreibung->toPlainText();
    return 1;
}

TFormPapierKategorie::TFormPapierKategorie(TclsPapierkategorie &categories, QWidget *parent)
    : TModalDialog(parent, QStringLiteral("Versandoptimierung")), xLogic(categories)
{
    setObjectName(QStringLiteral("FormPapierKategorie"));
    Frame = new TFramePapierKategrie(this);
    Contents()->addWidget(Frame);
    resize(380, 300);
}

bool TFormPapierKategorie::Prepare(const QString &name)
{
    if (!xLogic.Load(name))
        return false;
    if (Frame->LoadRec(xLogic.xRec) != 1) {
        kelmirad::interaction().error(QStringLiteral("Datensatz nicht ladbar."));
        return false;
    }
    return true;
}

int TFormPapierKategorie::MyShowModal(QString &name)
{
    if (!Prepare(name))
        return QDialog::Rejected;
    const int result = exec();
    // Also runs after Cancel; only a failed Prepare leaves name as it was.
    name = xLogic.xRec.name;
    return result;
}

bool TFormPapierKategorie::OnOk()
{
    // Starting from a copy keeps the loaded values of fields the frame does not set.
    TrecPapierkategorie rec = xLogic.xRec;
    if (Frame->SaveRec(rec) != 1) {
        kelmirad::interaction().error(QStringLiteral("Datensatz kann nicht geholt werden."));
        reject();
        return false;
    }
    // 1 lets OK go through, 0 goes back to the name box with the input kept, and other results end
    // the dialog as Cancel.
    switch (xLogic.Save(rec)) {
    case 1: return true;
    case 0:
        Frame->EditName->setFocus();
        return false;
    default:
        reject();
        return false;
    }
}
