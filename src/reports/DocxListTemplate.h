#pragma once

#include "ListTemplate.h"

#include <QByteArray>
#include <QVector>

namespace kelmirad {

// A DOCX list template. Tables of the body carry bands: a row whose first cell begins with a
// marker in braces is
//   {#Kopf}                  a heading row, repeated at the top of every page;
//   {#Gruppe Feld ...}       a group header, once for every new value of the fields (options
//                            "neueSeite": each group starts a new page; "zusammen": keep the
//                            group's rows on one page where the layout allows);
//   {#Detail}                repeated for every row of the list;
//   {#Gruppenfuß Feld ...}   a group footer, after the last row of the group;
//   {#Summe}                 once after all rows.
// Rows without a marker stay where they are. Placeholders ({Feld}, {paramName}, {Anzahl},
// {Anzahl:Feld}, {Summe:Feld}) may stand anywhere, also in headers and footers; outside the
// bands fields come from the first row and totals count all rows.
class DocxListTemplate : public ListTemplate {
public:
    static std::unique_ptr<DocxListTemplate> load(const QString &path);
    static std::unique_ptr<DocxListTemplate> fromBytes(const QByteArray &bytes, const QString &path);

    void fill(const ListRows &rows, const ListParams &params, const QString &target) const override;
    QString suffix() const override { return QStringLiteral(".docx"); }

    enum class Role { Static, Heading, GroupHeader, Detail, GroupFooter, Summary };
    struct Group {
        QStringList keys;
        bool newPage = false;
        bool keepTogether = false;
    };
    struct Band {
        Role role = Role::Static;
        int level = -1;   // the group of a header or footer row
    };
    struct BandedTable {
        int index = 0;   // among the body's tables
        QVector<Band> rows;
        QVector<Group> groups;   // outermost first
    };

private:
    explicit DocxListTemplate(const QString &path) : ListTemplate(path) {}

    QByteArray m_bytes;   // the template with placeholders joined into single runs, markers removed
    QVector<BandedTable> m_tables;
};

} // namespace kelmirad
