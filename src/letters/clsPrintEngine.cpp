/*
 * Turns the letters of a run into Word files and, if the settings ask for it, PDFs. RunJob creates
 * the Job that carries the queues and caches shared by the steps, has PrepareJob read the
 * settings, and lets MakeLetters call CreateOneDoc letter by letter. Each filled letter is saved
 * under a scratch name and handed to the conversion batch; its result comes back through
 * TakeResult, possibly while later letters are being filled. FinishLetter then computes the sheets
 * and puts the files in place, and StoreRows writes the rows in groups before backups are dropped
 * or restored. Debug mode skips filling and conversion.
 */
#include "clsPrintEngineJob.h"

#include "CentralVar.h"
#include "Clock.h"
#include "ConversionBatch.h"
#include "uBusyState.h"
#include "Database.h"
#include "DatabaseError.h"
#include "DocumentSession.h"
#include "DocxCursor.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "DokumentTools.h"
#include "FileLookup.h"
#include "Interaction.h"
#include "clsAktionLog.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsPanicDetect.h"
#include "clsPapierkategorie.h"
#include "clsPrint.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"
#include "tools.h"
#include "uRunCheckpoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <utility>


using kelmirad::ConversionRequest;
using kelmirad::ConversionResult;
using kelmirad::DocxDocument;
using kelmirad::DocxError;
using kelmirad::dokument::PerfScope;

TclsPrintEngine *cPrintEngine = nullptr;

