#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelmirad {

// A print job handed to a printer: its id, or a German error naming printer and reason.
struct PrintJob {
    int id = 0;
    QString error;
    bool ok() const { return error.isEmpty() && id > 0; }
};

// The printers of this workstation. Printer names are matched without regard to case, as the
// settings stored them on a system that ignored case.
class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList printerNames() = 0;
    // Empty when none is set.
    virtual QString defaultPrinter() = 0;
    // Prints a PDF file on the named printer.
    virtual PrintJob printFile(const QString &printer, const QString &pdfFile, const QString &title) = 0;

protected:
    // The printer's name as `names` spell it; empty with `error` set when there is none.
    static QString match(const QStringList &names, const QString &printer, QString &error);
    static QString unknownPrinter(const QString &printer);
};

// Through libcups: the destinations of the CUPS server (cupsGetDests2); each file goes in one
// IPP Print-Job request. The destinations are read once and again only for a printer that is
// not among them or after a refused job, so that a print job does not ask the server for its
// printer list before every file.
class CupsPrinters : public Printers {
public:
    QStringList printerNames() override;
    QString defaultPrinter() override;
    PrintJob printFile(const QString &printer, const QString &pdfFile, const QString &title) override;

private:
    struct Destination {
        QString name;
        QByteArray uri;        // printer-uri of the requests
        QByteArray resource;   // the path the requests go to
    };
    // The destination of a printer named in any case; false with `error` set when there is none.
    bool destination(const QString &printer, Destination &dest, QString &error);
    void readDestinations();

    QList<Destination> m_destinations;
};

// Writes the jobs down instead of printing; for tests.
class RecordingPrinters : public Printers {
public:
    struct Job {
        QString printer;
        QString title;
        QByteArray content;   // the file's bytes when it was printed
    };
    QStringList names;
    QString defaultName;
    QList<Job> jobs;

    QStringList printerNames() override { return names; }
    QString defaultPrinter() override { return defaultName; }
    PrintJob printFile(const QString &printer, const QString &pdfFile, const QString &title) override;
};

// The installed printers; CUPS unless a test installed others.
Printers &printers();
void setPrinters(Printers *printers);

} // namespace kelmirad
