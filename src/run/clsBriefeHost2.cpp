#include "clsBriefeHost2.h"

#include "Clock.h"
#include "DateTimeText.h"
#include "uBusyState.h"
#include "DokumentTools.h"
#include "FileLookup.h"
#include "Interaction.h"
#include "UtilityErrors.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBeraterChange.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEmpfaenger.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsKunde.h"
#include "clsModule.h"
#include "clsPerfMon.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "dtaHost.h"
#include "tools.h"
#include "uAddressOptimizeData.h"
#include "uHostRowRemoval.h"
#include "uRunCheckpoint.h"
#include "uUtiString.h"

#include <exception>
#include <optional>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;
using kelmirad::TAddressOptimizerMethod;

TclsBriefeHost2 *cBriefeHost2 = nullptr;

const QString TclsBriefeHost2::TimerRows = QStringLiteral("HostzeilenLesen");
const QString TclsBriefeHost2::TimerCommits = QStringLiteral("BriefeSpeichern");

namespace {

constexpr int UnitBriefeHost = 1;
const QString FailText = QStringLiteral("@FAIL@");
const QString ChangedBy = QStringLiteral("OSPlus");
const QString Anonymised = QStringLiteral("DATENSCHUTZ! Gesperrte Person wurde anonymisiert. Personennummer: ");
const QString CRLF = QStringLiteral("\r\n");

const char *const Prefixes[] = {"EMPF", "SB", "KD", "KD_SB"};

QString prefixOf(TOEPlausiMode kind)
{
    return QLatin1String(Prefixes[kind]);
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

bool isMarker(const QString &trimmedValue)
{
    return trimmedValue == TDataModuleHost::MarkerValue;
}

// A host value without the blanks the host pads its fields with: what letter building stores.
QString withoutPadding(const QString &value)
{
    qsizetype end = value.size();
    while (end > 0 && value.at(end - 1).isSpace())
        --end;
    return value.left(end);
}

bool hasSachbearbeiter()
{
    return QVModule && QVModule->HasSachbearbeiter();
}

bool hasSteuerberater()
{
    return QVModule && QVModule->HasSteuerberater();
}

// A name that could lead out of the template folder never becomes a template.
bool escapesTemplateFolder(const QString &name)
{
    return kelmirad::FileLookup::leadsOutOfFolder(name);
}

// The letter date of a host row: a date as the database delivers it, or a text in the form the
// program's databases write dates (ISO 8601) or in the host's form (d.m.yyyy with an optional
// time). Invalid when it is neither.
QDateTime parseLetterDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (date.isValid())
        return date;
    try {
        return kelmirad::DateTimeText::parse(text, QLatin1Char('.'));
    } catch (const kelmirad::ConversionError &) {
        return QDateTime();
    }
}

// The person number as the host gives it, 0 when there is none; false for a text that is no
// number.
bool readPersonNumber(const QString &text, qint64 &value)
{
    const QString number = text.trimmed();
    value = 0;
    if (number.isEmpty())
        return true;
    bool ok = false;
    value = number.toLongLong(&ok);
    return ok;
}

TOERec defaultUnit(TOEPlausiMode kind)
{
    TOERec unit;
    unit.gst = TBerater::DefaultGST;
    unit.sc = 99;
    unit.bp = kind == mOESB || kind == mOEKDSB ? 98 : 99;
    unit.beraternr = TBerater::CalcBeraterNr(unit.gst, unit.sc, unit.bp);
    return unit;
}

// Whether a missing unit of the kind stops the run in report mode.
bool missingUnitMatters(TOEPlausiMode kind)
{
    switch (kind) {
    case mOEEmpf: return true;
    case mOESB: return hasSachbearbeiter();
    case mOEKD: return hasSteuerberater() || (SBIni && SBIni->xBaseSettings.xPrintBeraterlisteKD->ReadBoole());
    case mOEKDSB: return SBIni && SBIni->xSBModulSettings.xSBListenKD->ReadBoole();
    }
    return false;
}

TOEMissing missingMode()
{
    return SBIni && SBIni->xBaseSettings.xMissingAdv->ReadNum() == 0 ? mOEReport : mOERedirect;
}

TBerater &clerks()
{
    return Sachbearbeiter ? *Sachbearbeiter : *cBerater;
}

} // namespace

// Where the values of a host row stand in the working query; -1 for a column the table lacks.
struct TclsBriefeHost2::Columns {
    Columns()
    {
        zeile.fill(-1);
        sortierung.fill(-1);
        unterlage.fill(-1);
    }

    int briefName = -1;
    int briefDatum = -1;
    int zusatzInfo = -1;
    int zusatzWert = -1;
    int empfPersNr = -1;
    int empfPersonenNr = -1;
    int empfAdressId = -1;
    int anrede = -1;
    int titel = -1;
    int vorname = -1;
    int name = -1;
    int namenserw = -1;
    std::array<int, 6> zeile;       // ANSCHRIFT_ZEILE_2 to _7
    int briefanrede1 = -1;
    int briefanrede2 = -1;
    int verbundNr = -1;
    std::array<int, 3> sortierung;
    int kundePersNr = -1;
    int kundeAnrede = -1;
    int kundeTitel = -1;
    int kundeVorname = -1;
    int kundeName = -1;
    int kundeNamenser = -1;
    int kundePersonenNr = -1;
    std::array<int, 19> unterlage;  // UNTERLAGE_01 to _19
    // The row's identity in its table and its content, for removing the rows read.
    int identity = -1;
    int content = -1;
    // The text columns whose values are stored, with the most characters a value may have (the
    // narrower of the host column and the column it is stored in), and whether the value is
    // stored trimmed or only without its padding.
    struct Width {
        int column;
        int width;
        bool trimmed;
    };
    std::vector<Width> widths;
    // The names letter building gives the columns it reads, by position, for its messages.
    QHash<int, QString> names;
};

// Letters are stored in batches: one commit per letter would cost more than building it. Within
// the batch each letter is a unit of its own, begun before its recipient is written and finished
// when the letter with all its customers and papers is complete; a letter that fails is taken
// back alone, and the letters before it stay. The batch holds the rows its letters append and
// sends them together: a letter's unit reaches the database only when the letter sends a
// statement of its own (a changed person, a new template), and is otherwise dropped from memory
// when the letter fails.
constexpr int LettersPerCommit = 100;

class TclsBriefeHost2::LetterUnit {
public:
    explicit LetterUnit(TclsBriefeHost2 &owner) : xOwner(owner) { xOwner.xLetterUnit = this; }
    ~LetterUnit()
    {
        xOwner.xLetterUnit = nullptr;
        if (!xSavepoint)
            return;
        xSavepoint.reset();
        xOwner.ForgetUnsavedRows();
    }
    LetterUnit(const LetterUnit &) = delete;
    LetterUnit &operator=(const LetterUnit &) = delete;

