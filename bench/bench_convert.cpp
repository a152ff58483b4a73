// Lays out filled letters to PDF with page counts: with 1, 2, 4 and 8 LibreOffice processes through
// the converter, and with one soffice call per letter, the way a plain script would do it.
//
//   bench_convert [--count N] [--per-file-count M] [--processes 1,2,4,8] [--letters FOLDER] [--keep FOLDER]
//
// Without --letters it builds one realistic letter (letterhead and address in the first-page header,
// footer with page numbers, a paper table, an info text page, a signature picture) and copies it
// N times. The one-call-per-file way converts only M letters (default 50) and is extrapolated.
#include "ConversionBatch.h"
#include "LibreOfficeConverter.h"
#include "OfficeFixtures.h"
#include "PdfTools.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

using namespace kelmirad;

namespace {

QTextStream out(stdout);

QByteArray signaturePng()
{
    QImage image(480, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(20, 40, 120), 4));
    for (int x = 20; x < 440; x += 40)
        painter.drawLine(x, 90 - (x % 80), x + 40, 40 + (x % 60));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray paragraph(const QByteArray &text, const QByteArray &properties = {})
{
    return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

QByteArray cell(const QByteArray &text, int width)
{
    return "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(width) + "\" w:type=\"dxa\"/></w:tcPr>" + paragraph(text) + "</w:tc>";
}

QByteArray paperTable()
{
    const QList<QList<QByteArray>> rows{
        {"Nr.", "Unterlage", "Stichtag", "Bemerkung"},
        {"1", "Jahresabschluss mit Anhang", "31.12.2024", "vollständig mit Lagebericht"},
        {"2", "Einkommensteuerbescheid", "31.12.2023", "alle Seiten"},
        {"3", "Vermögensaufstellung", "30.06.2025", "unterschrieben"},
    };
    const int widths[] = {700, 3800, 1600, 3000};
    QByteArray table = "<w:tbl><w:tblPr><w:tblW w:w=\"9100\" w:type=\"dxa\"/><w:tblBorders>"
                       "<w:top w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" w:sz=\"4\"/>"
                       "<w:insideH w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr><w:tblGrid>";
    for (int width : widths)
        table += "<w:gridCol w:w=\"" + QByteArray::number(width) + "\"/>";
    table += "</w:tblGrid>";
    for (const auto &row : rows) {
        table += "<w:tr>";
        for (int i = 0; i < row.size(); ++i)
            table += cell(row.at(i), widths[i]);
        table += "</w:tr>";
    }
    return table + "</w:tbl>";
}

QByteArray signature()
{
    return R"(<w:p><w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="1828800" cy="457200"/><wp:docPr id="1" name="Unterschrift"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="unterschrift.png"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="rIdBild"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1828800" cy="457200"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
}

QByteArray letterBody()
{
    const QByteArray right = "<w:jc w:val=\"right\"/>";
    QByteArray body = paragraph("Musterstadt, 14.03.2025", right)
        + paragraph("Ihre Kreditengagements: Offenlegung der wirtschaftlichen Verhältnisse", "<w:pStyle w:val=\"Betreff\"/>")
        + paragraph("Sehr geehrter Herr Mustermann,")
        + paragraph("nach § 18 des Kreditwesengesetzes sind wir verpflichtet, uns die wirtschaftlichen Verhältnisse "
                    "unserer Kreditnehmer offenlegen zu lassen. Wir bitten Sie daher, uns die folgenden Unterlagen "
                    "bis zum 30.04.2025 einzureichen:")
        + paperTable()
        + paragraph("Sollten Sie Fragen haben, wenden Sie sich bitte an Ihre Beraterin Frau Beispiel, Telefon 01234 567-89. "
                    "Gern können Sie die Unterlagen auch in jeder unserer Geschäftsstellen abgeben.")
        + paragraph("Mit freundlichen Grüßen")
        + paragraph("Ihre Sparkasse Musterstadt")
        + signature()
        + paragraph("Erika Beispiel, Firmenkundenberaterin");
    body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>" + paragraph("Hinweise zur Offenlegung", "<w:pStyle w:val=\"Betreff\"/>");
    for (int i = 1; i <= 6; ++i)
        body += paragraph("Hinweis " + QByteArray::number(i) + ": Die Unterlagen dienen allein der Beurteilung Ihrer "
                          "Kreditwürdigkeit. Sie werden vertraulich behandelt und nach Ablauf der gesetzlichen Fristen "
                          "vernichtet. Bitte reichen Sie Kopien ein; Originale erhalten Sie auf Wunsch zurück.");
    return body + "<w:sectPr><w:headerReference w:type=\"first\" r:id=\"rIdKopf1\"/><w:headerReference w:type=\"default\" r:id=\"rIdKopf2\"/>"
                  "<w:footerReference w:type=\"default\" r:id=\"rIdFuss\"/><w:footerReference w:type=\"first\" r:id=\"rIdFuss\"/>"
                  "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"3400\" w:right=\"1134\" w:bottom=\"1400\" w:left=\"1418\" "
                  "w:header=\"700\" w:footer=\"600\"/><w:titlePg/></w:sectPr>";
}

QByteArray story(const char *element, const QByteArray &content)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:") + element
        + " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" + content + "</w:" + element + ">";
}

