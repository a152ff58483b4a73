#include "LibreOfficeFilters.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

namespace kelmirad::LibreOfficeFilters {

namespace {

QString textFilter(const QString &sourcePath)
{
    QFile file(sourcePath);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("Text (encoded):UNICODE");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding is what sets hasError().
    [[maybe_unused]] const QString decoded = utf8(bytes);
    return utf8.hasError() ? QStringLiteral("Text (encoded):MS_1252") : QStringLiteral("Text (encoded):UTF8");
}

} // namespace

QString inputFilter(const QString &sourcePath)
{
    // A DOCX is read with the filter of the ISO standard's Word format: the same import as
    // "MS Word 2007 XML", but LibreOffice does not take the document for one of Word's own and so
    // spares each file a Basic library and a VBA event handler. Macro-enabled files and templates
    // keep Word's filter.
    static const QHash<QString, QString> filters = {
        {QStringLiteral("docx"), QStringLiteral("Office Open XML Text")},
        {QStringLiteral("docm"), QStringLiteral("MS Word 2007 XML")},
        {QStringLiteral("dotx"), QStringLiteral("MS Word 2007 XML")},
        {QStringLiteral("dotm"), QStringLiteral("MS Word 2007 XML")},
        {QStringLiteral("doc"), QStringLiteral("MS Word 97")},
        {QStringLiteral("rtf"), QStringLiteral("Rich Text Format")},
        {QStringLiteral("odt"), QStringLiteral("writer8")},
        {QStringLiteral("xlsx"), QStringLiteral("Calc MS Excel 2007 XML")},
        {QStringLiteral("xls"), QStringLiteral("MS Excel 97")},
        {QStringLiteral("ods"), QStringLiteral("calc8")},
    };
    const QString suffix = QFileInfo(sourcePath).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return textFilter(sourcePath);
    return filters.value(suffix);
}

QString outputFormat(const QString &targetPath)
{
    const QString suffix = QFileInfo(targetPath).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("pdf");
    if (suffix == QLatin1String("docx"))
        return QStringLiteral("docx");
    return {};
}

} // namespace kelmirad::LibreOfficeFilters