    void Begin(kelmirad::Database &db)
    {
        if (xSavepoint)
            return;
        xOwner.BeginBatch(db);
        xOwner.PreloadPersons();
        xSavepoint.emplace(db, xOwner.xReplaying ? kelmirad::Savepoint::Start::Now : kelmirad::Savepoint::Start::WhenNeeded);
    }
    // Throws DatabaseError when the database refuses; then nothing of the letter stays.
    void Commit()
    {
        if (xSavepoint)
            xSavepoint->commit();
        xSavepoint.reset();
        xOwner.xNewLettersInBatch += xNewLetters;
        ++xOwner.xLettersInBatch;
    }

    int xNewLetters = 0;

private:
    TclsBriefeHost2 &xOwner;
    std::optional<kelmirad::Savepoint> xSavepoint;
};

TclsBriefeHost2::TclsBriefeHost2(TDataModuleHost &host)
    : xHost(host),
      xColumns(std::make_unique<Columns>()),
      xOptimizer(kelmirad::TAddressOptimizer::Create()),
      xOptimizeParam(kelmirad::TAddressOptimizeParam::Create())
{
}

TclsBriefeHost2::~TclsBriefeHost2()
{
    if (cBriefeHost2 == this)
        cBriefeHost2 = nullptr;
}

int TclsBriefeHost2::Fail(int number, const QString &text, int severity) const
{
    // In the handler of a report the collector raised, that report has been made and goes on
    // instead of a second one that would only wrap it.
    if (std::current_exception()) {
        try {
            throw;
        } catch (const kelmirad::ProgramError &) {
            throw;
        } catch (...) {
        }
    }
    if (cError)
        cError->AddLogLineStd(severity, UnitBriefeHost, number, text, true);
    return -1;
}

void TclsBriefeHost2::LogLine(int severity, const QString &text) const
{
    if (cAktionLog)
        cAktionLog->AddLogLine(severity, text);
}

QVariant TclsBriefeHost2::Value(int column) const
{
    return column < 0 ? QVariant() : xHost.QueryTemp.value(column);
}

QString TclsBriefeHost2::Text(int column) const
{
    return column < 0 ? QString() : withoutPadding(xHost.QueryTemp.value(column).toString());
}

int TclsBriefeHost2::RowNumber() const
{
    return xHost.QueryTemp.recNo() + 1;
}

void TclsBriefeHost2::ShowProgress() const
{
    if (xProgressBar)
        xProgressBar->setValue(qMin(RowNumber(), xHost.QueryTemp.recordCount()));
}

