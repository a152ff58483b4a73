/*
 * Loads a picture file, works out its printed size and places it in a run as an inline drawing.
 * The file's bytes are kept as they are and embedded unchanged; decoding serves only to check them
 * and to learn the pixel size. The resolution comes from the file's headers where possible, and
 * together with the pixels it gives the size in EMU. Loading goes through a cache shared by the
 * whole process, while insertion stores the bytes in the package and links them to the drawing by
 * a relationship id.
 */
#include "DocxPicture.h"

#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxXml.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QImage>
#include <QImageReader>
#include <QPointF>
#include <cmath>
#include <sys/stat.h>

namespace kelmirad {

namespace {

// Pairs the format name QImageReader reports with the extension and content type used in the
// package.
struct Format {
    const char *reader;
    const char *extension;
    const char *contentType;
};

// Both spellings of JPEG and TIFF lead to one extension each, so the package needs only one
// content type entry for either.
const Format kFormats[] = {
    {"png", "png", "image/png"}, {"jpeg", "jpeg", "image/jpeg"}, {"jpg", "jpeg", "image/jpeg"},
    {"gif", "gif", "image/gif"}, {"bmp", "bmp", "image/bmp"},    {"tiff", "tiff", "image/tiff"},
    {"tif", "tiff", "image/tiff"},
};

// At 96 dpi one pixel is 9525 EMU.
constexpr double kEmuPerInch = 914400.0;

// For example, 3780 dots per metre give 96.012, which is within 0.05 of 96 and becomes 96. A
// stated resolution of 0 ends in the fallback, so the result is at least 10 and can be divided by.
double dpiOf(double dotsPerMeter)
{
    double dpi = dotsPerMeter * 0.0254;
    // Dots per metre are whole numbers; 300 dpi is stored as 11811 and means 300.
    if (std::abs(dpi - std::round(dpi)) < 0.05)
        dpi = std::round(dpi);
    // Files without a resolution, or with a nonsensical one, are laid out at 96 dpi as Word does.
    return dpi < 10 || dpi > 10000 ? 96.0 : dpi;
}

// Takes up to four bytes, all of which must lie inside the array; the callers check the size
// first. The cast to quint8 keeps bytes above 0x7F from being sign-extended. The bytes 00 00 2E 23
// give 11811.
quint32 bigEndian(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

quint32 littleEndian(const QByteArray &b, qsizetype at, int bytes)
{
    // Starts at the last byte, which is the most significant one here.
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// The resolution a file states in dots per metre, or 0 when it states none. Qt fills a missing
// resolution with the screen's, which is not what Word assumes, so the headers are read here.
QPointF statedResolution(const QByteArray &b, const QByteArray &format, const QImage &image)
{
    if (format == "png") {
        // Chunks follow the 8-byte signature. Each has a length, a type, its data and a checksum,
        // so the step is the data length plus 12.
        for (qsizetype at = 8; at + 12 <= b.size();) {
            const quint32 length = bigEndian(b, at, 4);
            const QByteArray type = b.mid(at + 4, 4);
            // The data holds two 4-byte densities and a unit byte, found at offset 16 of the
            // chunk. Unit 1 is the metre; any other value gives only the pixel's proportions.
            if (type == "pHYs" && length >= 9 && at + 17 <= b.size() && b.at(at + 16) == 1)
                return QPointF(bigEndian(b, at + 8, 4), bigEndian(b, at + 12, 4));
            // The pHYs chunk has to stand before the image data, so there is no point in searching
            // further.
            if (type == "IDAT")
                break;
            at += 12 + qsizetype(length);
        }
        return {};
    }
    if (format == "jpeg" || format == "jpg") {
        // Segments follow the 2-byte start marker. Their length field counts itself but not the
        // marker, hence the step of length plus 2.
        for (qsizetype at = 2; at + 4 <= b.size() && quint8(b.at(at)) == 0xFF;) {
            const quint8 marker = quint8(b.at(at + 1));
            const quint32 length = bigEndian(b, at + 2, 2);
            if (marker == 0xE0 && b.mid(at + 4, 5) == QByteArray("JFIF\0", 5) && at + 16 <= b.size()) {
                const quint8 units = quint8(b.at(at + 11));
                // Units are dots per inch for 1 and per centimetre for 2. A density of 300 per
                // inch becomes about 11811 per metre, which dpiOf turns back into 300; other units
                // give 0 and thus 96 dpi.
                const double factor = units == 1 ? 1 / 0.0254 : units == 2 ? 100.0 : 0.0;
                return QPointF(bigEndian(b, at + 12, 2) * factor, bigEndian(b, at + 14, 2) * factor);
            }
            // Compressed data follows the start of scan and can't be walked as segments.
            if (marker == 0xDA)
                break;
            at += 2 + qsizetype(length);
        }
        return {};
    }
    if (format == "bmp") {
        // The info header starts at byte 14 with its own size. Only headers of 40 bytes or more
        // have the two resolution fields, which are signed.
        if (b.size() >= 46 && littleEndian(b, 14, 4) >= 40)
            return QPointF(qint32(littleEndian(b, 38, 4)), qint32(littleEndian(b, 42, 4)));
        return {};
    }
    if (format == "tiff" || format == "tif") {
        // TIFF headers are not parsed here. A fresh image carries Qt's default resolution, and a
        // picture with the same values is taken to state none.
        const QImage blank(1, 1, QImage::Format_Mono);
        if (image.dotsPerMeterX() == blank.dotsPerMeterX() && image.dotsPerMeterY() == blank.dotsPerMeterY())
            return {};
        return QPointF(image.dotsPerMeterX(), image.dotsPerMeterY());
    }
    return {};
}

} // namespace

DocxPicture DocxPicture::load(const QString &path)
{
    // A run puts the same few signature graphics into every letter; each file is read and checked
    // once for as long as it stays unchanged. One stat call tells: a file written anew, or replaced
    // by another, differs in its size, times or inode.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp &other) const = default;
    };
    struct Cached {
        Stamp stamp;
        DocxPicture picture;
    };
    static QMutex mutex;
    static QHash<QString, Cached> cache;
    struct stat status {};
    // When stat fails, the cache is passed by, and read reports the reason if the file can't be
    // opened.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return read(path);
    // Taken before the file is read: if it changes in between, the cached stamp is already
    // outdated and the next call reads it again.
    const Stamp stamp{status.st_dev, status.st_ino, status.st_size, qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                      qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
    {
        // Held for the lookup only, so that slow reading doesn't block other threads. Two of them
        // may read the same file at once; the later insert then replaces the earlier.
        QMutexLocker lock(&mutex);
        const auto it = cache.constFind(path);
        if (it != cache.cend() && it->stamp == stamp)
            return it->picture;
    }
    DocxPicture picture = read(path);
    QMutexLocker lock(&mutex);
    // Bounds the memory held by picture bytes. Emptying the whole cache costs no more than reading
    // the files in use once more.
    if (cache.size() >= 64)
        cache.clear();
    cache.insert(path, {stamp, picture});
    return picture;
}

// Throws DocxError when the file can't be opened, has a format outside the table or fails to
// decode, so a returned picture has a pixel size and a content type.
DocxPicture DocxPicture::read(const QString &path)
{
    DocxPicture picture;
    picture.m_fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocxError(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden: %2").arg(path, file.errorString()));
    picture.m_bytes = file.readAll();

    QBuffer buffer(&picture.m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader sees only the bytes, not the file name, so a PNG named "x.jpg" is still handled
    // as PNG.
    const QByteArray format = reader.format().toLower();
    const Format *known = nullptr;
    for (const Format &f : kFormats) {
        if (format == f.reader)
            known = &f;
    }
    const QImage image = known ? reader.read() : QImage();
    if (!known || image.isNull())
        throw DocxError(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden: %2")
                            .arg(path, known ? reader.errorString() : QStringLiteral("kein Bild im Format PNG, JPEG, GIF, BMP oder TIFF")));
    picture.m_extension = QString::fromLatin1(known->extension);
    picture.m_contentType = QString::fromLatin1(known->contentType);
    picture.m_pixels = image.size();
    const QPointF resolution = statedResolution(picture.m_bytes, format, image);
    picture.m_dpiX = dpiOf(resolution.x());
    picture.m_dpiY = dpiOf(resolution.y());
    return picture;
}

// 600 pixels at 300 dpi are two inches, or 1828800 EMU.
qint64 DocxPicture::widthEmu() const { return qint64(std::llround(m_pixels.width() * kEmuPerInch / m_dpiX)); }

// Uses its own resolution, so pictures with non-square pixels keep their shape.
qint64 DocxPicture::heightEmu() const { return qint64(std::llround(m_pixels.height() * kEmuPerInch / m_dpiY)); }

// The run must belong to the tree of the given part. The bytes go into the package at once, while
// the XML changes wait for DocxParts::flush. Each call stores its own copy of the picture.
void DocxPicture::insertInto(DocxDocument &document, const QString &part, pugi::xml_node run) const
{
    DocxParts &parts = document.parts();
    const QString media = parts.unusedPartName(QStringLiteral("word/media/image1.") + m_extension);
    parts.package().write(media, m_bytes);
    parts.contentTypes().ensureDefault(m_extension, m_contentType);
    // The id is valid only within the part that holds the run, so a picture in a header needs its
    // relationship there and not in the main document.
    const QString relId = parts.relationships(part).add(
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"), DocxParts::relativeTarget(part, media));

    pugi::xml_node root = parts.xml(part).document_element();
    // The wp and r prefixes used below are declared on the root; a and pic are declared on the
    // elements that use them.
    docxxml::ensureNamespace(root, "wp", docxxml::kWpNamespace);
    docxxml::ensureNamespace(root, "r", docxxml::kRelNamespace);

    const int id = document.nextDrawingId();
    const QString cx = QString::number(widthEmu());
    const QString cy = QString::number(heightEmu());
    const QString name = QStringLiteral("Grafik %1").arg(id);
    pugi::xml_node inlined = run.append_child("w:drawing").append_child("wp:inline");
    for (const char *distance : {"distT", "distB", "distL", "distR"})
        inlined.append_attribute(distance) = "0";
    pugi::xml_node extent = inlined.append_child("wp:extent");
    docxxml::setAttr(extent, "cx", cx);
    docxxml::setAttr(extent, "cy", cy);
    pugi::xml_node effect = inlined.append_child("wp:effectExtent");
    for (const char *side : {"l", "t", "r", "b"})
        effect.append_attribute(side) = "0";
    pugi::xml_node docPr = inlined.append_child("wp:docPr");
    docPr.append_attribute("id") = id;
    docxxml::setAttr(docPr, "name", name);
    pugi::xml_node locks = inlined.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    // This element stands outside a:graphic, so the declaration there doesn't reach it.
    locks.append_attribute("xmlns:a") = docxxml::kDrawingNamespace;
    locks.append_attribute("noChangeAspect") = "1";
    pugi::xml_node graphic = inlined.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = docxxml::kDrawingNamespace;
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = docxxml::kPictureNamespace;
    pugi::xml_node pic = data.append_child("pic:pic");
    pic.append_attribute("xmlns:pic") = docxxml::kPictureNamespace;
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = 0;
    docxxml::setAttr(cNvPr, "name", m_fileName);
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    docxxml::setAttr(fill.append_child("a:blip"), "r:embed", relId);
    // Stretches the picture over the whole frame, whose size is given by the same cx and cy as the
    // extent above.
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node spPr = pic.append_child("pic:spPr");
    pugi::xml_node xfrm = spPr.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = "0";
    off.append_attribute("y") = "0";
    pugi::xml_node ext = xfrm.append_child("a:ext");
    docxxml::setAttr(ext, "cx", cx);
    docxxml::setAttr(ext, "cy", cy);
    pugi::xml_node geometry = spPr.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

} // namespace kelmirad