namespace {

constexpr int Unit = 18;
// Applies when no PDF is wanted: a letter may then go out without a page count, but the fifth
// failed layout in succession ends the job. One successful layout sets the count back to zero.
constexpr int FailuresInRowLimit = 5;
// Finished letters' rows are stored in groups: a unit of work per letter would cost a disk sync each.
constexpr int StoreGroupSize = 64;
// The age of the last store, in milliseconds, at which a smaller group is stored too. It is
// checked when a letter finishes, so slow runs do not hold rows back until 64 have gathered.
constexpr int StoreGroupMs = 250;
// Replaced flags stored at once while letters are filled: a few statements, not one per letter.
constexpr int FlagGroupSize = 2000;
// Letters whose customers, papers and persons are read together: a statement per letter and
// table would be a round trip each.
constexpr qsizetype ReadAheadLetters = 200;
// The text by which GetVorlagenname signals that it has no name; it must not be taken for a
// template name.
const QString Fail = QStringLiteral("@FAIL@");
const QString Password = QStringLiteral("dornalk");

bool isWordExtension(const QString &extension)
{
    // The dot belongs to the comparison: ".DOCX" passes because case is ignored, "docx" does not.
    static const QStringList allowed = {QStringLiteral(".docx"), QStringLiteral(".dotx"), QStringLiteral(".docm"), QStringLiteral(".dotm")};
    return allowed.contains(extension.trimmed(), Qt::CaseInsensitive);
}

// An empty folder stays empty, as a lone slash would mean the root folder. "vorlagen" becomes
// "vorlagen/", and "vorlagen/" stays as it is.
QString withSlash(QString folder)
{
    folder = folder.trimmed();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// A scratch name beside the file, so that the final rename stays on one file system.
QString scratchName(const QString &path)
{
    // For example, "/briefe/12.docx" gets the scratch name "/briefe/~12.docx".
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/~") + info.fileName();
}

// Puts the new file in place of the old one, keeping the old one as a backup until the letter's
// row is stored.
bool placeFile(const QString &scratch, const QString &target, QStringList &backups, QString &error)
{
    // QFile::rename does not overwrite, so the old file has to move away first, and a backup left
    // under the same name has to go before that.
    if (QFileInfo::exists(target)) {
        const QString backup = target + QStringLiteral(".alt");
        QFile::remove(backup);
        if (!QFile::rename(target, backup)) {
            error = QStringLiteral("Die Datei \"%1\" kann nicht ersetzt werden.").arg(target);
            return false;
        }
        // Recorded before the new file is moved in, so the caller can bring the old one back even
        // if the second rename fails.
        backups << backup;
    }
    // An empty scratch name means there is no successor: the old file is only moved aside.
    if (scratch.isEmpty())
        return true;
    if (!QFile::rename(scratch, target)) {
        error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(target);
        return false;
    }
    return true;
}

// Undoes placeFile for one letter. New files go first, including those that replaced nothing and
// so have no backup; then each backup returns to its old name.
void restoreBackups(const QStringList &backups, const QStringList &placed)
{
    for (const QString &file : placed)
        QFile::remove(file);
    for (const QString &backup : backups) {
        // Cuts off the four characters of ".alt" that placeFile appended; the two must be changed
        // together.
        const QString original = backup.chopped(4);
        QFile::remove(original);
        QFile::rename(backup, original);
    }
}

} // namespace

TclsPrintEngine::TclsPrintEngine()
    : xUnterlagenCache(std::make_unique<TDBCache>(QStringList{QStringLiteral("Unterlagentext")}, QStringLiteral("Unterlagentext"), 64)),
      xInfotextCache(std::make_unique<TDBCache>(QStringList{QStringLiteral("Infotext")}, QStringLiteral("Infotext"), 64))
{
}

TclsPrintEngine::~TclsPrintEngine() = default;

void TclsPrintEngine::DebugText(const QString &text)
{
    if (cError)
        cError->DEBUG(text);
}

// Returns -1 on each path that returns, so callers can log and fail in one statement. If the log
// raises an error during a job, it is kept in the job and the caller sees only the -1; without a
// job it goes straight through.
int TclsPrintEngine::Report(int number, const QString &text, int severity, bool show)
{
    if (!cError)
        return -1;
    try {
        cError->AddLogLineStd(severity, Unit, number, text, show);
    } catch (const kelmirad::ProgramError &e) {
        if (!xJob)
            throw;
        KeepRaised(e);
    }
    return -1;
}

void TclsPrintEngine::KeepRaised(const kelmirad::ProgramError &raised)
{
    // Shown reports end the job; the first is shown once the job has cleaned up.
    if (xJob && !xJob->shown)
        xJob->shown = raised;
}

// The letter number 0 stands for all letters of the run.
int TclsPrintEngine::StartPrintJob(int aktionsnummer, kelmirad::Progress *myprogressbar)
{
    return RunJob(aktionsnummer, 0, myprogressbar);
}

// Without a progress object there is no display to update and no callback that keeps the window
// alive while records are read.
int TclsPrintEngine::StartPrintJobSingle(int aktionsnummer, int dokID)
{
    return RunJob(aktionsnummer, dokID, nullptr);
}

// Reads the settings once, so that all letters of a job are made under the same ones. Returns 1 if
// the job may go on; anything else keeps RunJob from starting on the letters.
int TclsPrintEngine::PrepareJob(Job &job)
{
    TCentralVar &cv = CentralVar();
    job.templateFolder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed();
    job.wordExtension = SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed();
    if (!isWordExtension(job.wordExtension))
        return Report(133, QStringLiteral("Die Word-Dateierweiterung \"%1\" wird nicht unterstützt; Briefe werden als .docx, .dotx, .docm "
                                          "oder .dotm geschrieben.")
                               .arg(job.wordExtension),
                      50);
    job.protect = !SBIni->xBaseSettings.xBriefChangeErlaubt->ReadBoole();
    // Without an office session no PDF is wanted, whatever the setting says. This also decides how
    // FinishLetter treats a failed layout.
    job.pdfWanted = kelmirad::documentSession().hasOffice() && SBIni->xBaseSettings.xBriefeAlsPDF->ReadBoole();
    job.duplex = SBIni->xPapKatSettings.xIsDuplex->ReadBoole();
    job.steuerberater = QVModule && QVModule->HasSteuerberater();
    job.clerkModule = QVModule && QVModule->HasSachbearbeiter();
    job.dateFormat = SBIni->DateFormat();
    // Debug mode needs no converter and leaves the batch empty here; CreateOneDoc returns in that
    // mode before it would hand anything to the batch.
    if (cv.DebugMode)
        return 1;
    const kelmirad::DocumentConverter *converter = kelmirad::documentSession().converter();
    if (!converter || !converter->isStarted()) {
        const QString reason = converter ? converter->errorString() : QString();
        return Report(134, QStringLiteral("LibreOffice läuft nicht; es werden keine Briefe erzeugt.")
                               + (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason),
                      50);
    }
    SetBatch();
    return 1;
}

void TclsPrintEngine::SetBatch()
{
    // The converter must exist, as it is dereferenced here. The batch is both sender and context
    // of the connection, so destroying it also ends the delivery of its results to this engine.
    xJob->batch = std::make_unique<kelmirad::ConversionBatch>(*kelmirad::documentSession().converter());
    QObject::connect(xJob->batch.get(), &kelmirad::ConversionBatch::converted, xJob->batch.get(),
                     [this](const ConversionResult &result) { TakeResult(result); });
}

int TclsPrintEngine::RunJob(int aktionsnummer, int dokID, kelmirad::Progress *progress)
{
    // Events are processed between letters, so a second start can arrive while a job is running.
    // It is turned away with -1 and leaves the running job untouched.
    if (xBusy)
        return -1;
    xBusy = true;
    TCentralVar &cv = CentralVar();
    xJob = std::make_unique<Job>();
    // However the job ends, the engine is free for the next one.
    const auto release = qScopeGuard([this] {
        CentralVar().CnOpenDoc = 0;
        xDocument.reset();
        xJob.reset();
        xBusy = false;
    });
    xJob->progress = progress;
    // FinishLetter reads the elapsed time, so the timer has to run before the first result comes
    // in.
    xJob->sinceStore.start();
    xDocNumber = 0;
    cv.CnOpenDoc = 0;
    xAktionsnummer = aktionsnummer;
    int result = PrepareJob(*xJob);
    if (result == 1) {
        // The window may turn while the job's letters are read, and again at the end, when every
        // letter has its result and all letters and their customers and papers are read again.
        const std::function<void()> pump = progress ? std::function<void()>([progress] { progress->keepAlive(); }) : nullptr;
        try {
            result = MakeLetters(dokID, pump);
        } catch (const kelmirad::ProgramError &e) {
            // Another unit's report ends the job as the engine's own do.
            KeepRaised(e);
            result = -1;
        }
        // TakeResult has no caller to return a failure to and only sets ended, which is turned
        // into a result here. Conversions still open are waited for and discarded before the rows
        // are stored.
        if (result != 1 || xJob->ended) {
            AbandonPending();
            result = -1;
        }
        // The letters that were finished are complete: their rows are stored whatever ended the job.
        if (StoreRows() != 1)
            result = -1;
        try {
            // The job narrowed the letters to its run; the filters are lifted and the record sets
            // read afresh, so that they show the new values. This happens after failed jobs too.
            cDokument->RemoveFilterAll();
            int built = -1;
            {
                const kelmirad::RecordSet::ReadingScope letters(cDokument->Query(), pump);
                const kelmirad::RecordSet::ReadingScope customers(cDokumentKunde->Query(), pump);
                const kelmirad::RecordSet::ReadingScope papers(cDokumentKundeUnterlage->Query(), pump);
                built = cDokument->BuildSQL();
                cDokumentKunde->ClearFilter();
                cDokumentKundeUnterlage->ClearFilter();
            }
            // Reported only if nothing failed before, so the first failure stays the one that
            // counts.
            if (built < 0 && result == 1)
                result = Report(102, QString());
        } catch (const kelmirad::ProgramError &e) {
            KeepRaised(e);
            result = -1;
        }
    }
    // The first raised report leaves the engine here, after files and rows are settled. The
    // exception is a copy, made before the scope guard destroys the job that holds the original.
    if (xJob->shown)
        throw kelmirad::ProgramError(*xJob->shown);
    return result;
}

// Returns 1 once every letter is handed over and the wait for the results is over. Failures found
// in those results show in the job's ended flag, not in this return value, so the caller has to
// look at both.
int TclsPrintEngine::MakeLetters(int dokID, const std::function<void()> &pump)
{
    TCentralVar &cv = CentralVar();
    kelmirad::Progress *progress = xJob->progress;
    QList<TDokumentrec> letters;
    TDokumentrec rec;
    int result = 1;
    cDokument->RemoveFilterAll();
    int read = -1;
    {
        const kelmirad::RecordSet::ReadingScope reading(cDokument->Query(), pump);
        // A positive run number limits the records to that run; otherwise all letters are read.
        read = xAktionsnummer > 0 ? cDokument->SetFilter(xAktionsnummer, -1, -1, -1, -1, QString(), QString(), rec) : cDokument->BuildSQL();
    }
    if (dokID == 0) {
        xDocCn = 0;
        // The letters are listed first: a letter's row is written when its layout comes back,
        // and that must not move the walk through the run.
        for (; read == 1; read = cDokument->GetNext(rec))
            letters << rec;
        if (read < 0)
            result = Report(102, QString());
    } else if (read < 0 || cDokument->GetDokument(dokID, rec) != 1) {
        result = Report(101, QStringLiteral("Dokument ") + QString::number(dokID));
    } else {
        letters << rec;
    }
    xJob->total = int(letters.size());
    xJob->letters = letters;
    RunCheckpoint::Reach(RunCheckpoint::LettersListed);
    if (progress) {
        progress->setMaximum(xJob->total);
        progress->setValue(0);
    }
    for (const TDokumentrec &letter : letters) {
        // A result that arrives while events are processed, or during a restart, can end the job
        // between two letters.
        if (result != 1 || xJob->ended)
            break;
        // Closing the program or an abort takes effect before the next letter. Letters already
        // finished keep their files, and their rows are still stored by RunJob.
        if (cv.isAppClosing || BusyState().abortRequested()) {
            result = -1;
            break;
        }
        xDocRec = letter;
        if (CreateOneDoc(0) != 1) {
            QString text = QStringLiteral("Dokument ") + QString::number(letter.dokumentID);
            // CreateOneDoc leaves the path here when the template was not found, so that the
            // report can name it.
            if (!xJob->missingTemplate.isEmpty())
                text += QStringLiteral(" Vorlage: ") + xJob->missingTemplate;
            result = Report(101, text);
            break;
        }
        if (xJob->unstoredFlags.size() >= FlagGroupSize && StoreFlags() != 1) {
            result = -1;
            break;
        }
        ShowProgress();
        // Lets the window and waiting events have their turn between letters. Code reached from
        // here may change the job, which is why its state is checked again at the top of the loop.
        QCoreApplication::processEvents();
    }
    // Stores the remainder that never reached a full group.
    if (result == 1 && !xJob->ended && StoreFlags() != 1)
        result = -1;
    if (result == 1 && !xJob->ended) {
        // Runs when every letter of a run is handed over but LibreOffice may still be laying some
        // out, so the waiting time can be used. Single letters skip it.
        if (dokID == 0 && xWhileLaidOut)
            xWhileLaidOut();
        WaitForPending();
    }
    return result;
}

// Makes the letter in xDocRec, or loads another one first if a number is given. A return of 1
// means the letter was handed over, or counted in debug mode; its final files and row follow
// later, in FinishLetter and StoreRows.
int TclsPrintEngine::CreateOneDoc(int dokID)
{
    TCentralVar &cv = CentralVar();
    Job &job = *xJob;
    job.missingTemplate.clear();
    if (dokID != 0 && cDokument->GetDokument(dokID, xDocRec) != 1)
        return -1;
    if (kelmirad::documentSession().hasOffice() && xDocRec.DokumentNamePDF.trimmed().isEmpty()) {
        // A letter without a PDF name gets one before its paths are built. If none comes back, the
        // name is derived from the letter's number further down.
        const QString name = cDokument->UpdateDokumentNamePdf(xDocRec.dokumentID);
        if (!name.isEmpty())
            xDocRec.DokumentNamePDF = name;
    }
    // With an interval of 10, a restart comes before the letters at which the counter stands at 0,
    // 10 and 20, so also before the first one of a run. Zero means no restarts; AfterCompletion
    // can switch them on while the job runs.
    if (cv.WordReboot > 0 && xDocCn % cv.WordReboot == 0 && RebootWord() != 1)
        return -1;

    QString name;
    if (cVorlage->GetVorlagenname(xDocRec.vorlagenr, name) == Fail)
        return Report(103, QString());
    const QString templatePath = TemplateFile(job.templateFolder, name + job.wordExtension);
    if (templatePath.isEmpty()) {
        job.missingTemplate = withSlash(job.templateFolder) + name + job.wordExtension;
        kelmirad::interaction().showMessage(kelmirad::Interaction::MessageType::Error,
                                            QStringLiteral("Vorlage nicht gefunden. Dokument konnte nicht erzeugt werden."));
        return -1;
    }
    const bool typeB = job.BriefTypOf(xDocRec.vorlagenr) == QLatin1String("B");

    if (cv.DebugMode) {
        // Both counters rise together, so the progress text shows no letter waiting for
        // LibreOffice.
        ++job.handedOver;
        ++job.completed;
        Pending pending;
        pending.rec = xDocRec;
        pending.typeB = typeB;
        if (AfterCompletion(pending, false) != 1)
            return -1;
        ++xDocCn;
        return 1;
    }

    if (ReadAhead(xDocRec) != 1)
        return -1;
    try {
        PerfScope timer(QStringLiteral("PrintEngineNew"));
        // The template is read from disk once per job, but each letter parses its own document
        // from the bytes, so nothing filled into one letter shows up in the next.
        auto bytes = job.templates.constFind(templatePath);
        if (bytes == job.templates.cend()) {
            QFile file(templatePath);
            if (!file.open(QIODevice::ReadOnly))
                throw DocxError(QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden.").arg(templatePath));
            bytes = job.templates.insert(templatePath, file.readAll());
        }
        xDocument = DocxDocument::fromBytes(*bytes, templatePath);
    } catch (const DocxError &e) {
        return Report(106, e.message() + QStringLiteral(" Vorlage: ") + templatePath);
    }
    cv.CnOpenDoc = 1;
    // Holds the decisions on the papers of this one letter. They are used below for the sheet
    // count and for the queued flags, so those of the letter before must be gone.
    xErsetzt.clear();
    const int filled = wdFillDoc();
    // Cursor and story are let go before the document itself is released, on the failure path as
    // well as after saving.
    xCursor.reset();
    xStory = nullptr;
    if (filled != 1) {
        xDocument.reset();
        cv.CnOpenDoc = 0;
        return -1;
    }

    Pending pending;
    pending.rec = xDocRec;
    pending.typeB = typeB;
    try {
        const Job::Attachment &attachment = job.AttachmentOf(xDocRec.vorlagenr);
        pending.templatePages = attachment.pages;
        if (attachment.withPapers) {
            const QList<CustomerPaper> decided = xErsetzt;
            // The decisions just made are still in memory and not yet in the database, so the
            // paper count has to be given them. An empty answer means that nothing was decided for
            // that line.
            const auto override = [&decided](const TDokKundeUnterRec &row) -> std::optional<bool> {
                for (const CustomerPaper &paper : decided) {
                    if (paper.kundeLnr == row.DokumentKundeLnr && paper.lnr == row.Lnr)
                        return paper.ersetzt;
                }
                return std::nullopt;
            };
            // A failure here costs only the sheet count: the letter is still made, and its row
            // gets -1 sheets.
            if (cPrint->GetUnterlagen(job.blockPapers.value(xDocRec.dokumentID), pending.paperSheets, override) != 1)
                pending.countable = false;
        }
    } catch (const std::exception &) {
        pending.countable = false;
    }

    const QString folder = TclsDokument::DokumentFolder(xDocRec.dokumentpfad);
    pending.wordPath = folder + xDocRec.dokumentname.trimmed();
    const QString pdfName = xDocRec.DokumentNamePDF.trimmed().isEmpty() ? TclsDokument::DokumentFileNamePDF(xDocRec.dokumentID)
                                                                         : xDocRec.DokumentNamePDF.trimmed();
    pending.pdfPath = folder + pdfName;
    DebugText(QStringLiteral("vor dem Speichern des Dokumentes"));
    // When saving is switched off, the letter is still laid out in the job's scratch folder to get
    // its page count, but the letter's own files are left alone.
    pending.saved = !cv.DebugDoNotSave;
    if (pending.saved) {
        pending.scratchWord = scratchName(pending.wordPath);
        pending.scratchPdf = scratchName(pending.pdfPath);
    } else {
        pending.scratchWord = job.scratch.filePath(QString::number(xDocRec.dokumentID) + job.wordExtension);
        pending.scratchPdf = job.scratch.filePath(QString::number(xDocRec.dokumentID) + QStringLiteral(".pdf"));
    }
    try {
        PerfScope timer(QStringLiteral("PrintEngineSaveAs"));
        // Has to come before saveAs, as the protection is part of the file being written.
        if (pending.saved && job.protect)
            xDocument->protectReadOnly(Password);
        if (!QDir().mkpath(QFileInfo(pending.scratchWord).absolutePath()))
            throw DocxError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(folder));
        xDocument->saveAs(pending.scratchWord);
    } catch (const DocxError &e) {
        xDocument.reset();
        cv.CnOpenDoc = 0;
        QFile::remove(pending.scratchWord);
        return Report(130, pending.wordPath + QStringLiteral(": ") + e.message().trimmed(), 90, false);
    }
    {
        PerfScope timer(QStringLiteral("PrintEngineClose"));
        xDocument.reset();
        cv.CnOpenDoc = 0;
    }
    // Removes a PDF left over under this name, so that one found later comes from this conversion.
    QFile::remove(pending.scratchPdf);
    // Queued only now that the letter's file is written; a letter that failed earlier leaves no
    // flags behind.
    for (const CustomerPaper &paper : std::as_const(xErsetzt))
        job.unstoredFlags.append({xDocRec.dokumentID, paper});
    // Entered before the request goes out, so that a result always finds its letter. The key has
    // to be the same path as the request's source, since TakeResult looks it up by that.
    job.pending.insert(pending.scratchWord, pending);
    ++job.handedOver;
    // The letter is made: it counts now, not when its layout comes back, which may be long after.
    ++xDocNumber;
    job.batch->add(ConversionRequest{pending.scratchWord, pending.scratchPdf});
    ++xDocCn;
    return 1;
}

// Makes sure the customers, papers and persons of this letter are in memory. If they are not, it
// reads those of this letter and of the ones following it in the job's list, replacing the block
// before.
int TclsPrintEngine::ReadAhead(const TDokumentrec &letter)
{
    Job &job = *xJob;
    if (job.blockCustomers.contains(letter.dokumentID))
        return 1;
    const auto from = std::find_if(job.letters.cbegin(), job.letters.cend(),
                                   [&letter](const TDokumentrec &listed) { return listed.dokumentID == letter.dokumentID; });
    // The block starts at the wanted letter and is cut off at the end of the list: 450 letters are
    // read as 200, 200 and 50. A letter that is not in the list forms a block of its own.
    const QList<TDokumentrec> block = from == job.letters.cend() ? QList<TDokumentrec>{letter}
                                                                 : job.letters.mid(from - job.letters.cbegin(), ReadAheadLetters);
    QList<int> ids;
    QStringList recipients;
    for (const TDokumentrec &listed : block) {
        ids << listed.dokumentID;
        recipients << listed.empf_persnr;
    }
    job.blockCustomers.clear();
    job.blockPapers.clear();
    // Carries the report number of the statement about to run, so that the one handler below can
    // tell which read failed.
    int failure = 112;
    try {
        QHash<int, QList<TDokKunderec>> customers = cDokumentKunde->ReadLetters(ids);
        QStringList kunden;
        for (const QList<TDokKunderec> &lines : std::as_const(customers))
            for (const TDokKunderec &line : lines)
                kunden << line.KundePersnr;
        failure = 125;
        job.blockPapers = cDokumentKundeUnterlage->ReadLetters(ids);
        failure = 107;
        job.blockRecipients = cEmpfaenger->ReadStored(recipients);
        failure = 118;
        job.blockKunden = cKunde->ReadStored(kunden);
        // Assigned last, because an entry in this table is taken as proof that the whole block was
        // read. If a read fails, the table stays empty and the next call reads again.
        job.blockCustomers = std::move(customers);
    } catch (const kelmirad::DatabaseError &e) {
        job.blockPapers.clear();
        return Report(failure, e.message());
    }
    // A letter without customers or papers is in the block all the same.
    for (int id : std::as_const(ids)) {
        job.blockCustomers[id];
        job.blockPapers[id];
    }
    return 1;
}

void TclsPrintEngine::TakeResult(const ConversionResult &result)
{
    if (!xJob)
        return;
    Job &job = *xJob;
    // A result without an entry is ignored, so a letter cannot be finished twice.
    auto found = job.pending.find(result.source);
    if (found == job.pending.end())
        return;
    Pending pending = *found;
    // The letter is worked on as a copy, so its entry can go first; a later clean-up then no
    // longer touches its files.
    job.pending.erase(found);
    // Once the job has ended, results that still come in only have their scratch files removed.
    if (job.ended) {
        QFile::remove(pending.scratchWord);
        QFile::remove(pending.scratchPdf);
        return;
    }
    // Called from the converter's signal: a report raised here ends the job instead of leaving it.
    try {
        const int finished = FinishLetter(pending, result);
        ++job.completed;
        if (finished != 1 || AfterCompletion(pending, true) != 1)
            job.ended = true;
    } catch (const kelmirad::ProgramError &e) {
        KeepRaised(e);
        job.ended = true;
    }
    ShowProgress();
}

// Turns a layout result into sheet count, category and final files, and queues the row. A return
// other than 1 ends the job; it may also come from storing the whole group.
int TclsPrintEngine::FinishLetter(Pending &pending, const ConversionResult &result)
{
    Job &job = *xJob;
    // These values are stored if the pages cannot be determined: -1 sheets and category 0.
    int sheets = -1;
    int kategorie = 0;
    const bool laidOut = result.ok && result.pageCount >= 0;
    if (laidOut)
        job.failuresInRow = 0;
    if (!laidOut) {
        QFile::remove(pending.scratchPdf);
        // If a PDF was to be delivered, a failed layout fails the letter at once. Otherwise the
        // Word file is still of use and goes out without a page count, until too many fail in
        // succession.
        if (job.pdfWanted && pending.saved) {
            QFile::remove(pending.scratchWord);
            return Report(130, pending.wordPath + QStringLiteral(": ") + result.error, 90, false);
        }
        if (++job.failuresInRow >= FailuresInRowLimit) {
            QFile::remove(pending.scratchWord);
            return Report(130, pending.wordPath + QStringLiteral(": ") + result.error, 90, false);
        }
        if (cAktionLog)
            cAktionLog->AddLogLine(20, QStringLiteral("Seitenzahl von Dokument %1 nicht ermittelt: %2").arg(pending.rec.dokumentID).arg(result.error));
    } else if (pending.countable) {
        const int pages = result.pageCount;
        // Duplex rounds letter and template pages up separately, because each starts on a new
        // sheet. With 3 letter pages, 1 template page and 2 paper sheets this gives 2 + 1 + 2 = 5
        // sheets, or 3 + 1 + 2 = 6 when printed on one side; type B adds one more.
        sheets = job.duplex ? (pages + 1) / 2 + (pending.templatePages + 1) / 2 + pending.paperSheets
                            : pages + pending.templatePages + pending.paperSheets;
        if (pending.typeB)
            ++sheets;
        kategorie = cPapierKategorie ? cPapierKategorie->GetKat(sheets) : 0;
    }

    QStringList backups;
    QStringList placed;
    QString error;
    bool ok = true;
    if (pending.saved) {
        ok = placeFile(pending.scratchWord, pending.wordPath, backups, error);
        if (ok)
            placed << pending.wordPath;
        const bool keepPdf = job.pdfWanted && laidOut;
        // Without a new PDF the empty name moves the old one aside, so that no outdated PDF stays
        // beside the new letter.
        if (ok)
            ok = placeFile(keepPdf ? pending.scratchPdf : QString(), pending.pdfPath, backups, error);
        if (ok && keepPdf)
            placed << pending.pdfPath;
    }
    QFile::remove(pending.scratchPdf);
    if (!pending.saved)
        QFile::remove(pending.scratchWord);
    if (!ok) {
        QFile::remove(pending.scratchWord);
        // If the PDF could not be placed, the Word file already in place is taken back too, so
        // that the letter keeps its old pair of files.
        restoreBackups(backups, placed);
        return Report(130, pending.wordPath + QStringLiteral(": ") + error, 90, false);
    }
    // The backups stay on disk and travel with the row, as StoreRows can still fail and need them.
    job.unstored.append({pending.rec.dokumentID, sheets, kategorie, pending.wordPath, backups, placed});
    if (job.unstored.size() >= StoreGroupSize || job.sinceStore.elapsed() >= StoreGroupMs)
        return StoreRows();
    return 1;
}

// Writes the rows of the finished letters and settles their files by the outcome. Called when a
// group is full or old enough, and once more at the end of a job for the rest; an empty queue
// counts as success.
int TclsPrintEngine::StoreRows()
{
    Job &job = *xJob;
    job.sinceStore.restart();
    if (job.unstored.isEmpty())
        return 1;
    QString error;
    bool ok = true;
    try {
        // The rows of the letters finished meanwhile go in one unit of work, a few statements for all.
        kelmirad::Database &db = cDokument->Query().database();
        kelmirad::Transaction unit(db);
        QList<TDokumentCreation> created;
        for (const Job::Finished &letter : std::as_const(job.unstored))
            created.append({letter.dokumentID, letter.sheets, letter.kategorie});
        if (cDokument->UpdateCreation(created) != 1) {
            ok = false;
            error = QStringLiteral("Die Zeilen der fertigen Dokumente können nicht geschrieben werden.");
        }
        // If the update reported a failure, the unit of work goes out of scope without a commit.
        if (ok)
            unit.commit();
    } catch (const kelmirad::DatabaseError &e) {
        ok = false;
        error = e.message();
    } catch (const kelmirad::ProgramError &e) {
        // The letters' row reported the failure itself: their files go back all the same.
        ok = false;
        error = e.text();
        KeepRaised(e);
    }
    // Empties the queue before the files are touched, so that the closing call in RunJob does not
    // handle the same letters again.
    const QList<Job::Finished> letters = std::exchange(job.unstored, {});
    for (const Job::Finished &letter : letters) {
        // The group succeeds or fails as a whole: either all backups are deleted, or every letter
        // in it gets its old files back, whichever row caused the failure.
        if (ok) {
            for (const QString &backup : letter.backups)
                QFile::remove(backup);
        } else {
            restoreBackups(letter.backups, letter.placed);
        }
    }
    if (!ok)
        return Report(130, letters.first().wordPath + QStringLiteral(": ") + error, 90, false);
    return 1;
}

// Takes the queued flags out and writes them in one unit of work, apart from the rows of the
// letters. The report names the first letter of the group, as the failure cannot be pinned to one
// line.
int TclsPrintEngine::StoreFlags()
{
    const QList<std::pair<int, CustomerPaper>> flags = std::exchange(xJob->unstoredFlags, {});
    if (flags.isEmpty())
        return 1;
    try {
        kelmirad::Database &db = cDokument->Query().database();
        kelmirad::Transaction unit(db);
        StoreErsetzt(db, flags);
        unit.commit();
    } catch (const kelmirad::DatabaseError &e) {
        return Report(130, QStringLiteral("Dokument %1: ").arg(flags.first().first) + e.message(), 90, false);
    }
    return 1;
}

void TclsPrintEngine::StoreErsetzt(kelmirad::Database &db, const QList<std::pair<int, CustomerPaper>> &papers)
{
    // One statement sets the flags of many lines, each line its own, joined by key from a list of
    // values: a statement per flag value and a condition per line cost the server a plan of
    // hundreds of alternatives each time. The first row's casts give the list its column types.
    constexpr qsizetype LinesPerStatement = 500;
    // 1200 flags go out as three statements of 500, 500 and 200 lines, with four bound values per
    // line.
    for (qsizetype from = 0; from < papers.size(); from += LinesPerStatement) {
        QStringList rows;
        QVariantList values;
        for (const auto &[dokumentID, paper] : papers.mid(from, LinesPerStatement)) {
            rows << (rows.isEmpty() ? QStringLiteral("(CAST(? AS INTEGER),CAST(? AS INTEGER),CAST(? AS INTEGER),CAST(? AS BOOLEAN))")
                                    : QStringLiteral("(?,?,?,?)"));
            values << dokumentID << paper.kundeLnr << paper.lnr << paper.ersetzt;
        }
        // The columns of a plain VALUES list are called column1 to column4 in order, so the values
        // bound above must stay in the order letter, customer line, paper line, flag.
        db.exec(QStringLiteral("UPDATE DokumentKundeUnterlagen SET Ersetzt=v.column4 FROM (VALUES %1) AS v"
                               " WHERE DokumentKundeUnterlagen.DokumentID=v.column1 AND DokumentKundeUnterlagen.DokumentKundeLnr=v.column2"
                               " AND DokumentKundeUnterlagen.Lnr=v.column3")
                    .arg(rows.join(QLatin1Char(','))),
                values);
    }
}

// Runs once for each letter that is through, with created false in debug mode. Any return other
// than 1 ends the job.
int TclsPrintEngine::AfterCompletion(const Pending &pending, bool created)
{
    TCentralVar &cv = CentralVar();
    Job &job = *xJob;
    RunCheckpoint::Reach(RunCheckpoint::LetterFile);
    // The pace belongs to letters LibreOffice laid out; the debug mode makes none.
    if (cPanicdetect && created) {
        const int gapClass = cPanicdetect->Add(kelmirad::programClock().now());
        const QString average = QString::number(cPanicdetect->MeasureDiff());
        if (gapClass >= 1 && gapClass <= 3 && xDisplay)
            xDisplay->SetSpeedLight(gapClass);
        // Class 2 only logs the slow pace and, if no restarts are set, switches them on for every
        // tenth letter. Class 3 ends the job.
        if (gapClass == 2) {
            Report(131, QStringLiteral("Erzeugen der Dokumente relativ langsam. (") + average + QStringLiteral(" Sekunden)"), 0);
            if (cv.WordReboot == 0)
                cv.WordReboot = 10;
        } else if (gapClass == 3) {
            return Report(132, QStringLiteral("Erzeugen der Dokumente zu langsam.(") + average + QStringLiteral(" Sekunden)"), 50);
        }
        if (xDisplay && job.progress)
            xDisplay->SetSpeedText(QString::number(cPanicdetect->LastDiff()) + QStringLiteral(" Sekunden / ") + average + QStringLiteral(" Sekunden"));
    }
    if (job.steuerberater && pending.typeB && xSteuerberaterListe && xSteuerberaterListe(xAktionsnummer, pending.rec.dokumentID) != 1)
        return -1;
    return 1;
}

void TclsPrintEngine::ShowProgress()
{
    if (!xJob || !xJob->progress)
        return;
    const Job &job = *xJob;
    // Bar and counter follow the letters made; the text says how many of them LibreOffice still lays out.
    job.progress->setValue(job.handedOver);
    if (xDisplay)
        xDisplay->SetLetterCounter(xDocNumber);
    // With 40 of 100 letters handed over and 25 completed, the text says that 40 are made and 15
    // are waiting.
    const int waiting = job.handedOver - job.completed;
    job.progress->setText(waiting > 0 ? QStringLiteral("%1 von %2 Briefen erzeugt, %3 warten auf LibreOffice").arg(job.handedOver).arg(job.total).arg(waiting)
                                      : QStringLiteral("%1 von %2 Briefen erzeugt").arg(job.handedOver).arg(job.total));
}

void TclsPrintEngine::WaitForPending()
{
    // In debug mode there may be no batch and so nothing to wait for. The results that come in
    // meanwhile go through TakeResult, so the job may have ended when this returns.
    if (xJob && xJob->batch)
        xJob->batch->waitForFinished();
}

void TclsPrintEngine::AbandonPending()
{
    if (!xJob)
        return;
    // Set before the wait, so that TakeResult discards the results coming in instead of still
    // putting their files in place.
    xJob->ended = true;
    // The converter still reads the scratch files; they go as their results come in.
    WaitForPending();
    // What is left now got no result, so its scratch files have to be removed here.
    for (const Pending &pending : std::as_const(xJob->pending)) {
        QFile::remove(pending.scratchWord);
        QFile::remove(pending.scratchPdf);
    }
    xJob->pending.clear();
}

int TclsPrintEngine::RebootWord()
{
    if (cAktionLog)
        cAktionLog->AddLogLine(0, QStringLiteral("Word startet neu."));
    // Every letter handed over gets its result first, so the restart loses none.
    WaitForPending();
    // One of the results just waited for may have ended the job; a restart would then be
    // pointless.
    if (xJob->ended)
        return -1;
    // The batch works on the converter of the running session, so it goes before the session is
    // stopped. A new one is set up only after a successful start.
    xJob->batch.reset();
    kelmirad::DocumentSession &session = kelmirad::documentSession();
    session.stop();
    if (session.start() != 1) {
        return Report(134, QStringLiteral("LibreOffice läuft nicht; es werden keine Briefe erzeugt.")
                               + (session.converter() ? QLatin1Char(' ') + session.converter()->errorString() : QString()),
                      50);
    }
    SetBatch();
    return 1;
}

QString TclsPrintEngine::TemplateFile(const QString &folder, const QString &name) const
{
    // A name that is not a plain file name gives an empty path, which the caller treats like a
    // missing template.
    if (!kelmirad::FileLookup::isPlainName(name))
        return QString();
    // Each file is looked up once per job: a lookup reads the folder.
    const QString key = folder + QLatin1Char('/') + name.toLower();
    auto found = xJob->files.constFind(key);
    if (found == xJob->files.cend())
        found = xJob->files.insert(key, kelmirad::FileLookup::find(folder, name));
    return *found;
}

// Inserts a file at the cursor. It is opened once per job and shared by the letters that use it,
// under its original path even if a converted copy was opened. If opening throws, nothing is
// entered.
void TclsPrintEngine::InsertFile(const QString &path)
{
    Job &job = *xJob;
    auto opened = job.inserted.find(path);
    if (opened == job.inserted.end())
        opened = job.inserted.insert(path, std::shared_ptr<DocxDocument>(DocxDocument::open(DocumentToInsert(path))));
    xCursor->insertDocument(**opened);
}

// Files ending in doc or rtf have to become docx first; others are passed on as they are. The
// conversion runs outside the batch and is waited for, since the letter being filled needs the
// result now.
QString TclsPrintEngine::DocumentToInsert(const QString &path)
{
    Job &job = *xJob;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("doc") && suffix != QLatin1String("rtf"))
        return path;
    auto converted = job.converted.constFind(path);
    if (converted == job.converted.cend()) {
        kelmirad::DocumentConverter *converter = kelmirad::documentSession().converter();
        if (!converter)
            throw DocxError(QStringLiteral("Die Datei \"%1\" kann ohne LibreOffice nicht eingefügt werden.").arg(path));
        // The number grows with each successful conversion, so the copies do not overwrite one
        // another: eingefuegt1.docx, eingefuegt2.docx. After a failure the number is used again.
        const QString target = job.scratch.filePath(QStringLiteral("eingefuegt%1.docx").arg(job.converted.size() + 1));
        const ConversionResult result = converter->convert(path, target);
        if (!result.ok)
            throw DocxError(result.error);
        converted = job.converted.insert(path, target);
    }
    return *converted;
}

