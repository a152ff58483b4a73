#include "Printers.h"

#include <QFile>
#include <QFileInfo>
#include <cups/cups.h>

namespace kelmirad {

namespace {
Printers *installed = nullptr;
}

Printers &printers()
{
    static CupsPrinters cups;
    return installed ? *installed : cups;
}

void setPrinters(Printers *p)
{
    installed = p;
}

QString Printers::resolve(const QString &printer, QString &error)
{
    const QStringList names = printerNames();
    for (const QString &name : names)
        if (name.compare(printer, Qt::CaseInsensitive) == 0)
            return name;
    error = QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden.").arg(printer);
    return QString();
}

QStringList CupsPrinters::printerNames()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

QString CupsPrinters::defaultPrinter()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString name;
    for (int i = 0; i < count; ++i)
        if (dests[i].is_default)
            name = QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    return name;
}

PrintJob CupsPrinters::printFile(const QString &printer, const QString &pdfFile, const QString &title)
{
    PrintJob job;
    const QString name = resolve(printer, job.error);
    if (name.isEmpty())
        return job;
    // Checked first: CUPS would open the job before it finds the file missing.
    if (!QFileInfo(pdfFile).isFile() || !QFileInfo(pdfFile).isReadable()) {
        job.error = QStringLiteral("Der Drucker \"%1\" hat die Datei %2 nicht angenommen: Die Datei fehlt oder ist nicht lesbar.").arg(name, pdfFile);
        return job;
    }
    job.id = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), QFile::encodeName(pdfFile).constData(),
                            title.toUtf8().constData(), 0, nullptr);
    if (job.id <= 0)
        job.error = QStringLiteral("Der Drucker \"%1\" hat die Datei %2 nicht angenommen: %3")
                        .arg(name, pdfFile, QString::fromUtf8(cupsLastErrorString()));
    return job;
}

PrintJob RecordingPrinters::printFile(const QString &printer, const QString &pdfFile, const QString &title)
{
    PrintJob job;
    const QString name = resolve(printer, job.error);
    if (name.isEmpty())
        return job;
    QFile file(pdfFile);
    if (!file.open(QIODevice::ReadOnly)) {
        job.error = QStringLiteral("Der Drucker \"%1\" hat die Datei %2 nicht angenommen: %3").arg(name, pdfFile, file.errorString());
        return job;
    }
    jobs.push_back({name, title, file.readAll()});
    job.id = int(jobs.size());
    return job;
}

} // namespace kelmirad
