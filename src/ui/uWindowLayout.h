#pragma once

#include <QString>
#include <QStringList>

class QHeaderView;
class QWidget;

// Window placements and column layouts kept per user through the settings services; without a
// registered service nothing is restored or saved.
namespace TWindowLayout {

// The placement saved under the name when it lies on a screen; else the window is centred on its
// parent's window. Called when the window is first shown.
void RestorePlacement(QWidget &window, const QString &name);
void SavePlacement(const QWidget &window, const QString &name);

// Widths, visibility and order of the header's sections, named by `columns` in logical order.
void RestoreColumns(QHeaderView &header, const QStringList &columns, const QString &name);
void SaveColumns(const QHeaderView &header, const QStringList &columns, const QString &name);

} // namespace TWindowLayout
