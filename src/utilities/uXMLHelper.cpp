/*
 * Converts between typed values and the text of XML attributes and elements. Setters and
 * AppendChild overloads turn the value into text and hand it to one of two shared writers; getters
 * read the text back and convert it. The helper has no state: pugixml nodes are light handles, so
 * a node passed by value still changes the caller's document. Reading and writing must keep the
 * same text formats, or saved files no longer load correctly.
 */
#include "uXMLHelper.h"

#include "DateTimeText.h"
#include "SysUtilsCore.h"
#include "UtilityErrors.h"

namespace kelmirad {

namespace {

// A missing attribute gives an empty string, which FindNode relies on.
QString textOf(const pugi::xml_attribute &attribute)
{
    return QString::fromUtf8(attribute.value());
}

// Overwrites an existing attribute and appends one only when it is missing, so a name is not
// doubled by repeated calls.
void setText(pugi::xml_node node, const char *name, const QString &value)
{
    if (!node)
        return;
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value.toUtf8().constData());
}

// With a null parent, pugixml returns a null child, setting its text does nothing, and the null
// node is returned.
pugi::xml_node appendText(pugi::xml_node parent, const char *name, const QString &value)
{
    pugi::xml_node child = parent.append_child(name);
    child.text().set(value.toUtf8().constData());
    return child;
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Up to 15 significant digits, without trailing zeros: 0.1 + 0.2 is written as "0.3".
QString DoubleText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

QString TUtiXMLHelper::GetStringAttribute(const pugi::xml_node &node, const char *name,
                                          const QString &defaultValue) const
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? textOf(attribute) : defaultValue;
}

bool TUtiXMLHelper::GetBooleanAttribute(const pugi::xml_node &node, const char *name, bool defaultValue) const
{
    // Missing and empty attributes both arrive here as empty text, so both lead to the default.
    const QString text = GetStringAttribute(node, name, QString());
    if (text.isEmpty())
        return defaultValue;
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

int TUtiXMLHelper::GetIntegerAttribute(const pugi::xml_node &node, const char *name, int defaultValue) const
{
    // The default takes the same path as stored text. An attribute that exists but is empty does
    // not get the default; it fails the conversion and raises the error.
    const QString text = GetStringAttribute(node, name, QString::number(defaultValue));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return value;
}

double TUtiXMLHelper::GetDoubleAttribute(const pugi::xml_node &node, const char *name, double defaultValue) const
{
    // The default also passes through text and is thereby rounded to 15 significant digits.
    const QString text = GetStringAttribute(node, name, DoubleText(defaultValue));
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The comma is refused separately, because the C locale can accept it as a group separator and
    // would read "1,234" as 1234.
    if (!ok || text.contains(QLatin1Char(',')))
        throw ConversionError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return value;
}

QDateTime TUtiXMLHelper::GetDateTimeAttribute(const pugi::xml_node &node, const char *name,
                                              const QDateTime &defaultValue) const
{
    // Only a missing attribute gives the default; empty text goes to the date parser.
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? DateTimeText::parse(textOf(attribute), QLatin1Char('.')) : defaultValue;
}

QUuid TUtiXMLHelper::GetGUIDAttribute(const pugi::xml_node &node, const char *name, const QUuid &defaultValue) const
{
    // As with dates, the default stands in only for a missing attribute, not for an empty one.
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? SysUtilsCore::StringToGuid(textOf(attribute)) : defaultValue;
}

QChar TUtiXMLHelper::GetCharAttribute(const pugi::xml_node &node, const char *name, QChar defaultValue) const
{
    const QString text = GetStringAttribute(node, name, QString());
    // Takes one UTF-16 unit; any further text is ignored.
    return text.isEmpty() ? defaultValue : text.at(0);
}

void TUtiXMLHelper::SetAttribute(pugi::xml_node node, const char *name, const QString &value) const
{
    setText(node, name, value);
}

// Needed for string literals: without this overload, C++ would prefer the built-in conversion from
// pointer to bool and store "True".
void TUtiXMLHelper::SetAttribute(pugi::xml_node node, const char *name, const char *value) const
{
    setText(node, name, QString::fromUtf8(value));
}

void TUtiXMLHelper::SetAttribute(pugi::xml_node node, const char *name, bool value) const
{
    setText(node, name, BooleanText(value));
}

void TUtiXMLHelper::SetAttribute(pugi::xml_node node, const char *name, int value) const
{
    setText(node, name, QString::number(value));
}

void TUtiXMLHelper::SetAttribute(pugi::xml_node node, const char *name, double value) const
{
    setText(node, name, DoubleText(value));
}

void TUtiXMLHelper::SetAttribute(pugi::xml_node node, const char *name, const QUuid &value) const
{
    setText(node, name, SysUtilsCore::GuidToString(value));
}

void TUtiXMLHelper::SetAttribute(pugi::xml_node node, const char *name, QChar value) const
{
    setText(node, name, QString(value));
}

// Returns the new element so that the caller can add attributes or children to it.
pugi::xml_node TUtiXMLHelper::AppendChild(pugi::xml_node parent, const char *name) const
{
    return parent.append_child(name);
}

pugi::xml_node TUtiXMLHelper::AppendChild(pugi::xml_node parent, const char *name, const QString &value) const
{
    return appendText(parent, name, value);
}

// Keeps literals from choosing the bool overload, as with SetAttribute.
pugi::xml_node TUtiXMLHelper::AppendChild(pugi::xml_node parent, const char *name, const char *value) const
{
    return appendText(parent, name, QString::fromUtf8(value));
}

pugi::xml_node TUtiXMLHelper::AppendChild(pugi::xml_node parent, const char *name, bool value) const
{
    return appendText(parent, name, BooleanText(value));
}

pugi::xml_node TUtiXMLHelper::AppendChild(pugi::xml_node parent, const char *name, double value) const
{
    return appendText(parent, name, DoubleText(value));
}

pugi::xml_node TUtiXMLHelper::AppendChild(pugi::xml_node parent, const char *name, int value) const
{
    return appendText(parent, name, QString::number(value));
}

// Uses the same "." date separator as GetDateTimeAttribute.
pugi::xml_node TUtiXMLHelper::AppendChildDateTime(pugi::xml_node parent, const char *name,
                                                  const QDateTime &value) const
{
    return appendText(parent, name, DateTimeText::format(value, QLatin1Char('.')));
}

// Searches in document order and does not descend into grandchildren, so a result can be removed
// directly from source.
pugi::xml_node TUtiXMLHelper::FindNode(const pugi::xml_node &source, const QString &elementName,
                                       const char *attributeName, const QString &attributeValue) const
{
    for (const pugi::xml_node child : source.children()) {
        // The type test comes first and passes over comments and text. Because a missing attribute
        // reads as empty, searching for an empty value also matches elements without that
        // attribute.
        if (child.type() == pugi::node_element
            && QString::fromUtf8(child.name()).compare(elementName, Qt::CaseInsensitive) == 0
            && textOf(child.attribute(attributeName)).compare(attributeValue, Qt::CaseInsensitive) == 0)
            return child;
    }
    return pugi::xml_node();
}

} // namespace kelmirad
