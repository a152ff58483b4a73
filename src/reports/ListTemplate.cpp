/*
 * Chooses the loader by the file's ending and hands the check of a template's names to the
 * collection gathered for it.
 */
#include "ListTemplate.h"

#include "DocxListTemplate.h"
#include "ListTemplateError.h"
#include "XlsxListTemplate.h"

#include <QFileInfo>

namespace kelmirad {

std::unique_ptr<ListTemplate> ListTemplate::load(const QString &path)
{
    // The ending is what follows the last dot, in any case: "a.b.DOCX" gives "docx".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("docx"))
        return DocxListTemplate::load(path);
    if (suffix == QLatin1String("xlsx"))
        return XlsxListTemplate::load(path);
    throw ListTemplateError(ListTemplateError::Kind::Unreadable,
                            QStringLiteral("Die Datei %1 ist keine Listenvorlage (DOCX oder XLSX).").arg(path));
}

void ListTemplate::checkFields(const QStringList &columns) const
{
    m_use.check(columns, QFileInfo(m_path).fileName());
}

} // namespace kelmirad
