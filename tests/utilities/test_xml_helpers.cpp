/*
 * Checks how TUtiXMLHelper turns attributes and child text into Qt values and back, and how
 * TUtiXML loads and saves whole documents. The attribute reading tests use one element parsed by
 * the fixture; the writing tests add nodes and read the raw text through pugixml, so a wrong
 * format cannot be hidden by a matching reader in the helper. The document tests go through
 * temporary files or a memory buffer. A missing attribute gives the caller's default, malformed
 * number, date or GUID text throws ConversionError, and a failed load or save of a file throws
 * FileError.
 */
#include "QtPrinters.h"
#include "UtilityErrors.h"
#include "uXML.h"
#include "uXMLHelper.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace kelmirad;

namespace {

// GoogleTest creates a new fixture object for each test, so nodes that one test appends are not
// seen by the next. The element is only a handle into the document and is valid no longer than the
// document's tree.
class XmlHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running on a null element. The name
        // "fehlt" is not among these attributes, and the tests use it for the missing case.
        ASSERT_TRUE(document.load_string(
            "<e s=\"\" t=\"Text\" b1=\"TRUE\" b2=\"1\" b3=\"yes\" b4=\"\" i=\"42\" ibad=\"x\" iempty=\"\" d=\"2.5\" "
            "dcomma=\"2,5\" dt=\"05.03.2024\" dt2=\"05.03.2024 13:04:09\" g=\"998cc098-3ede-4d14-869d-9a8245aeb32e\" "
            "c=\"xyz\" cempty=\"\"/>"));
        element = document.document_element();
    }

    QString attributeText(const char *name) const { return QString::fromUtf8(element.attribute(name).value()); }

    pugi::xml_document document;
    pugi::xml_node element;
    TUtiXMLHelper helper;
};

} // namespace

TEST_F(XmlHelperTest, StringAndBooleanAttributes)
{
    EXPECT_EQ(helper.GetStringAttribute(element, "t", QStringLiteral("def")), QStringLiteral("Text"));
    // An attribute that is present but empty is a real value here and beats the default.
    EXPECT_EQ(helper.GetStringAttribute(element, "s", QStringLiteral("def")), QString());
    EXPECT_EQ(helper.GetStringAttribute(element, "fehlt", QStringLiteral("def")), QStringLiteral("def"));

    // The columns are name, default and expected result. Unknown text such as "yes" is false even
    // when the default is true, but empty text falls back to the default, which is why "b4"
    // appears with both defaults.
    const std::tuple<const char *, bool, bool> booleans[] = {
        {"b1", false, true}, {"b2", false, true}, {"b3", true, false}, {"b4", true, true}, {"b4", false, false},
        {"fehlt", true, true},
    };
    for (const auto &[name, defaultValue, expected] : booleans)
        EXPECT_EQ(helper.GetBooleanAttribute(element, name, defaultValue), expected) << name;
}

TEST_F(XmlHelperTest, NumberAttributes)
{
    EXPECT_EQ(helper.GetIntegerAttribute(element, "i", 7), 42);
    EXPECT_EQ(helper.GetIntegerAttribute(element, "fehlt", 7), 7);
    EXPECT_THROW(helper.GetIntegerAttribute(element, "ibad", 7), ConversionError);
    // Empty text is an error for numbers, unlike booleans and characters, where it yields the
    // default.
    EXPECT_THROW(helper.GetIntegerAttribute(element, "iempty", 7), ConversionError);

    EXPECT_DOUBLE_EQ(helper.GetDoubleAttribute(element, "d", 0), 2.5);
    EXPECT_DOUBLE_EQ(helper.GetDoubleAttribute(element, "fehlt", -1.5), -1.5);
    // The decimal separator is a point; "2,5" must be refused and not cut down to 2.
    EXPECT_THROW(helper.GetDoubleAttribute(element, "dcomma", 0), ConversionError);
}

