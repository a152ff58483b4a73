#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kelmirad::fixtures {

// A valid PDF with empty A4 pages.
QByteArray minimalPdf(int pages);

// Writes a ZIP package of the given entries (name, content).
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries);

// The three parts every Word document needs; bodyXml is the content of <w:body>.
QList<QPair<QString, QByteArray>> docxParts(const QByteArray &bodyXml);

// A Word document with one paragraph per page, the pages split by explicit page breaks, so that
// the page count does not depend on fonts.
bool writePagedDocx(const QString &path, const QStringList &pageTexts);

bool writeFile(const QString &path, const QByteArray &content);

} // namespace kelmirad::fixtures
