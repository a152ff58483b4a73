/*
 * Stores integers, switches and texts under a name, one XML entry each. Setters and getters go
 * through Entry, which finds the entry or appends an empty one. Setters then write the file at
 * once, while getters change only the document in memory.
 */
#include "uKeyValueSettings.h"

namespace kelmirad {

namespace {
const QString EntryElement = QStringLiteral("KelmiradSetting");
constexpr const char *NameAttribute = "Name";
constexpr const char *ValueAttribute = "Value";
} // namespace

TKeyValueSettings::TKeyValueSettings(const QString &fileName, const QString &uniqueExtension)
    : TUtiSettingsService(fileName, uniqueExtension)
{
}

// Not const, and neither are the getters that call it, because a lookup can add an entry.
pugi::xml_node TKeyValueSettings::Entry(const QString &name)
{
    pugi::xml_node entry = FindEntry(EntryElement, NameAttribute, name);
    if (!entry) {
        // The literal must equal EntryElement, or the next lookup would miss the entry and append
        // another. It has no "Value" yet, which is the case the getters' default is for.
        entry = FUtiXMLHelper.AppendChild(Root(), "KelmiradSetting");
        FUtiXMLHelper.SetAttribute(entry, NameAttribute, name);
    }
    return entry;
}

bool TKeyValueSettings::Save(const QString &name, int value)
{
    FUtiXMLHelper.SetAttribute(Entry(name), ValueAttribute, value);
    return SaveDomDoc();
}

bool TKeyValueSettings::Save(const QString &name, bool value)
{
    FUtiXMLHelper.SetAttribute(Entry(name), ValueAttribute, value);
    return SaveDomDoc();
}

// String literals arrive here through the const char pointer overload in IKeyValueSettings;
// without it the pointer would convert to bool and pick the overload above.
bool TKeyValueSettings::Save(const QString &name, const QString &value)
{
    FUtiXMLHelper.SetAttribute(Entry(name), ValueAttribute, value);
    return SaveDomDoc();
}

int TKeyValueSettings::GetInteger(const QString &name, int defaultValue)
{
    return FUtiXMLHelper.GetIntegerAttribute(Entry(name), ValueAttribute, defaultValue);
}

bool TKeyValueSettings::GetBoolean(const QString &name, bool defaultValue)
{
    return FUtiXMLHelper.GetBooleanAttribute(Entry(name), ValueAttribute, defaultValue);
}

QString TKeyValueSettings::GetString(const QString &name, const QString &defaultValue)
{
    return FUtiXMLHelper.GetStringAttribute(Entry(name), ValueAttribute, defaultValue);
}

} // namespace kelmirad
