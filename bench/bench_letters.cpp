// Fills and saves letters in-process and prints how fast: the DOCX engine's share of a letter run.
//
//   bench_letters [--template FILE] [--values FILE] [--count N] [--out FOLDER] [--busy B] [--pdf [--processes P]]
//
// Without a template it generates a realistic one (with block file, info text and signature) and
// its values. The values file holds name=value lines; "\v" and "\r" in a value stand for a line
// break and a new paragraph. As in a run, every letter goes to another recipient: the recipient's
// and the customer's name, address, salutation and person number (where the values have them)
// differ from letter to letter.
//
// With --pdf every saved letter is handed to the converter at once and laid out to PDF with its page
// count by P LibreOffice processes (default 4) while the following letters are filled, as a run
// does it: the filling loop lets the converter's events run after every letter.
//
// With --busy B the benchmark first starts B processes that keep a core busy each, to see how the
// filling holds up beside other work; they end with it. It prints the processor time per letter
// and the load average at start and end.
#include "ConversionBatch.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "LetterFiller.h"
#include "SampleTemplates.h"
#include "LibreOfficeConverter.h"
#include "Machine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <iterator>
#include <vector>

using namespace kelmirad;

namespace {

QMap<QString, QString> readValues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DocxError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(path, file.errorString()));
    QMap<QString, QString> values;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || line.startsWith(u'#'))
            continue;
        QString value = line.mid(eq + 1);
        value.replace(QLatin1String("\\v"), QStringLiteral("\v")).replace(QLatin1String("\\r"), QStringLiteral("\r"));
        values.insert(line.left(eq).trimmed(), value);
    }
    return values;
}

// The values of letter number (from 1): the base values with another recipient's data, so that
// no two letters of a run are alike.
QMap<QString, QString> recipientValues(const QMap<QString, QString> &base, int number)
{
    struct Recipient {
        const char *salutation;
        const char *firstName;
        const char *name;
        const char *address;
        const char *greeting;
    };
    static const Recipient recipients[] = {
        {"Herrn", "Jürgen", "Meier-Lüdenscheidt", "Holstenstraße 12\v24103 Kiel", "Sehr geehrter Herr Meier-Lüdenscheidt,"},
        {"Frau", "Karin", "Schröder", "Dänische Straße 4\v24103 Kiel", "Sehr geehrte Frau Schröder,"},
        {"Herrn", "Ömer", "Yıldız", "Kirchhofallee 57\v24114 Kiel", "Sehr geehrter Herr Yıldız,"},
        {"Frau", "Anke", "Petersen", "Eckernförder Straße 219\v24119 Kronshagen", "Sehr geehrte Frau Petersen,"},
        {"Firma", "", "Nordsee Fischhandel GmbH & Co. KG", "Am Seefischmarkt 3\v24148 Kiel", "Sehr geehrte Damen und Herren,"},
        {"Herrn", "Hans-Peter", "Carstensen", "Dorfstraße 1\v24242 Felde", "Sehr geehrter Herr Carstensen,"},
        {"Frau", "Dr. Ulrike", "von Rantzau", "Düsternbrooker Weg 20\v24105 Kiel", "Sehr geehrte Frau Dr. von Rantzau,"},
    };
    const Recipient &r = recipients[size_t(number) % std::size(recipients)];
    const QString personNumber = QString::number(1000000000LL + number);
    const std::pair<const char *, QString> own[] = {
        {"Anrede", QString::fromUtf8(r.salutation)},
        {"Empf_Vorname", QString::fromUtf8(r.firstName)},
        {"Name", QString::fromUtf8(r.name)},
        {"Adresse", QString::fromUtf8(r.address)},
        {"Briefanrede_1", QString::fromUtf8(r.greeting)},
        {"Empf_Personen_Nr", personNumber},
        {"§18_KUNDE_ANREDE", QString::fromUtf8(r.salutation)},
        {"§18_KUNDE_VORNAME", QString::fromUtf8(r.firstName)},
        {"§18_KUNDE_NAME", QString::fromUtf8(r.name)},
        {"§18_KUNDE_PERSONEN_NR", personNumber},
    };
    QMap<QString, QString> values = base;
    for (const auto &[name, value] : own) {
        const QString key = QString::fromUtf8(name);
        if (values.contains(key))
            values.insert(key, value);
    }
    return values;
}

// Time spent per stage over all letters.
struct StageTimes {
    qint64 openNs = 0;
    qint64 fillNs = 0;
    qint64 saveNs = 0;
    // Handing the letter to the converter and letting its events run.
    qint64 eventsNs = 0;
};

void report(const char *stage, qint64 ns, int count)
{
    std::printf("%-8s %10.3f ms per letter\n", stage, double(ns) / 1e6 / count);
}