// One filled letter: two pages, with everything a letter from a template carries.
bool writeLetter(const QString &path)
{
    const QByteArray firstHeader = paragraph("Sparkasse Musterstadt", "<w:jc w:val=\"right\"/><w:rPr><w:b/></w:rPr>")
        + paragraph("Sparkasse Musterstadt · Postfach 1234 · 12345 Musterstadt")
        + paragraph("Herrn") + paragraph("Max Mustermann") + paragraph("Musterweg 12") + paragraph("12345 Musterstadt");
    const QByteArray footer = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Seite </w:t></w:r>"
                              "<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple>"
                              "<w:r><w:t xml:space=\"preserve\"> von </w:t></w:r>"
                              "<w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>2</w:t></w:r></w:fldSimple></w:p>";
    const QByteArray document = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
        R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
        R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
        R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)"
        + letterBody() + "</w:body></w:document>";
    const QByteArray styles = story("styles",
        R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Carlito" w:hAnsi="Carlito"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>)"
        R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="264" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>)"
        R"(<w:style w:type="paragraph" w:default="1" w:styleId="Standard"><w:name w:val="Normal"/></w:style>)"
        R"(<w:style w:type="paragraph" w:styleId="Betreff"><w:name w:val="Betreff"/><w:basedOn w:val="Standard"/><w:rPr><w:b/><w:sz w:val="24"/></w:rPr></w:style>)");
    const QByteArray relationshipsOfDocument = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rIdStile" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        R"(<Relationship Id="rIdKopf1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header1.xml"/>)"
        R"(<Relationship Id="rIdKopf2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header2.xml"/>)"
        R"(<Relationship Id="rIdFuss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>)"
        R"(<Relationship Id="rIdBild" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/unterschrift.png"/>)"
        R"(</Relationships>)";
    const QByteArray wordml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    auto parts = fixtures::docxParts({});
    parts[0].second.replace("</Types>", R"(<Default Extension="png" ContentType="image/png"/>)"
        R"(<Override PartName="/word/styles.xml" ContentType=")" + wordml + R"(styles+xml"/>)"
        R"(<Override PartName="/word/header1.xml" ContentType=")" + wordml + R"(header+xml"/>)"
        R"(<Override PartName="/word/header2.xml" ContentType=")" + wordml + R"(header+xml"/>)"
        R"(<Override PartName="/word/footer1.xml" ContentType=")" + wordml + R"(footer+xml"/></Types>)");
    parts[2].second = document;
    parts << qMakePair(QStringLiteral("word/_rels/document.xml.rels"), relationshipsOfDocument)
          << qMakePair(QStringLiteral("word/styles.xml"), styles)
          << qMakePair(QStringLiteral("word/header1.xml"), story("hdr", firstHeader))
          << qMakePair(QStringLiteral("word/header2.xml"), story("hdr", paragraph("Sparkasse Musterstadt", "<w:jc w:val=\"right\"/>")))
          << qMakePair(QStringLiteral("word/footer1.xml"), story("ftr", footer))
          << qMakePair(QStringLiteral("word/media/unterschrift.png"), signaturePng());
    return fixtures::writeZip(path, parts);
}

QStringList prepareLetters(const QString &folder, const QString &given, int count)
{
    QStringList sources;
    if (!given.isEmpty()) {
        const QDir dir(given);
        for (const QString &name : dir.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name))
            if (sources.size() < count)
                sources << dir.filePath(name);
        return sources;
    }
    const QString letter = folder + QStringLiteral("/vorlage.docx");
    if (!writeLetter(letter))
        return {};
    QDir().mkpath(folder + QStringLiteral("/briefe"));
    for (int i = 1; i <= count; ++i) {
        const QString copy = QStringLiteral("%1/briefe/%2.docx").arg(folder).arg(i, 8, 10, QLatin1Char('0'));
        if (!QFile::copy(letter, copy))
            return {};
        sources << copy;
    }
    return sources;
}

struct Measure {
    int letters = 0;
    int failed = 0;
    qint64 pages = 0;
    double seconds = 0;
    double perSecond() const { return letters / seconds; }
};

