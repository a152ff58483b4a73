#pragma once

#include "ListPlaceholder.h"
#include "ListRows.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kelmirad {

// A list template loaded once and filled for many lists: a DOCX file (laid out to PDF afterwards)
// or an XLSX file (the list itself). Loading throws ListTemplateError.
class ListTemplate {
public:
    virtual ~ListTemplate() = default;

    // By the file's ending: ".docx" or ".xlsx"; anything else is Unreadable.
    static std::unique_ptr<ListTemplate> load(const QString &path);

    QString path() const { return m_path; }
    // The view columns the template names, for the check against the list's view.
    const ListFieldUse &fieldUse() const { return m_use; }
    // Throws InvalidField naming the first placeholder that is no column and no known parameter.
    void checkFields(const QStringList &columns) const;
    // Writes the filled document to `target` (same kind as the template); throws DocxError when
    // it cannot be written.
    virtual void fill(const ListRows &rows, const ListParams &params, const QString &target) const = 0;
    // ".docx" or ".xlsx".
    virtual QString suffix() const = 0;

protected:
    explicit ListTemplate(const QString &path) : m_path(path) {}
    QString m_path;
    ListFieldUse m_use;
};

} // namespace kelmirad