TEST_F(XmlHelperTest, DateGuidAndCharacterAttributes)
{
    // Differs from the dates in the fixture, so the result shows whether the default or the
    // attribute was used.
    const QDateTime fallback(QDate(1900, 1, 1), QTime(0, 0));
    // The day comes first, so "05.03.2024" is 5 March, and a date without a time means midnight.
    EXPECT_EQ(helper.GetDateTimeAttribute(element, "dt", fallback), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(helper.GetDateTimeAttribute(element, "dt2", fallback), QDateTime(QDate(2024, 3, 5), QTime(13, 4, 9)));
    EXPECT_EQ(helper.GetDateTimeAttribute(element, "fehlt", fallback), fallback);
    EXPECT_THROW(helper.GetDateTimeAttribute(element, "t", fallback), ConversionError);

    // The attribute has lower case digits and no braces; QUuid compares the value, so the spelling
    // of the expected text does not matter.
    EXPECT_EQ(helper.GetGUIDAttribute(element, "g", QUuid()),
              QUuid::fromString(QStringLiteral("{998CC098-3EDE-4D14-869D-9A8245AEB32E}")));
    EXPECT_EQ(helper.GetGUIDAttribute(element, "fehlt", QUuid()), QUuid());
    EXPECT_THROW(helper.GetGUIDAttribute(element, "t", QUuid()), ConversionError);

    // Of a longer text such as "xyz", the first character counts.
    EXPECT_EQ(helper.GetCharAttribute(element, "c", QLatin1Char('-')), QLatin1Char('x'));
    EXPECT_EQ(helper.GetCharAttribute(element, "cempty", QLatin1Char('-')), QLatin1Char('-'));
    EXPECT_EQ(helper.GetCharAttribute(element, "fehlt", QLatin1Char('-')), QLatin1Char('-'));
}

TEST_F(XmlHelperTest, SetAttributeWritesFixedFormatsWhateverTheRegion)
{
    // German formatting would write 2.5 as "2,5". The default locale belongs to the whole process,
    // so it is set back below before other tests can run under it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    pugi::xml_node node = element.append_child("n");
    helper.SetAttribute(node, "text", QStringLiteral("Grüße & <Brief>"));
    // C++ prefers converting a char pointer to bool over building a QString, so without an
    // overload for literals this would be stored as "True".
    helper.SetAttribute(node, "literal", "Wert");
    helper.SetAttribute(node, "yes", true);
    helper.SetAttribute(node, "no", false);
    helper.SetAttribute(node, "int", -12);
    helper.SetAttribute(node, "double", 2.5);
    helper.SetAttribute(node, "guid", QUuid::fromString(QStringLiteral("{998cc098-3ede-4d14-869d-9a8245aeb32e}")));
    helper.SetAttribute(node, "char", QChar(0x00E4));
    helper.SetAttribute(node, "int", 13); // replaces, no second attribute
    QLocale::setDefault(QLocale::c());

    const std::pair<const char *, QString> expected[] = {
        {"text", QStringLiteral("Grüße & <Brief>")}, {"literal", QStringLiteral("Wert")},
        {"yes", QStringLiteral("True")}, {"no", QStringLiteral("False")}, {"int", QStringLiteral("13")},
        {"double", QStringLiteral("2.5")}, {"guid", QStringLiteral("998CC098-3EDE-4D14-869D-9A8245AEB32E")},
        {"char", QStringLiteral("ä")},
    };
    for (const auto &[name, text] : expected)
        EXPECT_EQ(QString::fromUtf8(node.attribute(name).value()), text) << name;
    // Nine calls wrote eight different names, so the second "int" must have reused the first
    // attribute.
    EXPECT_EQ(std::distance(node.attributes_begin(), node.attributes_end()), 8);

    // Nothing happens without a node.
    helper.SetAttribute(pugi::xml_node(), "text", QStringLiteral("x"));
}

TEST_F(XmlHelperTest, AppendChildWritesTheValueAsText)
{
    pugi::xml_node parent = element.append_child("p");
    helper.AppendChild(parent, "leer");
    helper.AppendChild(parent, "text", QStringLiteral("ä"));
    helper.AppendChild(parent, "literal", "Wert");
    helper.AppendChild(parent, "bool", true);
    helper.AppendChild(parent, "double", 0.125);
    helper.AppendChild(parent, "int", 7);
    // The time of day decides the format: midnight is written as a date alone, any other time with
    // hours, minutes and seconds. The attribute reader accepts both forms.
    helper.AppendChildDateTime(parent, "date", QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    helper.AppendChildDateTime(parent, "time", QDateTime(QDate(2024, 12, 31), QTime(8, 5, 0)));

    // Joining name and text in document order also checks that the children are appended in the
    // order of the calls.
    QStringList seen;
    for (const pugi::xml_node child : parent.children())
        seen << QString::fromUtf8(child.name()) + QLatin1Char('=') + QString::fromUtf8(child.text().get());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("leer="), QStringLiteral("text=ä"), QStringLiteral("literal=Wert"),
                                 QStringLiteral("bool=True"), QStringLiteral("double=0.125"), QStringLiteral("int=7"),
                                 QStringLiteral("date=31.12.2024"), QStringLiteral("time=31.12.2024 08:05:00")}));
}

