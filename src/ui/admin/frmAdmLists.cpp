/*
 * Builds the page for the output formats of seven lists and opens their templates for editing. One
 * number from 0 to 6 ties together the caption, format combo, template button and list object, so
 * the tables here must keep the same order. A format change by the user unloads the templates and
 * sets xListenDirty; EditListTemplate then insists on saving first, because the template depends
 * on the stored format. DataToGui and GuiToData move the values between the widgets and the
 * settings record.
 */
#include "frmAdmLists.h"

#include "Interaction.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbSuper.h"
#include "clsrbUnterlagen.h"
#include "frmListTemplateEdit.h"
#include "uAdminPageTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using kelmirad::interaction;

namespace {

// The list objects in the order of the format combos.
TrbListe *listObject(int list)
{
    // The array is filled on each call, so it holds the list pointers as they are now and not as
    // they were at program start. A pointer may be null, just like the result for a number outside
    // 0 to 6; the caller tests for both at once.
    TrbListe *const lists[] = {crbUnterlagen, crbBeraterChange, crbBeraterliste, crbBeraterlisteKD, crbSBliste, crbSBListeKD, crbStB};
    return list >= 0 && list < 7 ? lists[list] : nullptr;
}

} // namespace

TFrameAdminLists::TFrameAdminLists(std::function<bool()> running, std::function<void()> saveSettings, QWidget *parent)
    : QWidget(parent), m_running(std::move(running)), m_saveSettings(std::move(saveSettings))
{
    auto *layout = new QVBoxLayout(this);
    auto *formatGrid = new QGridLayout;
    const QStringList listNames = {QStringLiteral("Liste Unterdrückte Unterlagen"), QStringLiteral("Liste OE-Routing"),
                                   QStringLiteral("Beraterliste"),
                                   QStringLiteral("Beraterliste (Kunden)"),
                                   QStringLiteral("Sachbearbeiterliste"),
                                   QStringLiteral("Sachbearbeiterliste (Kunden)"),
                                   QStringLiteral("Liste Steuerberater")};
    for (int i = 0; i < 7; ++i) {
        ComboListFormat[i] = new QComboBox(this);
        // The position is the stored format: 0 for PDF, 1 for Excel.
        ComboListFormat[i]->addItems({QStringLiteral("PDF"), QStringLiteral("Excel")});
        formatGrid->addWidget(new QLabel(listNames.at(i), this), i, 0);
        formatGrid->addWidget(ComboListFormat[i], i, 1);
    }
    ComboListFormat[6]->setEnabled(false);
    // Connected only after the entries are in, because adding the first entry moves the index from
    // -1 to 0 and would already report a change.
    for (QComboBox *combo : ComboListFormat)
        connect(combo, &QComboBox::currentIndexChanged, this, &TFrameAdminLists::ListFormatChanged);
    layout->addLayout(formatGrid);
    CheckBeraterlistenEmpf = new QCheckBox(QStringLiteral("Beraterlisten (nach Empfänger) erzeugen"), this);
    CheckBeraterlistenKD = new QCheckBox(QStringLiteral("Beraterlisten (nach Kunde) erzeugen"), this);
    layout->addWidget(CheckBeraterlistenEmpf);
    layout->addWidget(CheckBeraterlistenKD);
    auto *note = new QLabel(QStringLiteral("Wir bitten Sie eine Bearbeitung der Vorlagen nur im Supportfall und mit unserer "
                                           "Unterstützung durchzuführen.. Das Zielformat (PDF oder Excel) können Sie "
                                           "jederzeit an Ihre Bedürfnisse anpassen."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *templateGroups = new QHBoxLayout;
    // Each number from 0 to 6 must appear exactly once. A number left out would leave its slot in
    // ButtonListTemplate null, a repeated one would overwrite the earlier button.
    const QList<std::pair<QString, QList<int>>> groups = {{QStringLiteral("Vorlagen auf Aktionsebene"), {0, 1}},
                                                          {QStringLiteral("Vorlagen auf Beraterebene"), {2, 3, 4, 5}},
                                                          {QStringLiteral("Vorlagen auf Dokumentebene"), {6}}};
    for (const auto &[caption, members] : groups) {
        auto *group = new QGroupBox(caption, this);
        auto *groupLayout = new QVBoxLayout(group);
        for (int list : members) {
            ButtonListTemplate[list] = TAdminPageTools::AddButton(listNames.at(list), group, groupLayout);
            // The number is captured by value, since the loop variable is gone by the time of the
            // click.
            connect(ButtonListTemplate[list], &QPushButton::clicked, this, [this, list] { EditListTemplate(list); });
        }
        groupLayout->addStretch();
        templateGroups->addWidget(group);
    }
    layout->addLayout(templateGroups);
    layout->addStretch();
}

void TFrameAdminLists::DataToGui(const TAdminSettings::Lists &lists)
{
    // The bound turns a stored 5 into 1. Setting a new index triggers ListFormatChanged, which
    // does nothing as long as m_running returns false.
    for (int i = 0; i < 7; ++i)
        ComboListFormat[i]->setCurrentIndex(qBound(0, lists.format[i], 1));
    ComboListFormat[6]->setEnabled(false);
    CheckBeraterlistenEmpf->setChecked(lists.printBeraterlisteEmpf);
    CheckBeraterlistenKD->setChecked(lists.printBeraterlisteKD);
}

void TFrameAdminLists::GuiToData(TAdminSettings::Lists &lists) const
{
    // The disabled seventh combo is read too, so its loaded value is kept when the page is saved.
    for (int i = 0; i < 7; ++i)
        lists.format[i] = ComboListFormat[i]->currentIndex();
    lists.printBeraterlisteEmpf = CheckBeraterlistenEmpf->isChecked();
    lists.printBeraterlisteKD = CheckBeraterlistenKD->isChecked();
}

void TFrameAdminLists::ListFormatChanged()
{
    // Index changes made while the dialog is being filled must neither unload templates nor mark
    // the page as changed.
    if (!m_running())
        return;
    if (crbSuper)
        crbSuper->Unload();
    xListenDirty = true;
}

void TFrameAdminLists::EditListTemplate(int list)
{
    if (!interaction().confirm(QStringLiteral("Wir bitten Sie eine Bearbeitung der Vorlagen nur im Supportfall\n"
                                              "und mit unserer Unterstützung durchzuführen.\n"
                                              "Wollen Sie wirklich fortfahren?"),
                               kelmirad::Interaction::QuestionType::Warning))
        return;
    // Declining to save ends the whole action, as the editor would otherwise open the template of
    // the old format.
    if (xListenDirty) {
        if (!interaction().confirm(QStringLiteral("Sie haben Änderungen auf dieser Seite vorgenommen.\n"
                                                  "Vor dem Bearbeiten der Vorlagen müssen die Änderungen gespeichert werden.\n"
                                                  "Wollen Sie ihre Änderungen jetzt speichern?")))
            return;
        m_saveSettings();
        xListenDirty = false;
    }
    TrbListe *report = listObject(list);
    if (!report)
        return;
    // The template's path follows the stored format, which the save above has brought up to date.
    TFormListTemplateEdit window(*report, ButtonListTemplate[list]->text(), this);
    // If the template cannot be opened, the window is never shown.
    if (!window.Open())
        return;
    window.exec();
    // Runs however the window was closed, since its result is not looked at; templates loaded
    // before the edit are not kept.
    if (crbSuper)
        crbSuper->Unload();
}
