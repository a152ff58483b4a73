/*
 * Moves XML documents between pugixml and files or streams. Both loaders read all bytes and share
 * one parser step; saving builds the complete text in memory before it touches the file. Failures
 * to open, parse or write are turned into FileError, so callers need to handle one type.
 */
#include "uXML.h"

#include "UtilityErrors.h"

#include <QFile>
#include <QSaveFile>

#include <sstream>

namespace kelmirad {

namespace {

void parse(pugi::xml_document &document, const QByteArray &bytes, const QString &source)
{
    // parse_default drops the XML declaration; the extra flag keeps it, so that SaveDomDoc can
    // find and update it instead of adding a new one.
    const pugi::xml_parse_result result = document.load_buffer(bytes.constData(), size_t(bytes.size()),
                                                               pugi::parse_default | pugi::parse_declaration);
    if (!result)
        throw FileError(QStringLiteral("%1 ist kein gültiges XML-Dokument (%2 an Stelle %3).")
                            .arg(source, QString::fromUtf8(result.description()))
                            .arg(result.offset));
}

} // namespace

void TUtiXML::LoadDomDoc(pugi::xml_document &document, const QString &fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(fileName, file.errorString()));
    parse(document, file.readAll(), fileName);
}

void TUtiXML::LoadDomDoc(pugi::xml_document &document, QIODevice &stream) const
{
    parse(document, stream.readAll(), QStringLiteral("Der Datenstrom"));
}

void TUtiXML::SaveDomDoc(pugi::xml_document &document, const QString &fileName) const
{
    // An empty document gives a null node here, whose type also differs, so it gets a declaration
    // too.
    pugi::xml_node declaration = document.first_child();
    if (declaration.type() != pugi::node_declaration) {
        declaration = document.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
    }
    // Appended after the version, as XML requires that order. An existing encoding is overwritten,
    // because the text is written as UTF-8 whatever the loaded file declared.
    if (!declaration.attribute("encoding"))
        declaration.append_attribute("encoding");
    declaration.attribute("encoding") = "UTF-8";

    std::ostringstream text;
    document.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string bytes = text.str();

    QSaveFile file(fileName);
    // The steps run in order and stop at the first failure. Without commit, QSaveFile discards its
    // temporary file and the target stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size())
        && file.commit())
        return;
    throw FileError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(fileName, file.errorString()));
}

} // namespace kelmirad
