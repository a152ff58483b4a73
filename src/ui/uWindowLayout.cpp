/*
 * Saves and restores window geometry and header columns through settings services that are looked
 * up anew on each call. Saving turns the live state into settings records; restoring loads such
 * records and applies them to the widget. Columns are matched by logical index, so the name list
 * must follow the header's logical order and be no longer than its section count.
 */
#include "uWindowLayout.h"

#include "uFormSettingsService.h"
#include "uInterfaceAdmin.h"
#include "uSettingsInterfaces.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QWidget>

namespace TWindowLayout {

namespace {

template <class Service>
std::shared_ptr<Service> service()
{
    // Stays null when no such service is registered; the callers test for that.
    std::shared_ptr<Service> found;
    kelmirad::InterfaceAdmin()->TryFindInterface(found);
    return found;
}

QList<kelmirad::TColumnSettings> columnsOf(const QHeaderView &header, const QStringList &names)
{
    QList<kelmirad::TColumnSettings> columns;
    for (int i = 0; i < names.size(); ++i) {
        kelmirad::TColumnSettings c;
        c.ColumnName = names[i];
        c.Width = header.sectionSize(i);
        c.Visible = !header.isSectionHidden(i);
        // The loop runs over logical sections, while this is the position on screen after the user
        // has moved columns.
        c.Index = header.visualIndex(i);
        columns << c;
    }
    return columns;
}

} // namespace

void RestorePlacement(QWidget &window, const QString &name)
{
    std::optional<kelmirad::TFormSettings> saved;
    if (const auto forms = service<kelmirad::IFormSettingsService>())
        saved = forms->Load(name, -1);
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->geometry();
    std::optional<QRect> main;
    // A window without a parent passes no main rectangle on to PlaceForm.
    if (window.parentWidget())
        main = window.parentWidget()->window()->geometry();
    const kelmirad::TFormPlacement placement = kelmirad::PlaceForm(saved, window.size(), screens, main, true);
    if (placement.action != kelmirad::TFormPlacement::Action::KeepDesigned)
        window.setGeometry(placement.geometry);
}

void SavePlacement(const QWidget &window, const QString &name)
{
    const auto forms = service<kelmirad::IFormSettingsService>();
    if (!forms)
        return;
    kelmirad::TFormSettings settings;
    settings.Name = name;
    // geometry() leaves out the title bar and borders, as setGeometry() does on restoring; with
    // frameGeometry() the window would shift at each reopening.
    const QRect frame = window.geometry();
    settings.Left = frame.left();
    settings.Top = frame.top();
    settings.Width = frame.width();
    settings.Height = frame.height();
    settings.WindowState = window.isMaximized() ? kelmirad::TWindowState::wsMaximized : kelmirad::TWindowState::wsNormal;
    forms->Save(settings, -1);
}

// Sections are placed from left to right, so a later move never disturbs a position already
// filled. With stored indexes 2, 0, 1 for sections 0, 1, 2, section 1 moves to the front, then
// section 2 to position 1, which leaves section 0 last.
void RestoreColumns(QHeaderView &header, const QStringList &names, const QString &name)
{
    const auto settings = service<kelmirad::ITreeListSettingsService>();
    if (!settings)
        return;
    // The list starts from the header's present state, so entries the service leaves unchanged
    // keep their current layout.
    QList<kelmirad::TColumnSettings> columns = columnsOf(header, names);
    settings->LoadTreeListSettings(columns, name);
    for (int i = 0; i < columns.size(); ++i) {
        header.resizeSection(i, columns[i].Width);
        header.setSectionHidden(i, !columns[i].Visible);
    }
    // Visual order by the stored indexes.
    for (int visual = 0; visual < columns.size(); ++visual)
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].Index == visual)
                header.moveSection(header.visualIndex(i), visual);
}

void SaveColumns(const QHeaderView &header, const QStringList &names, const QString &name)
{
    if (const auto settings = service<kelmirad::ITreeListSettingsService>())
        settings->SaveTreeListSettings(columnsOf(header, names), name);
}

} // namespace TWindowLayout
