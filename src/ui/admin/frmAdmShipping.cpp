/*
 * Manages the paper categories through cPapierKategorie and carries the duplex switch to and from
 * the settings. The list holds only names: each change of the current row makes ShowCategory read
 * the record by its name and load it into the disabled frame. New and edit run in a modal dialog,
 * delete acts on the database directly, and afterwards the list is refilled or its item renamed.
 * Without cPapierKategorie the list stays empty and the category actions change nothing.
 */
#include "frmAdmShipping.h"

#include "Interaction.h"
#include "clsPapierkategorie.h"
#include "frmPapKat.h"
#include "uAdminPageTools.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using kelmirad::interaction;

TFrameAdminShipping::TFrameAdminShipping(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *categoryColumn = new QVBoxLayout;
    categoryColumn->addWidget(new QLabel(QStringLiteral("Papierkategorie"), this));
    ListCategories = new QListWidget(this);
    categoryColumn->addWidget(ListCategories);
    auto *categoryButtons = new QHBoxLayout;
    connect(TAdminPageTools::AddButton(QStringLiteral("Neu"), this, categoryButtons), &QPushButton::clicked, this,
            &TFrameAdminShipping::CategoryNew);
    connect(TAdminPageTools::AddButton(QStringLiteral("Bearbeiten"), this, categoryButtons), &QPushButton::clicked, this,
            &TFrameAdminShipping::CategoryEdit);
    connect(TAdminPageTools::AddButton(QStringLiteral("Löschen"), this, categoryButtons), &QPushButton::clicked, this,
            &TFrameAdminShipping::CategoryDelete);
    categoryColumn->addLayout(categoryButtons);
    CheckDuplex = new QCheckBox(QStringLiteral("Duplex-Druck"), this);
    categoryColumn->addWidget(CheckDuplex);
    layout->addLayout(categoryColumn);
    FrameCategory = new TFramePapierKategrie(this);
    // The frame only displays the chosen category; changes go through the dialog of CategoryNew
    // and CategoryEdit.
    FrameCategory->setEnabled(false);
    layout->addWidget(FrameCategory);
    connect(ListCategories, &QListWidget::currentRowChanged, this, &TFrameAdminShipping::ShowCategory);
    connect(ListCategories, &QListWidget::itemDoubleClicked, this, &TFrameAdminShipping::CategoryEdit);
}

void TFrameAdminShipping::DataToGui(const TAdminSettings::Shipping &shipping)
{
    CheckDuplex->setChecked(shipping.isDuplex);
}

void TFrameAdminShipping::GuiToData(TAdminSettings::Shipping &shipping) const
{
    shipping.isDuplex = CheckDuplex->isChecked();
}

void TFrameAdminShipping::FillCategories()
{
    ListCategories->clear();
    if (!cPapierKategorie)
        return;
    // Without a value the list simply stays empty; nothing is reported here.
    if (const std::optional<QStringList> names = cPapierKategorie->GetListe())
        ListCategories->addItems(*names);
    // Setting the row emits currentRowChanged, which in turn fills the frame through ShowCategory.
    if (ListCategories->count() > 0)
        ListCategories->setCurrentRow(0);
}

void TFrameAdminShipping::ShowCategory()
{
    // There is no current item while the list is empty or being cleared, and the signal can arrive
    // then too.
    QListWidgetItem *item = ListCategories->currentItem();
    if (!item || !cPapierKategorie)
        return;
    TrecPapierkategorie rec;
    if (cPapierKategorie->GetRecord(item->text(), rec) == 1)
        FrameCategory->LoadRec(rec);
    else
        interaction().error(QStringLiteral("Datensatz nicht gefunden."));
}

// The dialog hands back the name of the new category in name, which is needed to find it again
// after the refill.
void TFrameAdminShipping::CategoryNew()
{
    if (!cPapierKategorie)
        return;
    QString name;
    if (TFormPapierKategorie(*cPapierKategorie, this).MyShowModal(name) != QDialog::Accepted)
        return;
    // The refill chooses the first category; the search then moves on to the new one. If the name
    // is not found exactly, the first stays chosen.
    FillCategories();
    const QList<QListWidgetItem *> found = ListCategories->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        ListCategories->setCurrentItem(found.first());
}

// Here name goes in as the category to edit and comes back as it is called after the dialog,
// possibly renamed.
void TFrameAdminShipping::CategoryEdit()
{
    QListWidgetItem *item = ListCategories->currentItem();
    if (!item || !cPapierKategorie) {
        interaction().information(QStringLiteral("Bitte erst einen Eintrag auswählen."));
        return;
    }
    QString name = item->text();
    if (TFormPapierKategorie(*cPapierKategorie, this).MyShowModal(name) != QDialog::Accepted)
        return;
    // Renamed in place, so the item keeps its position. The current row does not change and no
    // signal follows, hence the direct call of ShowCategory, which already needs the new name.
    item->setText(name);
    ShowCategory();
}

void TFrameAdminShipping::CategoryDelete()
{
    QListWidgetItem *item = ListCategories->currentItem();
    if (!item || !cPapierKategorie) {
        interaction().information(QStringLiteral("Bitte erst einen Eintrag auswählen."));
        return;
    }
    if (!interaction().confirmOkCancel(QStringLiteral("Wollen Sie ") + item->text() + QStringLiteral(" wirklich löschen?")))
        return;
    // Any result other than 1 counts as not deleted, and the list is then left as it is.
    if (cPapierKategorie->DelRecord(item->text()) != 1) {
        interaction().error(QStringLiteral("Eintrag nicht löschbar."));
        return;
    }
    // Reads the list anew and so moves the choice to the first category left.
    FillCategories();
}