TEST(XmlHelper, FindNodeComparesNamesAndValuesCaseInsensitively)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<r><FormSetting FormName=\"TFormA\" n=\"1\"/><Other FormName=\"TFormB\"/>"
                                     "<FormSetting n=\"2\"/><FormSetting FormName=\"tforma\" n=\"3\"/>"
                                     "<FormSetting FormName=\"TFormB\" n=\"4\"/></r>"));
    const pugi::xml_node root = document.document_element();
    const TUtiXMLHelper helper;
    // The "n" attribute identifies the node that was found. A null node yields empty text in
    // pugixml, so "no match" can be compared like the other results.
    const auto found = [&](const char *element, const char *value) {
        const pugi::xml_node node = helper.FindNode(root, QLatin1String(element), "FormName", QLatin1String(value));
        return QString::fromUtf8(node.attribute("n").value());
    };
    EXPECT_EQ(found("formsetting", "TFORMA"), QStringLiteral("1")); // first match wins
    // The element name has to match as well: Other comes earlier with the same FormName but is
    // passed over, and the node numbered 4 is found.
    EXPECT_EQ(found("FormSetting", "tformb"), QStringLiteral("4"));
    EXPECT_EQ(found("FormSetting", ""), QStringLiteral("2")); // missing attribute counts as empty
    EXPECT_EQ(found("FormSetting", "TFormC"), QString());
    EXPECT_FALSE(helper.FindNode(pugi::xml_node(), QStringLiteral("FormSetting"), "FormName", QStringLiteral("x")));
}

TEST(UtiXml, SavesIndentedUtf8AndLoadsItBack)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("job.xml"));
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("SendMail");
    TUtiXMLHelper().AppendChild(root, "Subject", QStringLiteral("Grüße"));
    pugi::xml_node to = root.append_child("MailTo");
    to.append_child("Adresse").text().set("a@b.de");

    const TUtiXML xml;
    xml.SaveDomDoc(document, fileName);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the line ends are compared as stored. The document
    // was built without a declaration, and saving it supplies one.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<SendMail>\n"
                             "  <Subject>Grüße</Subject>\n"
                             "  <MailTo>\n"
                             "    <Adresse>a@b.de</Adresse>\n"
                             "  </MailTo>\n"
                             "</SendMail>\n"));

    pugi::xml_document loaded;
    xml.LoadDomDoc(loaded, fileName);
    EXPECT_EQ(QString::fromUtf8(loaded.document_element().child("Subject").text().get()), QStringLiteral("Grüße"));
    // Saving a loaded document keeps one declaration.
    xml.SaveDomDoc(loaded, fileName);
    // pugixml drops the declaration while parsing unless asked to keep it, so a count of 1 also
    // shows that loading preserves the node. Saving therefore has to notice one that is already
    // there and not add a second.
    pugi::xml_document again;
    xml.LoadDomDoc(again, fileName);
    int declarations = 0;
    for (const pugi::xml_node node : again.children())
        declarations += node.type() == pugi::node_declaration;
    EXPECT_EQ(declarations, 1);
}

TEST(UtiXml, LoadsFromStreamsInTheirOwnEncoding)
{
    // The literal is split after DF because the following "e" would otherwise be read as part of
    // the hex escape. The bytes FC and DF are not valid UTF-8 here, so the text comes out right
    // only if the declared encoding is followed.
    QByteArray latin1("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Gr\xFC\xDF" "e</r>");
    QBuffer buffer(&latin1);
    buffer.open(QIODevice::ReadOnly);
    pugi::xml_document document;
    TUtiXML().LoadDomDoc(document, buffer);
    EXPECT_EQ(QString::fromUtf8(document.document_element().text().get()), QStringLiteral("Grüße"));
}

TEST(UtiXml, FailuresRaiseAndLeaveTheOldFileWhole)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("kaputt.xml"));
    {
        // The inner scope closes the file, so its content is on disk before the load below. The
        // element "offen" is never closed, which makes the XML malformed.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<r><offen></r>");
    }
    pugi::xml_document document;
    const TUtiXML xml;
    EXPECT_THROW(xml.LoadDomDoc(document, fileName), FileError);
    EXPECT_THROW(xml.LoadDomDoc(document, folder.filePath(QStringLiteral("fehlt.xml"))), FileError);

    document.append_child("neu");
    // The path uses an existing file as a folder, so the target cannot be created. The file in its
    // way must keep its bytes, malformed as they are.
    EXPECT_THROW(xml.SaveDomDoc(document, fileName + QStringLiteral("/unter.xml")), FileError);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<r><offen></r>"));
}
