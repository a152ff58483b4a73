#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <pugixml.hpp>

namespace kelmirad {

// Typed attributes and child elements in fixed formats, independent of the regional settings:
// booleans "True"/"False", "." as decimal separator, dates "dd.mm.yyyy" with " hh:mm:ss" when
// the time of day is not midnight, identifiers as 36 upper-case hex digits without braces.
class TUtiXMLHelper {
public:
    // The attribute's text when it exists (also when empty), else the default.
    QString GetStringAttribute(const pugi::xml_node &node, const char *name, const QString &defaultValue) const;
    // The default when missing or empty; true for "True" or "1" in any case; else false.
    bool GetBooleanAttribute(const pugi::xml_node &node, const char *name, bool defaultValue) const;
    // The text (the default when missing) read as a number; an unreadable text raises a
    // ConversionError.
    int GetIntegerAttribute(const pugi::xml_node &node, const char *name, int defaultValue) const;
    double GetDoubleAttribute(const pugi::xml_node &node, const char *name, double defaultValue) const;
    QDateTime GetDateTimeAttribute(const pugi::xml_node &node, const char *name, const QDateTime &defaultValue) const;
    QUuid GetGUIDAttribute(const pugi::xml_node &node, const char *name, const QUuid &defaultValue) const;
    // The first character; the default when missing or empty.
    QChar GetCharAttribute(const pugi::xml_node &node, const char *name, QChar defaultValue) const;

    // Nothing happens on a missing node.
    void SetAttribute(pugi::xml_node node, const char *name, const QString &value) const;
    void SetAttribute(pugi::xml_node node, const char *name, const char *value) const;
    void SetAttribute(pugi::xml_node node, const char *name, bool value) const;
    void SetAttribute(pugi::xml_node node, const char *name, int value) const;
    void SetAttribute(pugi::xml_node node, const char *name, double value) const;
    void SetAttribute(pugi::xml_node node, const char *name, const QUuid &value) const;
    void SetAttribute(pugi::xml_node node, const char *name, QChar value) const;

    // A new element at the end of the parent's children, with the value as its text.
    pugi::xml_node AppendChild(pugi::xml_node parent, const char *name) const;
    pugi::xml_node AppendChild(pugi::xml_node parent, const char *name, const QString &value) const;
    pugi::xml_node AppendChild(pugi::xml_node parent, const char *name, const char *value) const;
    pugi::xml_node AppendChild(pugi::xml_node parent, const char *name, bool value) const;
    pugi::xml_node AppendChild(pugi::xml_node parent, const char *name, double value) const;
    pugi::xml_node AppendChild(pugi::xml_node parent, const char *name, int value) const;
    pugi::xml_node AppendChildDateTime(pugi::xml_node parent, const char *name, const QDateTime &value) const;

    // The first direct child named elementName whose attribute has the value, both compared
    // case-insensitively; a missing attribute counts as empty. None when nothing matches.
    pugi::xml_node FindNode(const pugi::xml_node &source, const QString &elementName, const char *attributeName,
                            const QString &attributeValue) const;
};

} // namespace kelmirad