// Copies the fields of the current record into a cache of its own with one row, so that the values
// remain when the source moves on.
std::unique_ptr<TDBCache> TclsPrintEngine::Job::Snapshot(const TDBCache &source)
{
    QStringList names;
    QVariantList values;
    for (const QVariant &name : source.Fields().data) {
        names << name.toString();
        values << source.FieldValue(name.toString());
    }
    auto copy = std::make_unique<TDBCache>(names, QString(), 1);
    copy->Write(values);
    copy->GetFirst();
    return copy;
}

// Reads once per job which sections and field names a template has. The reference points into the
// job's own table and must not outlive the job.
const TclsPrintEngine::Job::Inventory &TclsPrintEngine::Job::InventoryOf(int vorlagenr)
{
    auto found = inventories.constFind(vorlagenr);
    if (found != inventories.cend())
        return *found;
    Inventory inventory;
    try {
        QSqlQuery rows = VorlageFeld->Query().database().exec(
            QStringLiteral("SELECT AbschnittNr, FeldName FROM VorlageFeld WHERE Vorlagenr=?"), {vorlagenr});
        while (rows.next()) {
            const int section = rows.value(0).toInt();
            inventory.sections.insert(section);
            // Section 2 with the field " Name " becomes "2|name". IsUsed builds the same key, so
            // both have to change together.
            inventory.names.insert(QString::number(section) + QLatin1Char('|') + rows.value(1).toString().trimmed().toLower());
        }
    } catch (const kelmirad::DatabaseError &) {
        // Without its inventory a template gets no placeholder filled, as with an empty one.
    }
    // An inventory left empty by a failed read is entered too, so the statement is not repeated
    // for each letter.
    return *inventories.insert(vorlagenr, inventory);
}

