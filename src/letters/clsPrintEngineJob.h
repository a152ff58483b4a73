#pragma once

#include "ConversionBatch.h"
#include "DocxDocument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsError.h"
#include "clsPrintEngine.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

// A replaced flag of a paper line, decided while the letter is filled.
struct TclsPrintEngine::CustomerPaper {
    int kundeLnr = 0;
    int lnr = 0;
    bool ersetzt = false;
};

// A letter handed to the converter: what its row and files need once its layout is back.
struct TclsPrintEngine::Pending {
    TDokumentrec rec;
    QString wordPath;
    QString pdfPath;
    QString scratchWord;
    QString scratchPdf;
    // False when the letter's attachments could not be counted: it gets -1 sheets.
    bool countable = true;
    int templatePages = 0;
    int paperSheets = 0;
    bool typeB = false;
    // False with the debug switch that keeps letters from being saved.
    bool saved = true;
};

// The state of one print job.
struct TclsPrintEngine::Job {
    kelmirad::Progress *progress = nullptr;
    QString templateFolder;
    QString wordExtension;
    QString dateFormat;
    bool protect = true;
    bool pdfWanted = false;
    bool duplex = false;
    bool steuerberater = false;
    bool clerkModule = false;
    // Template files read once per job, by path.
    QHash<QString, QByteArray> templates;
    // Files found in the template folder and its sub-folders, by folder and lower-case name.
    QHash<QString, QString> files;
    // Block, info and signature files read once, by path.
    QHash<QString, std::shared_ptr<kelmirad::DocxDocument>> inserted;
    // .doc and .rtf files turned into documents, by path.
    QHash<QString, QString> converted;
    QTemporaryDir scratch;
    QHash<QString, Pending> pending;
    // A letter whose files are in place and whose row waits to be stored.
    struct Finished {
        int dokumentID = 0;
        int sheets = -1;
        int kategorie = 0;
        QString wordPath;
        // The replaced files, kept until the row is stored, and the new ones.
        QStringList backups;
        QStringList placed;
    };
    QList<Finished> unstored;
    // The replaced flags of the letters filled since the last StoreFlags(), by letter.
    QList<std::pair<int, CustomerPaper>> unstoredFlags;
    QElapsedTimer sinceStore;
    std::unique_ptr<kelmirad::ConversionBatch> batch;
    int total = 0;
    int handedOver = 0;
    int completed = 0;
    int failuresInRow = 0;
    // Set when the job must stop before its next letter.
    bool ended = false;
    QString missingTemplate;
    // The first shown report, raised once the job has cleaned up.
    std::optional<kelmirad::ProgramError> shown;

    // The papers of the current letter's customers, by customer line.
    QHash<int, QList<TDokKundeUnterRec>> papers;
    // The job's letters in their order; the customers, papers and persons of the block of letters
    // being filled, read for the whole block at once.
    QList<TDokumentrec> letters;
    QHash<int, QList<TDokKunderec>> blockCustomers;   // by letter
    QHash<int, QList<TDokKundeUnterRec>> blockPapers; // by letter
    TclsEmpfaenger::StoredRows blockRecipients;
    TKunde::StoredRows blockKunden;
    // The letter whose recipient is in the engine's recipient record.
    int empfaengerOf = 0;
    // The rows of the current letter's adviser, clerk and branch, looked up once per letter.
    std::unique_ptr<TDBCache> berater;
    std::unique_ptr<TDBCache> clerk;
    std::unique_ptr<TDBCache> branch;
    static std::unique_ptr<TDBCache> Snapshot(const TDBCache &source);

    // A template's attachment: its pages and whether the papers' documents go with the letter,
    // read once per template and job.
    struct Attachment {
        int pages = 0;
        bool withPapers = true;
    };
    const Attachment &AttachmentOf(int vorlagenr);
    // A template's letter type, read once per template and job.
    const QString &BriefTypOf(int vorlagenr);

    // The template inventory, read once per template and job.
    bool HasSection(int vorlagenr, int section);
    bool IsUsed(int vorlagenr, int section, const QString &name);

private:
    struct Inventory {
        QSet<int> sections;
        QSet<QString> names;   // "section|lower-case name"
    };
    const Inventory &InventoryOf(int vorlagenr);
    QHash<int, Inventory> inventories;
    QHash<int, Attachment> attachments;
    QHash<int, QString> briefTypes;
};
