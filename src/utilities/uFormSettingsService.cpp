/*
 * Keeps one XML entry per window name and index, and decides where a window opens. Load, Save and
 * HasSettings build the entry's key with MakeName, so they agree on the same entry. PlaceForm
 * touches no file: it takes what Load returned and weighs it against the current screens and the
 * main window.
 */
#include "uFormSettingsService.h"

#include <algorithm>

namespace kelmirad {

namespace {
// Used for finding and removing entries; Save creates them with its own literal, and the two must
// stay equal.
const QString EntryElement = QStringLiteral("FormSetting");
constexpr const char *NameAttribute = "FormName";
} // namespace

TFormSettingsService::TFormSettingsService(const QString &fileName, const QString &uniqueExtension)
    : TUtiSettingsService(fileName, uniqueExtension)
{
}

std::optional<TFormSettings> TFormSettingsService::Load(const QString &formName, int index) const
{
    const pugi::xml_node entry = FindEntry(EntryElement, NameAttribute, MakeName(formName, index));
    if (!entry)
        return std::nullopt;
    TFormSettings settings;
    settings.Name = formName;
    // The -1 defaults stand for an unknown value; PlaceForm later refuses a placement whose width
    // or height is not positive.
    settings.Top = FUtiXMLHelper.GetIntegerAttribute(entry, "Top", -1);
    settings.Left = FUtiXMLHelper.GetIntegerAttribute(entry, "Left", -1);
    settings.Height = FUtiXMLHelper.GetIntegerAttribute(entry, "Height", -1);
    settings.Width = FUtiXMLHelper.GetIntegerAttribute(entry, "Width", -1);
    const int state = FUtiXMLHelper.GetIntegerAttribute(entry, "WindowState", 0);
    // A number outside 0..2 from the file would be no valid TWindowState, so it becomes wsNormal.
    settings.WindowState = state >= 0 && state <= 2 ? TWindowState(state) : TWindowState::wsNormal;
    return settings;
}

bool TFormSettingsService::Save(const TFormSettings &settings, int index)
{
    const QString name = MakeName(settings.Name, index);
    // Removing first keeps a single entry per key; the new one is appended with all its attributes
    // set afresh.
    RemoveEntries(EntryElement, NameAttribute, name);
    pugi::xml_node entry = FUtiXMLHelper.AppendChild(Root(), "FormSetting");
    FUtiXMLHelper.SetAttribute(entry, NameAttribute, name);
    FUtiXMLHelper.SetAttribute(entry, "Top", settings.Top);
    FUtiXMLHelper.SetAttribute(entry, "Left", settings.Left);
    FUtiXMLHelper.SetAttribute(entry, "Height", settings.Height);
    FUtiXMLHelper.SetAttribute(entry, "Width", settings.Width);
    FUtiXMLHelper.SetAttribute(entry, "WindowState", int(settings.WindowState));
    return SaveDomDoc();
}

bool TFormSettingsService::HasSettings(const QString &formName, int index) const
{
    return bool(FindEntry(EntryElement, NameAttribute, MakeName(formName, index)));
}

TFormPlacement PlaceForm(const std::optional<TFormSettings> &saved, const QSize &formSize,
                         const QList<QRect> &screens, const std::optional<QRect> &mainWindow, bool centre)
{
    TFormPlacement placement;
    // Only the size is tested for being positive, as Left and Top may be negative on a screen left
    // of or above the primary one.
    if (saved && saved->Width > 0 && saved->Height > 0) {
        // Left 100 and width 800 give a middle at x = 500. A window hanging partly over a screen's
        // edge is thus still restored, while one on a screen since removed is not.
        const QPoint middle(saved->Left + saved->Width / 2, saved->Top + saved->Height / 2);
        if (std::any_of(screens.begin(), screens.end(), [&middle](const QRect &screen) { return screen.contains(middle); })) {
            placement.action = TFormPlacement::Action::ApplySaved;
            placement.geometry = QRect(saved->Left, saved->Top, saved->Width, saved->Height);
            placement.windowState = saved->WindowState;
            return placement;
        }
    }
    if (centre && mainWindow) {
        placement.action = TFormPlacement::Action::CentreOnMain;
        // A main window at left 100 with width 1000 and a form 400 wide give 100 + 500 - 200 = 400
        // as the new left edge.
        placement.geometry = QRect(QPoint(mainWindow->left() + mainWindow->width() / 2 - formSize.width() / 2,
                                          mainWindow->top() + mainWindow->height() / 2 - formSize.height() / 2),
                                   formSize);
    }
    return placement;
}

} // namespace kelmirad