const TclsPrintEngine::Job::Attachment &TclsPrintEngine::Job::AttachmentOf(int vorlagenr)
{
    auto found = attachments.constFind(vorlagenr);
    if (found != attachments.cend())
        return *found;
    Attachment attachment;
    QString name;
    QString folder;
    // Without a valid template number the default attachment is kept and remembered.
    if (vorlagenr > 0 && cVorlage)
        cVorlage->GetVorlagenDokument(vorlagenr, name, folder, attachment.pages, attachment.withPapers);
    return *attachments.insert(vorlagenr, attachment);
}

// The type is looked up once per template and job. If the lookup yields nothing, the text stays
// empty and the letter does not count as type B.
const QString &TclsPrintEngine::Job::BriefTypOf(int vorlagenr)
{
    auto found = briefTypes.constFind(vorlagenr);
    if (found == briefTypes.cend()) {
        QString typ;
        cVorlage->GetBriefTyp(vorlagenr, typ);
        found = briefTypes.insert(vorlagenr, typ);
    }
    return *found;
}

bool TclsPrintEngine::Job::HasSection(int vorlagenr, int section)
{
    return InventoryOf(vorlagenr).sections.contains(section);
}

// Case does not matter, but the name has to come without surrounding blanks: the stored names are
// trimmed, this one is not.
bool TclsPrintEngine::Job::IsUsed(int vorlagenr, int section, const QString &name)
{
    return InventoryOf(vorlagenr).names.contains(QString::number(section) + QLatin1Char('|') + name.toLower());
}