// The PDF files of the run: failures and pages as the results arrive, timed from the first letter
// handed over.
struct Layout {
    int failed = 0;
    qint64 pages = 0;
    QElapsedTimer sinceFirst;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Füllt und speichert Briefe und misst die Zeit."));
    parser.addHelpOption();
    const QCommandLineOption templateOption(QStringLiteral("template"), QStringLiteral("Vorlage (.docx/.dotx)"), QStringLiteral("file"));
    const QCommandLineOption valuesOption(QStringLiteral("values"), QStringLiteral("Werte als name=wert-Zeilen"), QStringLiteral("file"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Anzahl Briefe"), QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Ausgabeordner"), QStringLiteral("folder"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("Briefe auch als PDF mit Seitenzahl (LibreOffice)"));
    const QCommandLineOption processesOption(QStringLiteral("processes"), QStringLiteral("LibreOffice-Prozesse für --pdf"), QStringLiteral("n"),
                                             QStringLiteral("4"));
    const QCommandLineOption busyOption(QStringLiteral("busy"), QStringLiteral("Prozesse, die nebenher je einen Kern auslasten"), QStringLiteral("n"),
                                        QStringLiteral("0"));
    parser.addOptions({templateOption, valuesOption, countOption, outOption, pdfOption, processesOption, busyOption});
    parser.process(app);
    // Started before the letters' work; they only spin, so a fork of the Qt process is enough.
    const int busyCount = std::max(0, parser.value(busyOption).toInt());
    const kelmirad::bench::BusyProcesses busy(busyCount);
    std::printf("load     %s at start, %d busy processes beside\n", qPrintable(kelmirad::bench::loadAverage()), busyCount);

    try {
        QTemporaryDir scratch;
        const QString out = parser.isSet(outOption) ? parser.value(outOption) : scratch.filePath(QStringLiteral("briefe"));
        QDir().mkpath(out);
        QString templatePath = parser.value(templateOption);
        QMap<QString, QString> values;
        if (templatePath.isEmpty()) {
            // The generated template and its files are kept beside the letters.
            const QString folder = QDir(out).filePath(QStringLiteral("vorlagen"));
            templatePath = kelmirad::SampleTemplates::write(folder);
            values = kelmirad::SampleTemplates::values(folder);
        }
        if (parser.isSet(valuesOption))
            values.insert(readValues(parser.value(valuesOption)));
        const int count = std::max(1, parser.value(countOption).toInt());
        const int processes = std::max(1, parser.value(processesOption).toInt());

        std::unique_ptr<LibreOfficeConverter> converter;
        std::unique_ptr<ConversionBatch> batch;
        Layout layout;
        if (parser.isSet(pdfOption)) {
            LibreOfficeOptions options;
            options.processCount = processes;
            options.workFolder = out;
            converter = std::make_unique<LibreOfficeConverter>(options);
            if (!converter->start()) {
                std::fprintf(stderr, "%s\n", qPrintable(converter->errorString()));
                return 1;
            }
            batch = std::make_unique<ConversionBatch>(*converter);
            QObject::connect(batch.get(), &ConversionBatch::converted, [&layout](const ConversionResult &result) {
                if (!result.ok) {
                    ++layout.failed;
                    std::fprintf(stderr, "%s\n", qPrintable(result.error));
                } else {
                    layout.pages += result.pageCount;
                }
            });
        }

        const LetterFiller filler(templatePath, values);
        // The run reads each template once and opens every letter from its bytes in memory.
        QFile templateFile(templatePath);
        if (!templateFile.open(QIODevice::ReadOnly))
            throw DocxError(QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden.").arg(templatePath));
        const QByteArray templateBytes = templateFile.readAll();
        // Made before the clock starts: a run has its letters' values at hand from the database.
        std::vector<QMap<QString, QString>> letterValues;
        letterValues.reserve(size_t(count));
        for (int i = 1; i <= count; ++i)
            letterValues.push_back(recipientValues(values, i));
        StageTimes times;
        const auto processorBefore = kelmirad::bench::ProcessorTime::now();
        QElapsedTimer total;
        total.start();
        for (int i = 1; i <= count; ++i) {
            const QString name = QDir(out).filePath(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
            QElapsedTimer stage;
            stage.start();
            std::unique_ptr<DocxDocument> letter = DocxDocument::fromBytes(templateBytes, templatePath);
            times.openNs += stage.nsecsElapsed();
            stage.restart();
            filler.fill(*letter, letterValues[size_t(i - 1)]);
            times.fillNs += stage.nsecsElapsed();
            stage.restart();
            letter->saveAs(name + QStringLiteral(".docx"));
            times.saveNs += stage.nsecsElapsed();
            if (batch) {
                stage.restart();
                if (i == 1)
                    layout.sinceFirst.start();
                batch->add({name + QStringLiteral(".docx"), name + QStringLiteral(".pdf")});
                QCoreApplication::processEvents();
                times.eventsNs += stage.nsecsElapsed();
            }
        }
        const double fillSeconds = double(total.nsecsElapsed()) / 1e9;
        const auto processor = kelmirad::bench::ProcessorTime::now() - processorBefore;

        std::printf("template %s\n", qPrintable(templatePath));
        std::printf("output   %s\n", qPrintable(out));
        std::printf("letters  %d\n", count);
        report("open", times.openNs, count);
        report("fill", times.fillNs, count);
        report("save", times.saveNs, count);
        if (batch)
            report("events", times.eventsNs, count);
        std::printf("total    %10.3f s\n", fillSeconds);
        std::printf("rate     %10.1f letters per second filled and saved\n", count / fillSeconds);
        std::printf("cpu      %10.3f ms per letter (user %.3f, system %.3f)\n", double(processor.totalNs()) / 1e6 / count,
                    double(processor.userNs) / 1e6 / count, double(processor.systemNs) / 1e6 / count);
        if (batch) {
            batch->waitForFinished();
            const double layoutSeconds = double(layout.sinceFirst.nsecsElapsed()) / 1e9;
            std::printf("layout   %s, %d processes\n", qPrintable(converter->version()), processes);
            std::printf("pdf      %d letters (%d failed, %lld pages) in %.1f s from the first letter handed over\n", count, layout.failed,
                        layout.pages, layoutSeconds);
            std::printf("rate     %10.1f letters per second laid out\n", count / layoutSeconds);
            std::printf("overall  %10.1f letters per second filled, saved and laid out\n", count / (double(total.nsecsElapsed()) / 1e9));
            converter->stop();
        }
        std::printf("load     %s at end\n", qPrintable(kelmirad::bench::loadAverage()));
        if (!parser.isSet(outOption))
            std::printf("(output folder removed; give --out to keep the letters)\n");
    } catch (const DocxError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