bool TclsBriefeHost2::ResolveColumns(TModeDruck kind)
{
    const TCentralVar &cv = CentralVar();
    const QString table = xHost.CheckedTable(kind == mEinzeldruck ? cv.TableNameEinzel : cv.TableNameSammel);
    xTable = table;
    const QString p = cv.KundePrefix;
    QStringList required = {QStringLiteral("BRIEF_NAME"),       QStringLiteral("BRIEF_DATUM"),       QStringLiteral("EMPF_PERS_NR"),
                            QStringLiteral("EMPF_PERSONEN_NR"), QStringLiteral("EMPF_ADRESS_ID"),    QStringLiteral("ANREDE"),
                            QStringLiteral("TITEL"),            QStringLiteral("EMPF_VORNAME"),      QStringLiteral("NAME"),
                            QStringLiteral("EMPF_NAMENSERW")};
    for (int line = 2; line <= 7; ++line)
        required << QStringLiteral("ANSCHRIFT_ZEILE_%1").arg(line);
    required << QStringLiteral("BRIEFANREDE_1") << QStringLiteral("BRIEFANREDE_2");
    for (const char *column : {"KUNDE_PERS_NR", "KUNDE_ANREDE", "KUNDE_TITEL", "KUNDE_VORNAME", "KUNDE_NAME", "KUNDE_NAMENSER"})
        required << p + QLatin1String(column);
    required << QStringLiteral("EMPF_GST") << QStringLiteral("EMPF_SC") << QStringLiteral("EMPF_BP");
    if (hasSachbearbeiter())
        required << QStringLiteral("SB_GST") << QStringLiteral("SB_SC") << QStringLiteral("SB_BP");
    // Checked before a row is read, so that a table lacking a column gives no letter at all.
    for (const QString &column : required) {
        const QString missing = xHost.MissingColumn(table, column);
        if (!missing.isEmpty()) {
            Fail(129, missing, TSBError::sevError);
            return false;
        }
    }

    // Only the columns letter building reads: the host tables carry many more (adviser and
    // branch master data, structured addresses), and every value read costs.
    QStringList wanted = required;
    wanted << QStringLiteral("ZUSATZINFO") << QStringLiteral("ZUSATZWERT") << QStringLiteral("VERBUNDNR") << p + QStringLiteral("KUNDE_PERSONEN_NR");
    for (int i = 1; i <= 3; ++i)
        wanted << QStringLiteral("SORTIERUNG%1").arg(i);
    for (int i = 1; i <= 19; ++i)
        wanted << QStringLiteral("UNTERLAGE_%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const char *prefix : Prefixes)
        for (const char *part : {"_GST", "_SC", "_BP"})
            wanted << QLatin1String(prefix) + QLatin1String(part);
    const kelmirad::TableInfo &info = xHost.DataBaseHost.tableInfo(table);
    QStringList columns;
    for (const QString &column : wanted) {
        const int at = info.indexOf(column);
        if (at >= 0 && !columns.contains(info.columns[at].name))
            columns << info.columns[at].name;
    }
    RecordSet &q = xHost.QueryTemp;
    const RecordSet &source = kind == mEinzeldruck ? xHost.QueryEinzelbrief : xHost.QuerySammelbrief;
    const QString statement = source.commandText();
    // Each row with its identity and content as read, so that exactly the rows read are removed.
    columns.prepend(THostRowRemoval::RowColumns(xHost.DataBaseHost, table));
    q.setCommandText(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + statement.mid(statement.indexOf(QStringLiteral(" FROM "))),
                     source.parameters());
    {
        const RecordSet::ReadingScope reading(q, xProgressBar ? std::function<void()>([this] { xProgressBar->keepAlive(); })
                                                              : std::function<void()>());
        q.open();
    }

    Columns &c = *xColumns;
    c.names.clear();
    const auto at = [&q, &c](const QString &column) {
        const int index = q.fieldIndex(column);
        if (index >= 0)
            c.names.insert(index, column);
        return index;
    };
    c.briefName = at(QStringLiteral("BRIEF_NAME"));
    c.briefDatum = at(QStringLiteral("BRIEF_DATUM"));
    c.zusatzInfo = at(QStringLiteral("ZUSATZINFO"));
    c.zusatzWert = at(QStringLiteral("ZUSATZWERT"));
    c.empfPersNr = at(QStringLiteral("EMPF_PERS_NR"));
    c.empfPersonenNr = at(QStringLiteral("EMPF_PERSONEN_NR"));
    c.empfAdressId = at(QStringLiteral("EMPF_ADRESS_ID"));
    c.anrede = at(QStringLiteral("ANREDE"));
    c.titel = at(QStringLiteral("TITEL"));
    c.vorname = at(QStringLiteral("EMPF_VORNAME"));
    c.name = at(QStringLiteral("NAME"));
    c.namenserw = at(QStringLiteral("EMPF_NAMENSERW"));
    for (int i = 0; i < 6; ++i)
        c.zeile[i] = at(QStringLiteral("ANSCHRIFT_ZEILE_%1").arg(i + 2));
    c.briefanrede1 = at(QStringLiteral("BRIEFANREDE_1"));
    c.briefanrede2 = at(QStringLiteral("BRIEFANREDE_2"));
    c.verbundNr = at(QStringLiteral("VERBUNDNR"));
    for (int i = 0; i < 3; ++i)
        c.sortierung[i] = at(QStringLiteral("SORTIERUNG%1").arg(i + 1));
    c.kundePersNr = at(p + QStringLiteral("KUNDE_PERS_NR"));
    c.kundeAnrede = at(p + QStringLiteral("KUNDE_ANREDE"));
    c.kundeTitel = at(p + QStringLiteral("KUNDE_TITEL"));
    c.kundeVorname = at(p + QStringLiteral("KUNDE_VORNAME"));
    c.kundeName = at(p + QStringLiteral("KUNDE_NAME"));
    c.kundeNamenser = at(p + QStringLiteral("KUNDE_NAMENSER"));
    c.kundePersonenNr = at(p + QStringLiteral("KUNDE_PERSONEN_NR"));
    for (int i = 0; i < 19; ++i)
        c.unterlage[i] = at(QStringLiteral("UNTERLAGE_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    c.identity = q.fieldIndex(THostRowRemoval::IdentityColumn);
    c.content = q.fieldIndex(THostRowRemoval::ContentColumn);

    // SQLite keeps a value longer than its column, the server refuses it: such a value is
    // refused here, on either backend, before anything of its letter is written. What is
    // measured is what will be stored: keys and names trimmed, the other texts without the
    // blanks the host pads its fields with (a server column would cut those off, the host's or
    // the main database's, and SQLite keep them).
    const auto mainWidth = [](const char *table, const char *column) { return TDataModuleHost::MainWidth(QLatin1String(table), QLatin1String(column)); };
    const struct {
        int column;
        int width;
        bool trimmed;
    } stored[] = {
        {c.briefName, mainWidth("Vorlage", "Vorlagename"), true},
        {c.zusatzInfo, mainWidth("Dokument", "Zusatzinfo"), true},
        {c.zusatzWert, mainWidth("Dokument", "Zusatzwert"), true},
        {c.empfPersNr, mainWidth("Empfaenger", "EmpfPersnr"), true},
        {c.empfAdressId, mainWidth("Empfaenger", "EmpfAdressID"), true},
        {c.anrede, mainWidth("Empfaenger", "Anrede"), true},
        // The salutation is the first address line as well, as the host gave it.
        {c.anrede, mainWidth("Empfaenger", "Adresszeile1"), false},
        {c.titel, mainWidth("Empfaenger", "Titel"), true},
        {c.vorname, mainWidth("Empfaenger", "Vorname"), true},
        {c.name, mainWidth("Empfaenger", "Nachname"), true},
        {c.namenserw, mainWidth("Empfaenger", "Namenserw"), true},
        {c.zeile[0], mainWidth("Empfaenger", "Adresszeile2"), false},
        {c.zeile[1], mainWidth("Empfaenger", "Adresszeile3"), false},
        {c.zeile[2], mainWidth("Empfaenger", "Adresszeile4"), false},
        {c.zeile[3], mainWidth("Empfaenger", "Adresszeile5"), false},
        {c.zeile[4], mainWidth("Empfaenger", "Adresszeile6"), false},
        {c.zeile[5], mainWidth("Empfaenger", "Adresszeile7"), false},
        {c.briefanrede1, mainWidth("Empfaenger", "Briefanrede1Original"), false},
        {c.briefanrede2, mainWidth("Empfaenger", "Briefanrede2Original"), false},
        {c.verbundNr, mainWidth("Empfaenger", "VerbundNr"), false},
        {c.sortierung[0], mainWidth("Empfaenger", "Sortierung1"), false},
        {c.sortierung[1], mainWidth("Empfaenger", "Sortierung2"), false},
        {c.sortierung[2], mainWidth("Empfaenger", "Sortierung3"), false},
        {c.kundePersNr, mainWidth("Kunde", "KundePersnr"), true},
        {c.kundeAnrede, mainWidth("Kunde", "Anrede"), false},
        {c.kundeTitel, mainWidth("Kunde", "Titel"), false},
        {c.kundeVorname, mainWidth("Kunde", "Vorname"), false},
        {c.kundeName, mainWidth("Kunde", "Nachname"), false},
        {c.kundeNamenser, mainWidth("Kunde", "Namenserw"), false},
        {c.kundePersonenNr, mainWidth("Kunde", "KundePersonennr"), false},
    };
    c.widths.clear();
    for (const auto &entry : stored) {
        if (entry.column < 0)
            continue;
        const int hostAt = info.indexOf(q.fieldName(entry.column));
        const int hostWidth = hostAt < 0 ? 0 : info.columns[hostAt].length;
        const int width = hostWidth > 0 && entry.width > 0 ? qMin(hostWidth, entry.width) : qMax(hostWidth, entry.width);
        if (width > 0)
            c.widths.push_back({entry.column, width, entry.trimmed});
    }
    return true;
}

int TclsBriefeHost2::BadValue(int number, int column, const QString &problem) const
{
    const QString name = xColumns->names.value(column, xHost.QueryTemp.fieldName(column));
    return Fail(number, TDataModuleHost::BadValueText(xTable, RowNumber(), name, Value(column), problem), TSBError::sevError);
}

bool TclsBriefeHost2::CheckRow() const
{
    const Columns &c = *xColumns;
    // Every bad value of the row is named, so that one correction of the delivery mends them all.
    bool good = true;
    QSet<int> tooLong;
    for (const Columns::Width &w : c.widths) {
        if ((w.trimmed ? Trimmed(w.column) : Text(w.column)).size() > w.width && !tooLong.contains(w.column)) {
            tooLong.insert(w.column);
            BadValue(146, w.column, QStringLiteral("Der Wert ist länger als die erlaubten %1 Zeichen.").arg(w.width));
            good = false;
        }
    }
    // The keys of the letter, its recipient and its customer; the host's marker stands for a
    // customer who is the recipient, an empty key for nobody.
    for (const int column : {c.briefName, c.empfPersNr, c.empfAdressId, c.kundePersNr}) {
        if (Trimmed(column).isEmpty()) {
            BadValue(146, column, QStringLiteral("Der Wert fehlt."));
            good = false;
        }
    }
    qint64 personennummer = 0;
    if (!readPersonNumber(Text(c.empfPersonenNr), personennummer)) {
        BadValue(146, c.empfPersonenNr, QStringLiteral("Der Wert ist keine gültige Personennummer."));
        good = false;
    }
    return good;
}

int TclsBriefeHost2::PlausiZeilen(TModeDruck kind)
{
    RecordSet &q = xHost.QueryTemp;
    try {
        q.close();
        if (!ResolveColumns(kind))
            return -1;
        const Columns &c = *xColumns;
        // The rows letter building reads, in its order, so that the row numbers are the same.
        for (bool more = q.first(); more; more = q.next()) {
            if (!isMarker(Trimmed(c.empfAdressId)) && !CheckRow())
                ++xCnError;
            if (xProgressBar)
                xProgressBar->keepAlive();
        }
    } catch (const std::exception &e) {
        return Fail(129, errorText(e));
    }
    return 1;
}

int TclsBriefeHost2::GetData(int aktionsnummer, TModeDruck kind)
{
    xAktionsnummer = aktionsnummer;
    xRowsRead.clear();
    const QString timer = kind == mEinzeldruck ? QStringLiteral("DatentransferEinzel") : QStringLiteral("DatentransferSammel");
    kelmirad::dokument::PerfScope transfer(timer);
    RecordSet &q = xHost.QueryTemp;
    // A paper row the dictionary left out would be missing from its letter.
    if (!xHost.BadBriefeUnterlagen().isEmpty()) {
        for (const QString &bad : xHost.BadBriefeUnterlagen())
            Fail(146, bad, TSBError::sevError);
        return -1;
    }
    try {
        const kelmirad::dokument::PerfScope reading(TimerRows);
        q.close();
        if (!ResolveColumns(kind))
            return -1;
    } catch (const std::exception &e) {
        return Fail(129, errorText(e));
    }

    const int rows = q.recordCount();
    if (PerfMon)
        PerfMon->SetTeiler(timer, rows);
    if (xProgressBar) {
        xProgressBar->setMaximum(rows);
        xProgressBar->setValue(0);
    }
    q.first();

    xKind = kind;
    xLettersBuilt = 0;
    int result = 0;
    try {
        // "Abbrechen" stops between letters; the letters before it stay whole.
        while (!BusyState().abortRequested() && (result = GetBrief(kind)) == 1) {
        }
    } catch (...) {
        // The letters finished before the failure stay.
        CommitBatch();
        throw;
    }
    if (CommitBatch() != 1)
        result = -1;

    // The rest of the run reads branches and advisers as they are stored now.
    if (cGST) {
        cGST->Requery();
        cGST->GetGSTCache().FillCache();
    }
    if (cBerater) {
        cBerater->Requery();
        cBerater->GetBeraterCache().FillCache();
    }
    if (result < 0)
        return -1;
    NoteRowsRead();
    return xLettersBuilt;
}

void TclsBriefeHost2::NoteRowsRead()
{
    RecordSet &q = xHost.QueryTemp;
    const Columns &c = *xColumns;
    QStringList noLetter;
    for (bool more = q.first(); more; more = q.next()) {
        xRowsRead.append({xTable, q.value(c.identity).toString(), THostRowRemoval::Digest(q.value(c.content))});
        if (!isMarker(Trimmed(c.empfAdressId)))
            continue;
        QStringList name;
        for (const int column : {c.anrede, c.titel, c.vorname, c.name, c.namenserw})
            if (!Trimmed(column).isEmpty())
                name << Trimmed(column);
        const QString person = QStringLiteral("PersNr. ") + Trimmed(c.empfPersNr);
        noLetter << QStringLiteral("Zeile %1: %2").arg(RowNumber()).arg(name.isEmpty() ? person : name.join(QLatin1Char(' ')) + QStringLiteral(", ") + person);
    }
    if (noLetter.isEmpty() || !cAktionLog)
        return;
    // Such rows go with the run's rows; a clerk who misses a letter finds them named here. The
    // lines are stored together.
    cAktionLog->SetHoldLines(true);
    LogLine(TSBError::sevInfo, QStringLiteral("In der Tabelle \"%1\" %2 %3 keinen Brief, da EMPF_ADRESS_ID den Wert \"%4\" trägt:")
                                   .arg(xTable, noLetter.size() == 1 ? QStringLiteral("ergibt") : QStringLiteral("ergeben"),
                                        kelmirad::TUtiString::Counted(int(noLetter.size()), QStringLiteral("Zeile"), QStringLiteral("Zeilen")),
                                        TDataModuleHost::MarkerValue));
    for (const QString &line : noLetter)
        LogLine(TSBError::sevInfo, line);
    cAktionLog->SetHoldLines(false);
}

int TclsBriefeHost2::GetBrief(TModeDruck kind)
{
    if (xHost.QueryTemp.eof())
        return 0;
    int result = 1;
    QString refusal;
    {
        LetterUnit unit(*this);
        result = BuildBrief(kind);
        if (result == 1) {
            try {
                unit.Commit();
            } catch (const DatabaseError &e) {
                result = -1;
                refusal = e.message();
            }
        }
    }
    if (result != 1) {
        // A row the batch held was refused on its way, this letter's or an earlier one's: the
        // batch is built again up to this letter.
        if (HeldRowsRefused()) {
            xLettersBuilt -= xLettersInBatch;
            return ReplayBatch(xLettersInBatch + 1);
        }
        return refusal.isEmpty() ? result : Fail(130, refusal);
    }
    ++xLettersBuilt;
    RunCheckpoint::Reach(RunCheckpoint::LetterBuilt);
    return xLettersInBatch < LettersPerCommit ? 1 : CommitBatch();
}

bool TclsBriefeHost2::ContinuesLetter() const
{
    const Columns &c = *xColumns;
    const QString adressID = Trimmed(c.empfAdressId);
    // Rows of the same address under the next template or for another person are another letter.
    return !isMarker(adressID) && adressID == xLastEmpfAdressID && Trimmed(c.empfPersNr) == xLastEmpfPersNr
           && Trimmed(c.briefName).compare(xLastBriefName, Qt::CaseInsensitive) == 0;
}

int TclsBriefeHost2::BuildBrief(TModeDruck kind)
{
    RecordSet &q = xHost.QueryTemp;
    const Columns &c = *xColumns;
    bool typB = false;
    int kundeLnr = 0;
    QString mahnstufe;
    xPapersTaken.clear();
    // GetHeader has reported why it failed.
    const int dokumentID = GetHeader(kind, typB, kundeLnr, mahnstufe);
    if (dokumentID < 0)
        return -1;
    if (dokumentID == 0)
        return 1;

    if (kundeLnr > 0) {
        if (GetKundeUnterlagen(dokumentID, kundeLnr, mahnstufe) != 1)
            return -1;
    } else {
        cDokumentKunde->NewDok();
        if (GetPos(dokumentID, typB, mahnstufe) < 0)
            return Fail(131, QStringLiteral("Fehler in Hosttabelle bei Zeile ") + QString::number(RowNumber()));
    }
    q.next();
    ShowProgress();
    if (kind == mEinzeldruck)
        return 1;

    try {
        while (!q.eof() && ContinuesLetter()) {
            if (!CheckRow())
                return -1;
            const int lnr = CustomerLine(dokumentID, Text(c.kundePersNr));
            if (lnr > 0) {
                if (GetKundeUnterlagen(dokumentID, lnr, mahnstufe) != 1)
                    return -1;
            } else if (GetPos(dokumentID, typB, mahnstufe) < 0) {
                return -1;
            }
            q.next();
            ShowProgress();
        }
        ShowProgress();
        if (!q.eof() && isMarker(Trimmed(c.empfAdressId)))
            q.next();
    } catch (const std::exception &e) {
        return Fail(133, errorText(e));
    }
    return 1;
}

int TclsBriefeHost2::GetHeader(TModeDruck kind, bool &typB, int &kundeLnr, QString &mahnstufe)
{
    RecordSet &q = xHost.QueryTemp;
    const Columns &c = *xColumns;
    typB = false;
    kundeLnr = 0;
    mahnstufe.clear();
    xLetterIsNew = false;
    xNewLetterLines.clear();
    xNewLetterPapers.clear();

    while (!q.eof() && isMarker(Trimmed(c.empfAdressId))) {
        q.next();
        ShowProgress();
    }
    if (q.eof())
        return 0;
    // Everything the letter writes, the template included, belongs to its unit of work: a
    // statement that fails takes back this letter alone.
    if (xLetterUnit)
        xLetterUnit->Begin(cDokument->Query().database());
    if (!CheckRow())
        return -1;

    xLastEmpfAdressID = Trimmed(c.empfAdressId);
    xLastEmpfPersNr = Trimmed(c.empfPersNr);
    xLastBriefName = Trimmed(c.briefName);

    bool grouped = false;
    const int vorlagenr = Template(typB, mahnstufe, grouped);
    if (vorlagenr < 0)
        return -1;

    const TOEMissing mode = missingMode();
    int missing = 0;
    GetOEs(mOEEmpf, mode, missing);
    if (hasSachbearbeiter())
        GetOEs(mOESB, mode, missing);
    if (kind == mSammeldruck && hasSteuerberater())
        GetOEs(mOEKD, mode, missing);
    if (missing > 0)
        return Fail(139, QStringLiteral("Es fehlen noch Berater. Bitte vorhergehende Meldungen beachten."), TSBError::sevError);

    if (cGST->GetGSTName(xOE[mOEEmpf].gst) == FailText)
        return Fail(140, QString::number(xOE[mOEEmpf].gst));
    xBeraternr = xOE[mOEEmpf].beraternr;
    const int beraternrAlt = xOEAlt[mOEEmpf].beraternr;
    if (cBerater->GetBeratername(xBeraternr, false) == FailText)
        return Fail(141, QString::number(xBeraternr));

    xSachbearbeiternr = -1;
    int sachbearbeiternrAlt = -1;
    if (hasSachbearbeiter()) {
        try {
            xSachbearbeiternr = xOE[mOESB].beraternr;
            sachbearbeiternrAlt = xOEAlt[mOESB].beraternr;
            if (xSachbearbeiternr == -1) {
                kelmirad::interaction().error(QStringLiteral("Es sind Datensätze ohne SB-Nummer vorhanden."));
                const int column = UnitColumn(prefixOf(mOESB));
                return column >= 0 ? BadValue(128, column, QStringLiteral("Fehlende OE (SB)")) : -1;
            }
            if (clerks().GetBeratername(xSachbearbeiternr, false) == FailText)
                return Fail(143, QString::number(xSachbearbeiternr));
        } catch (const std::exception &e) {
            return Fail(144, errorText(e));
        }
    }

    if (Recipient() != 1)
        return -1;

    TDokumentrec rec;
    rec.aktionsnummer = xAktionsnummer;
    rec.vorlagenr = vorlagenr;
    rec.beraternr = xBeraternr;
    rec.sachbearbeiternr = xSachbearbeiternr;
    rec.beraternralt = beraternrAlt;
    rec.sachbearbeiternralt = sachbearbeiternrAlt;
    rec.einzelsammel = kind == mEinzeldruck ? QStringLiteral("E") : QStringLiteral("S");
    rec.empf_persnr = Text(c.empfPersNr);
    rec.empf_adressid = Text(c.empfAdressId);
    rec.dokumentpfad = cBerater->GetBeraterFolder(xBeraternr).trimmed();
    if (rec.dokumentpfad.isEmpty() || rec.dokumentpfad == FailText)
        rec.dokumentpfad = cAktion ? cAktion->Folder() : QString();
    rec.briefdatum = LetterDate(true);
    rec.zusatzinfo = Text(c.zusatzInfo);
    rec.zusatzwert = Text(c.zusatzWert);

    int dokumentID = -1;
    if (grouped) {
        dokumentID = cDokument->FindDokumentID(xAktionsnummer, rec.empf_persnr, vorlagenr, rec.empf_adressid);
        if (dokumentID > 0) {
            const int lnr = cDokumentKunde->GetDokumentKundeID(dokumentID, Text(c.kundePersNr));
            if (lnr > 0)
                kundeLnr = lnr;
            else if (kind == mEinzeldruck)
                dokumentID = -1;
        }
    }
    if (dokumentID <= 0) {
        // Within a batch the table stays locked for numbering: its highest number is read once.
        if (xBatch && !xNextDokumentID) {
            const int next = cDokument->GetNextDokId();
            if (next < 0)
                return Fail(148, QString());
            xNextDokumentID = next;
        }
        dokumentID = xBatch ? cDokument->AddDokument(rec, *xNextDokumentID) : cDokument->AddDokument(rec);
        if (dokumentID < 0)
            return Fail(148, QString());
        if (xBatch)
            xNextDokumentID = dokumentID + 1;
        xLetterIsNew = true;
        if (xLetterUnit)
            ++xLetterUnit->xNewLetters;
        else
            ++CentralVar().CnDocToCreate;
    }
    return dokumentID;
}

int TclsBriefeHost2::Template(bool &typB, QString &mahnstufe, bool &grouped)
{
    const QString name = Trimmed(xColumns->briefName);
    if (escapesTemplateFolder(name))
        return Fail(134, InvalidTemplateNameText(name), TSBError::sevError);
    if (const auto known = xTemplates.constFind(name); xBatch && known != xTemplates.constEnd()) {
        typB = known->typB;
        mahnstufe = known->mahnstufe;
        grouped = known->grouped;
        return known->vorlagenr;
    }
    try {
        int vorlagenr = cVorlage->PutVorlage(name);
        if (vorlagenr < 0)
            return Fail(134, name);
        cVorlage->GetMahnstufe(vorlagenr, mahnstufe);
        mahnstufe = mahnstufe.trimmed();
        QString group;
        cVorlage->GetGroupIdent(vorlagenr, group);
        group = group.trimmed();
        // The group names the template whose letters collect the rows; a group without such a
        // template is no group.
        if (!group.isEmpty()) {
            const int groupNr = cVorlage->GetVorlagenr(UpperKeepLetters(group));
            if (groupNr >= 0)
                vorlagenr = groupNr;
            else
                group.clear();
        }
        grouped = !group.isEmpty();
        QString typ;
        cVorlage->GetBriefTyp(vorlagenr, typ);
        typB = typ == QLatin1String("B");
        if (xBatch && typ != FailText)
            xTemplates.insert(name, {vorlagenr, typB, mahnstufe, grouped});
        return vorlagenr;
    } catch (const std::exception &e) {
        return Fail(135, errorText(e));
    }
}

int TclsBriefeHost2::Recipient()
{
    const Columns &c = *xColumns;
    TEmpfaengerFullRec rec;
    TclsEmpfaenger::InitEmpfaenger(rec);
    const QString persnr = Text(c.empfPersNr);
    const QString adressID = Text(c.empfAdressId);
    std::optional<TEmpfaengerFullRec> stored;
    if (cEmpfaenger->GetEmpfaenger(persnr, adressID, rec) == 1)
        stored = rec;
    rec.Persnr = persnr;
    rec.AdressID = adressID;
    rec.Anrede = Trimmed(c.anrede);
    rec.Titel = Trimmed(c.titel);
    rec.Vorname = Trimmed(c.vorname);
    rec.Nachname = Trimmed(c.name);
    rec.Namenserw = Trimmed(c.namenserw);
    readPersonNumber(Text(c.empfPersonenNr), rec.Personennummer);

    // Line 1 is the salutation line, lines 2 to 7 the address lines.
    std::array<QString, 7> host;
    host[0] = Text(c.anrede);
    for (int i = 0; i < 6; ++i)
        host[i + 1] = Text(c.zeile[i]);
    QString *const lines[] = {&rec.Adresszeile1, &rec.Adresszeile2, &rec.Adresszeile3, &rec.Adresszeile4,
                              &rec.Adresszeile5, &rec.Adresszeile6, &rec.Adresszeile7};
    bool changed = false;
    bool linesEmpty = true;
    for (int i = 0; i < 7; ++i) {
        // Lines stored with the host's padding are the same lines.
        changed = changed || withoutPadding(*lines[i]).compare(host[i], Qt::CaseInsensitive) != 0;
        if (i > 0)
            linesEmpty = linesEmpty && host[i].trimmed().isEmpty();
        *lines[i] = host[i];
    }

    const kelmirad::IAddressOptimizeDataPtr data = kelmirad::TAddressOptimizeData::Create();
    data->SetAdresszeile2(host[1]);
    data->SetAdresszeile3(host[2]);
    data->SetAdresszeile4(host[3]);
    data->SetAdresszeile5(host[4]);
    data->SetAdresszeile6(host[5]);
    data->SetAdresszeile7(host[6]);
    data->SetTitel(rec.Titel);
    data->SetVorname(rec.Vorname);
    data->SetNachname(rec.Nachname);
    data->SetNamenserweiterung(rec.Namenserw);
    const bool firma = rec.Anrede.compare(QLatin1String("Firma"), Qt::CaseInsensitive) == 0;
    xOptimizeParam->SetTextNachNamenserweiterung(firma && SBIni ? SBIni->xBaseSettings.xVariable2->ReadAlpha().trimmed() : QString());

    const QDateTime now = kelmirad::programClock().now();
    if (linesEmpty) {
        LogLine(TSBError::sevWarning, QStringLiteral("----- WARNUNG ----- WARNUNG ----- WARNUNG -----       PersNr.: ")
                                          + QString::number(rec.Personennummer) + QStringLiteral("  -  Name: ") + rec.Vorname
                                          + QLatin1Char(' ') + rec.Nachname + QLatin1Char(' ') + rec.Namenserw
                                          + QStringLiteral(" - Adresse fehlt"));
        rec.Adresse = ((rec.Vorname + QLatin1Char(' ') + rec.Nachname).trimmed() + CRLF + rec.Namenserw).trimmed() + CRLF + CRLF
                      + QStringLiteral("--- Empfängeradresse fehlt ---");
    } else if (changed) {
        // An address the host left as it was keeps the block as it may have been edited by hand.
        xOptimizeParam->SetOptimizerMethod(TAddressOptimizerMethod::aom_UseFixedAnschrift);
        rec.Adresse = xOptimizer->CreateOptimizedAddressBlock(data, xOptimizeParam);
        rec.DoUseAdresseOriginal = false;
        rec.AdresseChangeAm = now;
        rec.AdresseChangeVon = ChangedBy;
    }
    xOptimizeParam->SetOptimizerMethod(TAddressOptimizerMethod::aom_UseAdresszeilenNoneOptimized);
    rec.AdresseOriginal = xOptimizer->CreateOptimizedAddressBlock(data, xOptimizeParam);

    const QString anrede1 = Text(c.briefanrede1);
    const QString anrede2 = Text(c.briefanrede2);
    bool salutationTaken = false;
    if (withoutPadding(rec.BriefAnrede1Original).compare(anrede1, Qt::CaseInsensitive) != 0) {
        rec.BriefAnrede1 = anrede1;
        salutationTaken = true;
    }
    if (withoutPadding(rec.BriefAnrede2Original).compare(anrede2, Qt::CaseInsensitive) != 0) {
        rec.BriefAnrede2 = anrede2;
        salutationTaken = true;
    }
    if (salutationTaken) {
        rec.BriefanredeChangeAm = now;
        rec.BriefanredeChangeVon = ChangedBy;
    }
    rec.BriefAnrede1Original = anrede1;
    rec.BriefAnrede2Original = anrede2;

    rec.VerbundNr = Text(c.verbundNr);
    rec.Sortierung1 = Text(c.sortierung[0]);
    rec.Sortierung2 = Text(c.sortierung[1]);
    rec.Sortierung3 = Text(c.sortierung[2]);

    bool anonymisiert = false;
    if (cEmpfaenger->PutEmpfaenger(rec, true, anonymisiert, stored) != 1)
        return Fail(145, persnr);
    if (anonymisiert)
        LogLine(TSBError::sevInfo, Anonymised + QString::number(rec.Personennummer));
    return 1;
}

QDateTime TclsBriefeHost2::LetterDate(bool logReplacement) const
{
    const QVariant value = Value(xColumns->briefDatum);
    const QDateTime date = parseLetterDate(value);
    if (date.isValid() || !logReplacement)
        return date;
    const QString text = value.toString().trimmed();
    LogLine(TSBError::sevInfo, QStringLiteral("Fehlerhaftes Format im Feld Brief_Datum durch Tagesdatum ersetzt. Aktueller Wert: ") + text);
    return kelmirad::programClock().now().date().startOfDay();
}

int TclsBriefeHost2::UnitColumn(const QString &prefix)
{
    const RecordSet &q = xHost.QueryTemp;
    int first = -1;
    for (const char *suffix : {"_GST", "_SC", "_BP"}) {
        const QString name = prefix + QLatin1String(suffix);
        const int column = q.fieldIndex(name);
        if (column < 0)
            continue;
        xColumns->names.insert(column, name);
        if (first < 0)
            first = column;
        const QVariant value = q.value(column);
        bool ok = false;
        if (!value.isNull())
            value.toInt(&ok);
        if (!ok)
            return column;
    }
    return first;
}

int TclsBriefeHost2::GetOEsHelper(const QString &prefix, int &gst, int &sc, int &bp)
{
    const RecordSet &q = xHost.QueryTemp;
    int *const parts[] = {&gst, &sc, &bp};
    const char *const suffixes[] = {"_GST", "_SC", "_BP"};
    bool complete = true;
    for (int i = 0; i < 3; ++i) {
        const int column = q.fieldIndex(prefix + QLatin1String(suffixes[i]));
        const QVariant value = column < 0 ? QVariant() : q.value(column);
        // A text that is no number is no unit either.
        bool ok = false;
        *parts[i] = value.isNull() ? -1 : value.toInt(&ok);
        if (!ok)
            *parts[i] = -1;
        complete = complete && column >= 0 && *parts[i] != -1;
    }
    if (!complete)
        gst = sc = bp = -1;
    return 1;
}

int TclsBriefeHost2::GetOEs(TOEPlausiMode kind, TOEMissing mode, int &missing)
{
    xOE[kind] = TOERec();
    xOEAlt[kind] = TOERec();
    if (kind == mOESB && !hasSachbearbeiter())
        return 1;

    const QString prefix = prefixOf(kind);
    TOERec host;
    GetOEsHelper(prefix, host.gst, host.sc, host.bp);
    host.beraternr = TBerater::CalcBeraterNr(host.gst, host.sc, host.bp);
    xOE[kind] = host;

    if (cBeraterChange && QVModule && QVModule->HasImport() && host.gst != -1) {
        TBeraterChangeRec pattern;
        pattern.gst = FillZero(host.gst, 3);
        pattern.sc = FillZero(host.sc, 2);
        pattern.bp = FillZero(host.bp, 2);
        TOERec routed;
        if (cBeraterChange->Match(pattern, routed.gst, routed.sc, routed.bp) == 1) {
            routed.beraternr = TBerater::CalcBeraterNr(routed.gst, routed.sc, routed.bp);
            xOE[kind] = routed;
            xOEAlt[kind] = host;
        }
    }

    const TOERec unit = xOE[kind];
    // A row without the unit (a column empty or no number) names no adviser at all: the letter's
    // adviser is then missing. A letter without clerk is refused where the clerk is read. A
    // customer without units of its own (the host checks clear them where the customer is the
    // recipient) is looked after by the letter's adviser and clerk.
    const bool given = unit.gst != -1;
    if (given && cBerater->Existberater(unit.gst, unit.sc, unit.bp))
        return 1;
    if (!given && kind != mOEEmpf)
        return 1;
    if (mode == mOEReport) {
        if (!given) {
            const int column = UnitColumn(prefix);
            if (column >= 0)
                BadValue(128, column, QStringLiteral("Fehlende OE (") + prefix + QStringLiteral(")"));
            else
                Fail(128, QStringLiteral("Fehlende OE (") + prefix + QStringLiteral("): der Tabelle \"") + xTable
                              + QStringLiteral("\" fehlen ihre Spalten."),
                     TSBError::sevError);
            ++missing;
        } else if (missingUnitMatters(kind)) {
            Fail(128, QStringLiteral("Fehlende OE (") + prefix + QStringLiteral(") ") + BuildBeraterKey(unit.gst, unit.sc, unit.bp),
                 TSBError::sevError);
            ++missing;
        }
        return 1;
    }
    if (xOEAlt[kind].beraternr == -1)
        xOEAlt[kind] = unit;
    xOE[kind] = defaultUnit(kind);
    return 1;
}

int TclsBriefeHost2::GetPos(int dokumentID, bool typB, const QString &mahnstufe)
{
    const Columns &c = *xColumns;
    const QString p = CentralVar().KundePrefix;
    const QString kundePersNr = Text(c.kundePersNr);
    const auto fieldText = [&](const QString &column) {
        return QStringLiteral("Feld: ") + column + QStringLiteral(" (") + kundePersNr + QLatin1Char(')');
    };

    try {
        TKundeFullRec rec;
        rec.Persnr = kundePersNr;
        rec.Anrede = Text(c.kundeAnrede);
        rec.Titel = Text(c.kundeTitel);
        rec.Vorname = Text(c.kundeVorname);
        rec.Nachname = Text(c.kundeName);
        rec.Namenser = Text(c.kundeNamenser);
        rec.Personennr = Text(c.kundePersonenNr);
        bool anonymisiert = false;
        if (cKunde->PutKunde(rec, anonymisiert) == -1)
            return Fail(149, kundePersNr);
        if (anonymisiert)
            LogLine(TSBError::sevInfo, Anonymised + rec.Personennr);
    } catch (const std::exception &) {
        return Fail(150, fieldText(p + QStringLiteral("KUNDE_PERS_NR")));
    }

    const TOEMissing mode = missingMode();
    int missing = 0;
    try {
        GetOEs(mOEKD, mode, missing);
    } catch (const std::exception &) {
        return Fail(153, fieldText(prefixOf(mOEKD)));
    }
    int kdBeraternr = xOE[mOEKD].beraternr;
    const int kdBeraternrAlt = xOEAlt[mOEKD].beraternr;
    // The letter's own adviser is not named again for the customer, except in letters of type B.
    if (kdBeraternr == xBeraternr && kdBeraternrAlt == -1 && !typB)
        kdBeraternr = -1;

    int kdSBNr = -1;
    int kdSBNrAlt = -1;
    if (hasSachbearbeiter()) {
        try {
            GetOEs(mOEKDSB, mode, missing);
        } catch (const std::exception &) {
            return Fail(153, fieldText(prefixOf(mOEKDSB)));
        }
        kdSBNr = xOE[mOEKDSB].beraternr;
        kdSBNrAlt = xOEAlt[mOEKDSB].beraternr;
        if (kdSBNr == xSachbearbeiternr && kdSBNrAlt == -1)
            kdSBNr = -1;
    }

    const int lnr = xLetterIsNew ? cDokumentKunde->AddKundeLine(dokumentID, int(xNewLetterLines.size()) + 1, kundePersNr, kdBeraternr,
                                                                kdBeraternrAlt, kdSBNr, kdSBNrAlt)
                                 : cDokumentKunde->AddKunde(dokumentID, kundePersNr, kdBeraternr, kdBeraternrAlt, kdSBNr, kdSBNrAlt);
    if (lnr < 0)
        return Fail(154, QString::number(dokumentID) + QLatin1Char('/') + kundePersNr);
    if (xLetterIsNew)
        xNewLetterLines.insert(TclsEntity::KeyText(kundePersNr).toCaseFolded(), lnr);
    // A customer whose papers could not be added fails the letter: it must not stay half done.
    return GetKundeUnterlagen(dokumentID, lnr, mahnstufe);
}

int TclsBriefeHost2::GetKundeUnterlagen(int dokumentID, int kundeLnr, const QString &mahnstufe)
{
    const Columns &c = *xColumns;
    try {
        if (xLetterIsNew)
            cDokumentKundeUnterlage->NewKunde(dokumentID, kundeLnr, xNewLetterPapers.value(kundeLnr));
        else
            cDokumentKundeUnterlage->NewKunde(dokumentID, kundeLnr);
        // A row whose customer is the recipient himself has its papers under the recipient's key.
        QString persNr = Trimmed(c.kundePersNr);
        QString personenNr = Trimmed(c.kundePersonenNr);
        if (isMarker(persNr)) {
            persNr = Trimmed(c.empfPersNr);
            personenNr = Trimmed(c.empfPersonenNr);
        }
        const QString briefName = Trimmed(c.briefName);
        int oldCount = 0;
        for (int column : c.unterlage)
            if (!Trimmed(column).isEmpty())
                ++oldCount;

        QString key;
        const TBriefUnterlagenList lines = xHost.GetBriefUnterlagen(briefName, persNr, LetterDate(false), key);
        if (oldCount != lines->GetCount() && cError)
            cError->AddLogLineStd(TSBError::sevWarning, UnitBriefeHost, 0,
                                  QStringLiteral("PersNr: ") + persNr + QStringLiteral(" / Personennr: ") + personenNr
                                      + QStringLiteral(" / BriefName: ") + briefName + QStringLiteral(" / alt: ") + QString::number(oldCount)
                                      + QStringLiteral(" - neu: ") + QString::number(lines->GetCount()) + QStringLiteral(" - Schlüssel: ") + key,
                                  false);
        // The same customer in another row of the letter asks for the same papers.
        const QString taken = QString::number(kundeLnr) + QLatin1Char('|') + key;
        if (xPapersTaken.contains(taken))
            return 1;
        xPapersTaken.insert(taken);
        // The customer's papers go to the database in one statement, not one each.
        QList<std::pair<QString, QString>> papers;
        QStringList names;
        for (const IBriefUnterlageRecordPtr &line : lines->GetList()) {
            const QString name = line->GetNameUnterlage();
            if (cUnterlage->PutUnterlage(name) != 1)
                return Fail(156, name);
            papers.emplace_back(name, line->GetStichtag());
            names << name;
        }
        if (cDokumentKundeUnterlage->AddDokumentUnterlagen(papers, mahnstufe) != 1)
            return Fail(155, names.join(QStringLiteral(", ")));
        if (xLetterIsNew)
            xNewLetterPapers[kundeLnr] += int(papers.size());
    } catch (const std::exception &e) {
        return Fail(157, errorText(e));
    }
    return 1;
}

int TclsBriefeHost2::CustomerLine(int dokumentID, const QString &kundePersnr)
{
    // A letter's lines compare their customer keys without regard to case.
    if (xLetterIsNew)
        return xNewLetterLines.value(TclsEntity::KeyText(kundePersnr).toCaseFolded(), -1);
    return cDokumentKunde->GetDokumentKundeID(dokumentID, kundePersnr);
}

void TclsBriefeHost2::PreloadPersons()
{
    if (xPersonsPreloaded || !xBatch)
        return;
    RecordSet &q = xHost.QueryTemp;
    const Columns &c = *xColumns;
    QStringList recipients;
    QStringList customers;
    int moved = 0;
    int letters = 0;
    QString previous;
    while (!q.eof()) {
        const QString letter = Trimmed(c.briefName) + QLatin1Char('|') + Trimmed(c.empfPersNr) + QLatin1Char('|') + Trimmed(c.empfAdressId);
        if (letter != previous && ++letters > LettersPerCommit)
            break;
        previous = letter;
        recipients << Text(c.empfPersNr);
        customers << Text(c.kundePersNr);
        q.next();
        ++moved;
    }
    for (; moved > 0; --moved)
        q.prior();
    try {
        cEmpfaenger->Preload(recipients);
        cKunde->Preload(customers);
        xPersonsPreloaded = true;
    } catch (const DatabaseError &) {
        // Looked up row by row, where a failure is reported with its row.
        ForgetBatchReads();
    }
}

void TclsBriefeHost2::ForgetBatchReads()
{
    xTemplates.clear();
    xPersonsPreloaded = false;
    if (cEmpfaenger)
        cEmpfaenger->ForgetPreloaded();
    if (cKunde)
        cKunde->ForgetPreloaded();
}

void TclsBriefeHost2::BeginBatch(kelmirad::Database &db)
{
    if (xBatch)
        return;
    xBatch.emplace(db);
    xBatchFirstRow = xHost.QueryTemp.recNo();
    // The letters' table is locked first, as adding a letter would: batches of two workstations
    // then queue here, and the locks a batch takes later (run log, error memory) are always
    // taken in the same order, so two batches never wait for each other.
    db.lockForNumbering(QStringLiteral("Dokument"));
    if (!xReplaying)
        db.holdRows();
}

int TclsBriefeHost2::CommitBatch()
{
    if (!xBatch)
        return 1;
    const int newLetters = xNewLettersInBatch;
    const int letters = xLettersInBatch;
    xLettersInBatch = 0;
    xNewLettersInBatch = 0;
    // Once the lock is given up, another workstation may number letters and store persons.
    xNextDokumentID.reset();
    ForgetBatchReads();
    try {
        const kelmirad::dokument::PerfScope committing(TimerCommits);
        xBatch->commit();
        xBatch.reset();
    } catch (const DatabaseError &e) {
        if (HeldRowsRefused()) {
            xLettersBuilt -= letters;
            return ReplayBatch(letters);
        }
        xBatch.reset();
        ForgetUnsavedRows();
        return Fail(130, e.message());
    }
    CentralVar().CnDocToCreate += newLetters;
    return 1;
}

bool TclsBriefeHost2::HeldRowsRefused() const
{
    return !xReplaying && cDokument && cDokument->Query().database().heldRowsRefused();
}

int TclsBriefeHost2::ReplayBatch(int letters)
{
    // The database refused a row the batch held, without saying whose: everything of the batch
    // is taken back and its letters are built again one by one, each sending its rows at once, so
    // that a refused letter is named and taken back alone and the letters before it stay.
    xBatch.reset();
    ForgetUnsavedRows();
    xLettersInBatch = 0;
    xNewLettersInBatch = 0;
    RecordSet &q = xHost.QueryTemp;
    while (q.recNo() > xBatchFirstRow)
        q.prior();
    xReplaying = true;
    int result = 1;
    try {
        for (int i = 0; i < letters && result == 1; ++i)
            result = GetBrief(xKind);
    } catch (...) {
        xReplaying = false;
        CommitBatch();
        throw;
    }
    xReplaying = false;
    const int committed = CommitBatch();
    return result < 0 ? -1 : committed;
}

void TclsBriefeHost2::ForgetUnsavedRows()
{
    // Called while a failure unwinds: nothing here may raise.
    NonInteractiveScope quiet;
    // The numbers of the letter taken back are free again, its persons no longer stored.
    xNextDokumentID.reset();
    xLetterIsNew = false;
    ForgetBatchReads();
    const std::array<TclsEntity *, 3> letterClasses = {cDokument, cDokumentKunde, cDokumentKundeUnterlage};
    for (TclsEntity *letters : letterClasses) {
        try {
            if (letters)
                letters->Query().openStructure();
        } catch (const DatabaseError &) {
            // The query stays closed; the next write reports that it is not open.
        }
    }
    // New catalogue rows and templates of the letter went with it.
    if (cUnterlage && cUnterlage->BuildSQL() >= 0)
        cUnterlage->GetUnterlagenCache().FillCache();
    if (cVorlage) {
        cVorlage->VorlagenCache->ClearCache();
        cVorlage->BuildSQL();
    }
}
