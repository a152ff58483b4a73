#pragma once

#include <QByteArray>
#include <QString>

namespace kelmirad::test {

// Plain files for the office tests; DOCX packages come from DocxFixture.
bool writeFile(const QString &path, const QByteArray &content);
// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);

// A valid PDF with empty A4 pages.
QByteArray minimalPdf(int pages);

} // namespace kelmirad::test
