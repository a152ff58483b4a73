#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <pugixml.hpp>

namespace kelmirad {

class DocxDocument;

// A picture file (PNG, JPEG, GIF, BMP, TIFF) to be placed inline, sized as Word sizes it: from its
// pixels and resolution, 96 dpi when the file states none.
class DocxPicture {
public:
    // Throws DocxError naming the file when it cannot be read as a picture.
    static DocxPicture load(const QString &path);

    // Size in EMU (914400 per inch).
    qint64 widthEmu() const;
    qint64 heightEmu() const;

    // Stores the picture in the package, refers to it from part and fills run with the drawing.
    void insertInto(DocxDocument &document, const QString &part, pugi::xml_node run) const;

private:
    static DocxPicture read(const QString &path);

    QString m_fileName;
    QByteArray m_bytes;
    QString m_extension;
    QString m_contentType;
    QSize m_pixels;
    double m_dpiX = 96;
    double m_dpiY = 96;
};

} // namespace kelmirad
