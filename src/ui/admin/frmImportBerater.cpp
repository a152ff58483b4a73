/*
 * Lets the user view and pick the two import files and start the import of branches and employees.
 * The owner calls ShowSettings to load the paths and the last import date from SBIni; the
 * constructor does not. The frame never writes the paths back, and ImportAndCheck is called
 * without them, so changed paths must be saved by the owner.
 */
#include "frmImportBerater.h"

#include "Interaction.h"
#include "clsBeraterImport.h"
#include "clsIni.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFrameImportBerater::TFrameImportBerater(QWidget *parent, TclsBeraterImport *import) : QWidget(parent), m_import(import)
{
    setObjectName(QStringLiteral("FrameImportBerater"));
    auto *layout = new QGridLayout(this);
    // Builds one row of caption, edit and button, and assigns the members through the reference
    // parameters.
    const auto fileRow = [this, layout](int row, const QString &caption, QLineEdit *&edit, QToolButton *&button) {
        layout->addWidget(new QLabel(caption, this), row, 0);
        edit = new QLineEdit(this);
        edit->setMinimumWidth(360);
        layout->addWidget(edit, row, 1);
        button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setFixedWidth(24);
        layout->addWidget(button, row, 2);
        // The inner lambda copies the edit pointer, so the edit has to exist before this connect.
        connect(button, &QToolButton::clicked, this, [this, edit, caption] { Browse(edit, caption); });
    };
    fileRow(0, QStringLiteral("Datei für GST/Abteilungen"), EditGST, ButtonGST);
    fileRow(1, QStringLiteral("Datei für Berater/Sachbearbeiter"), EditBerater, ButtonBerater);
    EditGST->setObjectName(QStringLiteral("EditGST"));
    EditBerater->setObjectName(QStringLiteral("EditBerater"));
    layout->addWidget(new QLabel(QStringLiteral("Letzter Import war am:"), this), 2, 0);
    // Placeholder text until ShowSettings or an import puts in the stored date.
    LabelDatum = new QLabel(QStringLiteral("01.01.2000"), this);
    LabelDatum->setObjectName(QStringLiteral("LabelDatum"));
    layout->addWidget(LabelDatum, 2, 1);
    ButtonImport = new QPushButton(QStringLiteral("Jetzt importieren"), this);
    // Without an import object the frame only shows the settings.
    ButtonImport->setVisible(m_import != nullptr);
    layout->addWidget(ButtonImport, 3, 1, 1, 2, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    connect(ButtonImport, &QPushButton::clicked, this, &TFrameImportBerater::OnImport);
}

void TFrameImportBerater::ShowSettings()
{
    if (!SBIni)
        return;
    EditGST->setText(SBIni->xImportBeraterSettings.xGSTImport->ReadAlpha());
    EditBerater->setText(SBIni->xImportBeraterSettings.xBerImport->ReadAlpha());
    LabelDatum->setText(SBIni->xBaseSettings.xLastBerImport->ReadAlpha());
}

void TFrameImportBerater::SetPathsReadOnly(bool readOnly)
{
    // The edits are disabled rather than set read-only, and the browse buttons disappear.
    for (QLineEdit *edit : {EditGST, EditBerater})
        edit->setEnabled(!readOnly);
    for (QToolButton *button : {ButtonGST, ButtonBerater})
        button->setVisible(!readOnly);
}

void TFrameImportBerater::OnImport()
{
    if (!m_import)
        return;
    m_import->ImportAndCheck();
    // Read again whatever the import's outcome, so the label shows the stored date.
    if (SBIni)
        LabelDatum->setText(SBIni->xBaseSettings.xLastBerImport->ReadAlpha());
}

void TFrameImportBerater::Browse(QLineEdit *edit, const QString &caption)
{
    const QString chosen = kelmirad::interaction().chooseOpenFile(caption, edit->text(), QStringLiteral("Alle Dateien (*)"));
    // An empty result means nothing was chosen, and the old path stays.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}
