// Fills and saves letters in-process and prints how fast: the DOCX engine's share of a letter run.
//
//   bench_letters [--template FILE] [--values FILE] [--count N] [--out FOLDER]
//
// Without a template it generates a realistic one (with block file, info text and signature) and
// its values. The values file holds name=value lines; "\v" and "\r" in a value stand for a line
// break and a new paragraph.
#include "DocxDocument.h"
#include "DocxError.h"
#include "LetterFiller.h"
#include "LetterTemplate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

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

// Time spent per stage over all letters. A further stage (such as converting each letter to PDF)
// gets a timer of its own here and a line in the report.
struct StageTimes {
    qint64 openNs = 0;
    qint64 fillNs = 0;
    qint64 saveNs = 0;
};

void report(const char *stage, qint64 ns, int count)
{
    std::printf("%-8s %10.3f ms per letter\n", stage, double(ns) / 1e6 / count);
}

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
    parser.addOptions({templateOption, valuesOption, countOption, outOption});
    parser.process(app);

    try {
        QTemporaryDir scratch;
        const QString out = parser.isSet(outOption) ? parser.value(outOption) : scratch.filePath(QStringLiteral("briefe"));
        QDir().mkpath(out);
        QString templatePath = parser.value(templateOption);
        QMap<QString, QString> values;
        if (templatePath.isEmpty()) {
            // The generated template and its files are kept beside the letters.
            const QString folder = QDir(out).filePath(QStringLiteral("vorlagen"));
            templatePath = LetterTemplate::write(folder);
            values = LetterTemplate::values(folder);
        }
        if (parser.isSet(valuesOption))
            values.insert(readValues(parser.value(valuesOption)));
        const int count = std::max(1, parser.value(countOption).toInt());

        const LetterFiller filler(templatePath, values);
        StageTimes times;
        QElapsedTimer total;
        total.start();
        for (int i = 1; i <= count; ++i) {
            QElapsedTimer stage;
            stage.start();
            std::unique_ptr<DocxDocument> letter = DocxDocument::open(templatePath);
            times.openNs += stage.nsecsElapsed();
            stage.restart();
            filler.fill(*letter);
            times.fillNs += stage.nsecsElapsed();
            stage.restart();
            letter->saveAs(QDir(out).filePath(QStringLiteral("%1.docx").arg(i, 8, 10, QLatin1Char('0'))));
            times.saveNs += stage.nsecsElapsed();
        }
        const double seconds = double(total.nsecsElapsed()) / 1e9;

        std::printf("template %s\n", qPrintable(templatePath));
        std::printf("output   %s\n", qPrintable(out));
        std::printf("letters  %d\n", count);
        report("open", times.openNs, count);
        report("fill", times.fillNs, count);
        report("save", times.saveNs, count);
        std::printf("total    %10.3f s\n", seconds);
        std::printf("rate     %10.1f letters per second\n", count / seconds);
        if (!parser.isSet(outOption))
            std::printf("(output folder removed; give --out to keep the letters)\n");
    } catch (const DocxError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
