/*
 * Runs the letter engine without LibreOffice: SetUp makes the document session create a
 * LayoutStandIn, whose enqueue only queues a request and arms a timer, while flush answers later
 * from the event loop through deliver. The converter refers to the fixture's counters and hooks,
 * so TearDown stops the session and removes the factory while these still exist. A test builds
 * letters, writes templates, starts a job and reads the saved DOCX back, finding it by way of its
 * Dokument row.
 */
#include "PrintEngineFixture.h"

#include "CentralVar.h"
#include "DocxFixture.h"
#include "clsPanicDetect.h"
#include "clsFeld.h"
#include "clsVorlageFeld.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>

namespace kelmirad::test {

bool LayoutStandIn::start()
{
    ++m_counters.starts;
    m_started = m_startable;
    return m_started;
}

void LayoutStandIn::stop()
{
    ++m_counters.stops;
    m_started = false;
    // Copied and emptied before delivery, so that a request handed over from inside deliver cannot
    // change the list under the loop.
    const auto abandoned = m_queue;
    m_queue.clear();
    for (const auto &[id, request] : abandoned)
        deliver(id, failure(request, QStringLiteral("abgebrochen")));
}

void LayoutStandIn::enqueue(JobId id, const ConversionRequest &request)
{
    ++m_counters.requests;
    m_counters.requested << request;
    if (onRequest)
        onRequest();
    m_queue.append({id, request});
    // One pending timer serves the whole queue. With holdBack 3 the first request arms 30 ms and
    // the next two join it without shortening the wait.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Held back requests are answered after a moment all the same, so that a job can finish.
    QTimer::singleShot(int(m_queue.size()) >= holdBack ? 0 : 30, this, [this] { flush(); });
}

void LayoutStandIn::flush()
{
    m_scheduled = false;
    if (holdUntil && !holdUntil() && ++m_heldTurns < 500) {
        m_scheduled = true;
        QTimer::singleShot(10, this, [this] { flush(); });
        return;
    }
    // Too few requests get one more wait, then holdBack drops to 1 for good. With holdBack 3 and
    // only two requests, both are answered after about 60 ms.
    if (int(m_queue.size()) < holdBack) {
        m_scheduled = true;
        QTimer::singleShot(30, this, [this] {
            holdBack = 1;
            flush();
        });
        return;
    }
    auto requests = m_queue;
    m_queue.clear();
    std::reverse(requests.begin(), requests.end());
    for (const auto &[id, request] : requests) {
        ConversionResult result = answer ? answer(request) : ConversionResult{request.source, request.target, true, 1, QString()};
        // Files to insert are DOCX packages under another name: turning them into documents copies them.
        if (request.target.endsWith(QLatin1String(".docx"))) {
            // QFile::copy does not overwrite, so an older target has to go first. The outcome of
            // the copy replaces whatever the answer hook returned.
            QFile::remove(request.target);
            result = {request.source, request.target, QFile::copy(request.source, request.target), -1, QString()};
        } else if (result.ok) {
            QFile target(request.target);
            if (target.open(QIODevice::WriteOnly))
                target.write("%PDF-1.4 stand-in\n");
        }
        deliver(id, result);
    }
}

QString p(const QString &text)
{
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text.toHtmlEscaped());
}

void PrintEngineTest::SetUp()
{
    LetterBuildingTest::SetUp();
    // A skip or fatal failure ends only the base's own SetUp, so it has to be asked for here.
    if (IsSkipped() || HasFatalFailure())
        return;
    QDir().mkpath(templateFolder());
    loadFieldCatalogue();
    TCentralVar &cv = CentralVar();
    documentSession().stop();
    documentSession().factory().setStandIn([this] {
        auto standIn = std::make_unique<LayoutStandIn>(counters);
        // The hooks look up the fixture's members at each call, so a test can still set them after
        // SetUp. holdBack is copied when the converter is created; a later change has to go to
        // converter->holdBack.
        standIn->answer = [this](const ConversionRequest &request) {
            return answer ? answer(request) : ConversionResult{request.source, request.target, true, 1, QString()};
        };
        standIn->onRequest = [this] {
            if (onRequest)
                onRequest();
        };
        standIn->holdBack = holdBack;
        standIn->holdUntil = [this] { return !holdUntil || holdUntil(); };
        converter = standIn.get();
        return standIn;
    });
    documentSession().setHasOffice(true);
    cv.WordReboot = 0;
    cv.DebugMode = false;
    cv.DebugDoNotSave = false;
    cv.DebugCreateOnly = false;
    cv.SmartCache = true;
    cv.SlowMotion = 0;
    cv.ReformatUnterlage = false;
    cv.isAppClosing = false;
    ASSERT_EQ(documentSession().start(), 1);
    // Every letter a few seconds apart: the pace stays good unless a test says otherwise.
    cPanicdetect->Clear();
    cPanicdetect->SetEnabled(true);
    engine = cPrintEngine;
    ASSERT_NE(engine, nullptr);
    engine->SetSteuerberaterListe([this](int aktionsnummer, int dokumentID) {
        steuerberaterListen << QStringLiteral("%1/%2").arg(aktionsnummer).arg(dokumentID);
        return 1;
    });
    ASSERT_EQ(ini->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Nordhafen")), 1);
}

void PrintEngineTest::TearDown()
{
    TCentralVar &cv = CentralVar();
    documentSession().stop();
    documentSession().factory().setStandIn(nullptr);
    documentSession().setHasOffice(false);
    // These switches sit in the shared CentralVar and would otherwise carry over into the next
    // test.
    cv.WordReboot = 0;
    cv.DebugMode = false;
    cv.DebugDoNotSave = false;
    cv.DebugCreateOnly = false;
    cv.ReformatUnterlage = false;
    LetterBuildingTest::TearDown();
}

void loadFieldCatalogue()
{
    ASSERT_GE(Feld->BuildSQL(), 0);
    Feld->FeldCache->FillCache();
}

void writeLetterTemplate(TVorlage &vorlage, const QString &folder, const QString &name, const QString &body, const QString &firstHeader,
                         const QString &followingFooter)
{
    DocxFixture fixture;
    fixture.body(body);
    // Word shows a first-page header only in a section with titlePg, so the two are added
    // together.
    if (!firstHeader.isEmpty())
        fixture.sectionProperties(QStringLiteral("<w:titlePg/>")).header(QStringLiteral("first"), firstHeader);
    if (!followingFooter.isEmpty())
        fixture.footer(QStringLiteral("default"), followingFooter);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".docx"));
    fixture.save(path);
    const int nr = vorlage.PutVorlage(name);
    ASSERT_GT(nr, 0);
    ASSERT_EQ(vorlage.Inventar(nr, path), 1);
}

