#pragma once

#include "DocumentConverter.h"
#include "QtPrinters.h"
#include "LetterBuildingFixture.h"
#include "clsPrintEngine.h"

#include <QHash>
#include <QMap>
#include <functional>

namespace kelmirad::test {

// A paragraph of one run of text.
QString p(const QString &text);

// Reads the placeholder catalogue every new database holds, as the start-up does: the inventory
// lists only names it knows.
void loadFieldCatalogue();
// Writes a template into the folder (body paragraphs, optional first-page header and
// following-page footer), registers it and takes its inventory.
void writeLetterTemplate(TVorlage &vorlage, const QString &folder, const QString &name, const QString &body,
                         const QString &firstHeader = QString(), const QString &followingFooter = QString());
// The four block files of a marker: a caption with the customer placeholders and a four-cell
// paper table.
void writeBlockFiles(const QString &folder, const QString &marker = QStringLiteral("@@@UnterlagenEinzel"));

// The converter in LibreOffice's place: it writes a small file for every target and answers with
// the page count the test gives per letter file (1 by default). Results come from the event loop,
// held back until `holdBack` requests are waiting (or a moment has passed), then answered
// newest first, so letters finish out of order.
class LayoutStandIn : public DocumentConverter {
public:
    struct Counters {
        int starts = 0;
        int stops = 0;
        int requests = 0;
        // Every request as it was handed over.
        QList<ConversionRequest> requested;
    };
    explicit LayoutStandIn(Counters &counters) : m_counters(counters) {}

    bool start() override;
    void stop() override;
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("LibreOffice Stand-in"); }
    QString errorString() const override { return m_startable ? QString() : QStringLiteral("soffice nicht gefunden"); }

    // Answer for a source file name (e.g. "~00000001.docx"); missing names get 1 page.
    std::function<ConversionResult(const ConversionRequest &)> answer;
    // Called as each file is handed over.
    std::function<void()> onRequest;
    int holdBack = 1;
    // While it says no (at most five seconds), every request is held back.
    std::function<bool()> holdUntil;
    bool m_startable = true;

protected:
    void enqueue(JobId id, const ConversionRequest &request) override;

private:
    void flush();

    Counters &m_counters;
    bool m_started = false;
    bool m_scheduled = false;
    int m_heldTurns = 0;
    QList<std::pair<JobId, ConversionRequest>> m_queue;
};

// A run built from host rows, with templates written into the template folder, the stand-in
// converter started as the letter session, and the letter engine of the start-up.
class PrintEngineTest : public LetterBuildingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString templateFolder() const { return folders.filePath(QStringLiteral("Vorlagen")); }
    // Writes a template (body paragraphs, optional first-page header and following-page footer)
    // and takes its inventory.
    void writeTemplate(const QString &name, const QString &body, const QString &firstHeader = QString(),
                       const QString &followingFooter = QString());
    // The four block files: a caption with the customer placeholders and a four-cell paper table.
    void writeBlockFiles(const QString &marker = QStringLiteral("@@@UnterlagenEinzel"));
    // A one-paragraph document in a template sub-folder or the template folder.
    void writeTextFile(const QString &path, const QString &text);
    // Builds the single letters of the rows.
    void buildLetters(const QList<LetterRow> &rows, const QList<HostRow> &papers = {});
    // Letters without customers need no block marker in their template.
    void dropCustomers() { db().exec(QStringLiteral("DELETE FROM DokumentKunde")); }
    int startJob();

    QList<int> letterIds();
    QString letterPath(int dokumentID, bool pdf = false);
    // The paragraph texts of a saved letter's part, joined by "|".
    QString partText(int dokumentID, const QString &part = QStringLiteral("word/document.xml"));
    QVariantList dokumentRow(int dokumentID, const QString &columns);

    LayoutStandIn::Counters counters;
    LayoutStandIn *converter = nullptr;
    std::function<ConversionResult(const ConversionRequest &)> answer;
    std::function<void()> onRequest;
    int holdBack = 1;
    std::function<bool()> holdUntil;
    TclsPrintEngine *engine = nullptr;
    QStringList steuerberaterListen;
};

} // namespace kelmirad::test
