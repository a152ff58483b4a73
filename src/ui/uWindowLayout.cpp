#include "uWindowLayout.h"

#include "uInterfaceAdmin.h"
#include "uSettingsInterfaces.h"

#include <QHeaderView>
#include <QWidget>

namespace TWindowLayout {

namespace {

template <class Service>
std::shared_ptr<Service> service()
{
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
        c.Index = header.visualIndex(i);
        columns << c;
    }
    return columns;
}

} // namespace

void RestorePlacement(QWidget &window, const QString &name)
{
    const auto settings = service<kelmirad::IFormSettingsService>();
    if (!settings)
        return;
    const std::optional<kelmirad::TFormSettings> saved = settings->Load(name, -1);
    if (!saved)
        return;
    if (saved->Width > 0 && saved->Height > 0)
        window.resize(saved->Width, saved->Height);
    if (saved->Left >= 0 && saved->Top >= 0)
        window.move(saved->Left, saved->Top);
    if (saved->WindowState == kelmirad::TWindowState::wsMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void SavePlacement(const QWidget &window, const QString &name)
{
    const auto settings = service<kelmirad::IFormSettingsService>();
    if (!settings)
        return;
    kelmirad::TFormSettings placement;
    placement.Name = name;
    const QRect frame = window.isMaximized() ? window.normalGeometry() : window.geometry();
    placement.Left = frame.left();
    placement.Top = frame.top();
    placement.Width = frame.width();
    placement.Height = frame.height();
    placement.WindowState = window.isMaximized() ? kelmirad::TWindowState::wsMaximized : kelmirad::TWindowState::wsNormal;
    settings->Save(placement, -1);
}

void RestoreColumns(QHeaderView &header, const QStringList &names, const QString &name)
{
    const auto settings = service<kelmirad::ITreeListSettingsService>();
    if (!settings)
        return;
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