void writeBlockFiles(const QString &folder, const QString &marker)
{
    const QString cell = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>%1</w:tc>");
    // One row of four cells, 4 x 2000 = 8000 wide. The two empty cells receive Stichtag and
    // Mahnstufe, so a filled row reads "-|Bilanz 01|31.12.2023|1".
    const QString table = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"8000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
                                         "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>")
                        + cell.arg(p(QStringLiteral("-"))) + cell.arg(p(QStringLiteral("{UNTERLAGEN}"))) + cell.arg(p(QString()))
                        + cell.arg(p(QString())) + QStringLiteral("</w:tr></w:tbl>");
    DocxFixture()
        .body(p(QStringLiteral("Kunde: {§18_KUNDE_VORNAME} {§18_KUNDE_NAME} ({§18_KUNDE_PERSONEN_NR})")) + table)
        .save(QDir(folder).filePath(marker + QStringLiteral("Kunde.docx")));
    DocxFixture()
        .body(p(QStringLiteral("Empfänger: {Empf_Vorname} {Name} {§18_KUNDE_NAME}")) + table)
        .save(QDir(folder).filePath(marker + QStringLiteral("Empf.docx")));
}

void PrintEngineTest::writeTemplate(const QString &name, const QString &body, const QString &firstHeader, const QString &followingFooter)
{
    writeLetterTemplate(*vorlage, templateFolder(), name, body, firstHeader, followingFooter);
}

void PrintEngineTest::writeBlockFiles(const QString &marker)
{
    test::writeBlockFiles(templateFolder(), marker);
}

void PrintEngineTest::writeTextFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    DocxFixture().body(p(text)).save(path);
}

void PrintEngineTest::buildLetters(const QList<LetterRow> &rows, const QList<HostRow> &papers)
{
    QList<HostRow> einzel;
    for (const LetterRow &letter : rows)
        einzel << letter.toRow();
    writeHost(einzel, {}, papers);
    ASSERT_GT(build(mEinzeldruck), 0);
}

int PrintEngineTest::startJob()
{
    return engine->StartPrintJob(run, nullptr);
}

QList<int> PrintEngineTest::letterIds()
{
    QList<int> ids;
    QSqlQuery q = db().exec(QStringLiteral("SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ? ORDER BY DokumentID"), {run});
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

QString PrintEngineTest::letterPath(int dokumentID, bool pdf)
{
    // Trimmed below so that padding in the columns stays out of the path; a missing row gives
    // empty parts.
    const QVariantList values = dokumentRow(dokumentID, QStringLiteral("Dokumentpfad, Dokumentname, DokumentnamePDF"));
    return TclsDokument::DokumentFolder(values.value(0).toString().trimmed()) + values.value(pdf ? 2 : 1).toString().trimmed();
}

QString PrintEngineTest::partText(int dokumentID, const QString &part)
{
    const QString path = letterPath(dokumentID);
    // A readable text keeps a missing file apart from an empty part when a comparison fails.
    if (!QFileInfo::exists(path))
        return QStringLiteral("<keine Datei>");
    return storyText(DocxFixture::readPart(path, part));
}

QVariantList PrintEngineTest::dokumentRow(int dokumentID, const QString &columns)
{
    QVariantList values;
    // Column names cannot be bound, so they go into the SQL text as they are. Without a matching
    // row the list stays empty, and callers read it with value(i).
    QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM Dokument WHERE DokumentID = ?").arg(columns), {dokumentID});
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i);
    }
    return values;
}

} // namespace kelmirad::test
