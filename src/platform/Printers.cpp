/*
 * Hands PDF files to the printers of the CUPS server, or notes them in a list when a recording
 * object is installed. Callers reach either one through printers(). In the CUPS path, printFile()
 * looks up the destination, checks the file, sends one IPP request and turns the reply into a job
 * id or an error text. The destinations found stay in m_destinations between jobs; an unknown name
 * or a refused job leads to a new query.
 */
#include "Printers.h"

#include <QFile>
#include <QFileInfo>
#include <cups/cups.h>

namespace kelmirad {

namespace {
Printers *installed = nullptr;
}

// The CUPS object is built on the first call and lives until the program ends, even while another
// one is installed.
Printers &printers()
{
    static CupsPrinters cups;
    return installed ? *installed : cups;
}

// Only the pointer is kept, without ownership: the object must stay alive as long as it is
// installed. Passing nullptr brings the CUPS printers back.
void setPrinters(Printers *p)
{
    installed = p;
}

// Returns the spelling of the list, not of the caller: "office" against a list with "Office" gives
// "Office". The first hit wins when two names differ only in case.
QString Printers::match(const QStringList &names, const QString &printer, QString &error)
{
    for (const QString &name : names)
        if (name.compare(printer, Qt::CaseInsensitive) == 0)
            return name;
    error = unknownPrinter(printer);
    return QString();
}

QString Printers::unknownPrinter(const QString &printer)
{
    return QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden.").arg(printer);
}

QStringList CupsPrinters::printerNames()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    // An instance is a saved set of options under the same printer name, so listing it would show
    // that printer twice.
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
    // Instances count here: when one is marked as default, the plain name of its printer is
    // returned, without the instance.
    for (int i = 0; i < count; ++i)
        if (dests[i].is_default)
            name = QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    return name;
}

// Replaces the whole list. If the server returns no destinations, the list stays empty and the
// next lookup asks again.
void CupsPrinters::readDestinations()
{
    m_destinations.clear();
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance)
            continue;
        Destination dest;
        dest.name = QString::fromUtf8(dests[i].name);
        // A class lives below /classes/ on the server; the destination names its own address.
        const char *supported = cupsGetOption("printer-uri-supported", dests[i].num_options, dests[i].options);
        char scheme[32], user[256], host[256], resource[1024];
        int port = 0;
        if (supported
            && httpSeparateURI(HTTP_URI_CODING_ALL, supported, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port, resource,
                               sizeof resource)
                   >= HTTP_URI_STATUS_OK) {
            dest.uri = supported;
            dest.resource = resource;
        } else {
            char uri[1024];
            // Without a usable address the printer is taken to be a queue of the local server,
            // below /printers/.
            httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", dests[i].name);
            dest.uri = uri;
            dest.resource = QByteArray("/printers/") + dests[i].name;
        }
        m_destinations.push_back(dest);
    }
    cupsFreeDests(count, dests);
}

// Copies the entry into `dest`, so the caller keeps a valid one even after printFile() has cleared
// the list.
bool CupsPrinters::destination(const QString &printer, Destination &dest, QString &error)
{
    const auto find = [&] {
        for (const Destination &d : std::as_const(m_destinations))
            if (d.name.compare(printer, Qt::CaseInsensitive) == 0) {
                dest = d;
                return true;
            }
        return false;
    };
    if (find())
        return true;
    // Reached for a name that is not in the list, which includes the very first job. A name the
    // server does not know costs one query per call.
    readDestinations();
    if (find())
        return true;
    error = unknownPrinter(printer);
    return false;
}

// Each failure returns with id 0 and an error text, so ok() is false. A missing file leaves the
// stored destinations alone, since it says nothing about the printer.
PrintJob CupsPrinters::printFile(const QString &printer, const QString &pdfFile, const QString &title)
{
    PrintJob job;
    Destination dest;
    if (!destination(printer, dest, job.error))
        return job;
    // Checked first: CUPS would open the job before it finds the file missing.
    if (!QFileInfo(pdfFile).isFile() || !QFileInfo(pdfFile).isReadable()) {
        // The arguments go into one arg() call, which replaces them together: a "%2" inside a
        // printer or file name stays as it is.
        job.error = QStringLiteral("Der Drucker \"%1\" hat die Datei %2 nicht angenommen: Die Datei fehlt oder ist nicht lesbar.").arg(dest.name, pdfFile);
        return job;
    }
    ipp_t *request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, dest.uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    // The request takes the file along: one exchange with the server per job.
    ipp_t *response = cupsDoFileRequest(CUPS_HTTP_DEFAULT, request, dest.resource.constData(), QFile::encodeName(pdfFile).constData());
    // The server may also answer a refusal with a full response, so the id is read only when the
    // status is one of the successful ones.
    ipp_attribute_t *id = response && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)
                                                                                       : nullptr;
    job.id = id ? ippGetInteger(id, 0) : 0;
    // cupsDoFileRequest() has already freed the request; only the response is left to release, and
    // ippDelete() accepts null.
    ippDelete(response);
    if (job.id <= 0) {
        job.id = 0;
        job.error = QStringLiteral("Der Drucker \"%1\" hat die Datei %2 nicht angenommen: %3")
                        .arg(dest.name, pdfFile, QString::fromUtf8(cupsLastErrorString()));
        // The printer may have gone or changed: the next job asks the server again.
        m_destinations.clear();
    }
    return job;
}

PrintJob RecordingPrinters::printFile(const QString &printer, const QString &pdfFile, const QString &title)
{
    PrintJob job;
    // Same name rule and same error text as the CUPS path; match() has filled job.error when the
    // name is unknown.
    const QString name = match(names, printer, job.error);
    if (name.isEmpty())
        return job;
    QFile file(pdfFile);
    if (!file.open(QIODevice::ReadOnly)) {
        job.error = QStringLiteral("Der Drucker \"%1\" hat die Datei %2 nicht angenommen: %3").arg(name, pdfFile, file.errorString());
        return job;
    }
    // The bytes are read now, so the caller may delete or overwrite the file after the call.
    jobs.push_back({name, title, file.readAll()});
    // Ids count from 1, because PrintJob::ok() takes 0 as a failure: the third recorded job has id
    // 3.
    job.id = int(jobs.size());
    return job;
}

} // namespace kelmirad