Measure withConverter(const QStringList &sources, const QString &work, int processes)
{
    const QString target = QStringLiteral("%1/pdf-%2").arg(work).arg(processes);
    QDir().mkpath(target);
    LibreOfficeOptions options;
    options.processCount = processes;
    options.workFolder = work;
    LibreOfficeConverter converter(options);
    Measure measure;
    if (!converter.start()) {
        out << converter.errorString() << Qt::endl;
        return measure;
    }
    QElapsedTimer timer;
    timer.start();
    ConversionBatch batch(converter);
    for (const QString &source : sources)
        batch.add({source, target + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".pdf")});
    batch.waitForFinished();
    measure.seconds = timer.nsecsElapsed() / 1e9;
    for (const ConversionResult &result : batch.results()) {
        ++measure.letters;
        if (!result.ok) {
            ++measure.failed;
            out << "  " << result.error << Qt::endl;
        } else {
            measure.pages += result.pageCount;
        }
    }
    converter.stop();
    return measure;
}

void runSoffice(const QStringList &arguments)
{
    QProcess soffice;
    soffice.setStandardOutputFile(QProcess::nullDevice());
    soffice.setStandardErrorFile(QProcess::nullDevice());
    soffice.start(QStringLiteral("soffice"), arguments);
    soffice.waitForFinished(-1);
}

// What a plain script does: one soffice start per letter, then the page count.
Measure withOneCallPerFile(const QStringList &sources, const QString &work)
{
    const QString target = work + QStringLiteral("/pdf-einzeln");
    QDir().mkpath(target);
    const QStringList common{
        QStringLiteral("-env:UserInstallation=") + QString::fromLatin1(QUrl::fromLocalFile(work + QStringLiteral("/profil-einzeln")).toEncoded()),
        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), target};
    // The first start creates the profile; that is not counted against this way.
    runSoffice(common + QStringList{sources.first()});
    Measure measure;
    QElapsedTimer timer;
    timer.start();
    for (const QString &source : sources) {
        runSoffice(common + QStringList{source});
        const int pages = PdfTools::pageCount(target + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".pdf"));
        ++measure.letters;
        if (pages < 1)
            ++measure.failed;
        else
            measure.pages += pages;
    }
    measure.seconds = timer.nsecsElapsed() / 1e9;
    return measure;
}

void report(const QString &way, const Measure &measure, double baseline)
{
    out << way << ": " << measure.letters << " letters (" << measure.failed << " failed, " << measure.pages << " pages) in "
        << QString::number(measure.seconds, 'f', 1) << " s = " << QString::number(measure.perSecond(), 'f', 2) << " letters/s";
    if (baseline > 0)
        out << ", " << QString::number(measure.perSecond() / baseline, 'f', 1) << " times the one-call-per-file way";
    out << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("count"), QStringLiteral("Letters to lay out."), QStringLiteral("N"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("per-file-count"), QStringLiteral("Letters for the one-call-per-file way."), QStringLiteral("M"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("processes"), QStringLiteral("LibreOffice process counts to try."), QStringLiteral("LIST"), QStringLiteral("1,2,4,8")});
    parser.addOption({QStringLiteral("letters"), QStringLiteral("Folder of DOCX letters instead of generated ones."), QStringLiteral("FOLDER")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Folder that keeps the letters and PDF files; by default they are removed."), QStringLiteral("FOLDER")});
    parser.process(app);

    QTemporaryDir temporary;
    QDir work(parser.isSet(QStringLiteral("keep")) ? parser.value(QStringLiteral("keep")) : temporary.path());
    if (!work.mkpath(QStringLiteral("."))) {
        out << "cannot create " << work.absolutePath() << Qt::endl;
        return 1;
    }
    const int count = std::max(1, parser.value(QStringLiteral("count")).toInt());
    const QStringList sources = prepareLetters(work.absolutePath(), parser.value(QStringLiteral("letters")), count);
    if (sources.isEmpty()) {
        out << "no letters to lay out" << Qt::endl;
        return 1;
    }
    out << "letters: " << sources.size() << " DOCX files of " << QFileInfo(sources.first()).size() << " bytes" << Qt::endl;

    const QStringList perFile = sources.mid(0, std::max(1, parser.value(QStringLiteral("per-file-count")).toInt()));
    const Measure single = withOneCallPerFile(perFile, work.absolutePath());
    report(QStringLiteral("one soffice call per file"), single, 0);
    if (perFile.size() < sources.size())
        out << "  (measured on " << perFile.size() << " letters; " << sources.size() << " letters would take about "
            << QString::number(sources.size() / single.perSecond(), 'f', 0) << " s)" << Qt::endl;

    for (const QString &processes : parser.value(QStringLiteral("processes")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int n = processes.toInt();
        if (n > 0)
            report(QStringLiteral("converter, %1 LibreOffice process(es)").arg(n), withConverter(sources, work.absolutePath(), n), single.perSecond());
    }
    return 0;
}
