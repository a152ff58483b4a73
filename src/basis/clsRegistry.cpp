/*
 * Moves one tenant's settings between its store key and the shared fields of CentralVar(), and
 * between those fields and one section of an INI file. SettingsRead fills the fields, mostly with
 * a fallback where a value is absent; SettingsWrite stores whatever the fields hold at that
 * moment, so the read has to come first. An import sets the fields and then calls SettingsWrite,
 * so the file's values take the same path into the store. Run options, window place, quick filter
 * and the termination flag have their own read and write methods, which the general pair does not
 * call.
 */
#include "clsRegistry.h"

#include "BaseFolder.h"
#include "CentralVar.h"
#include "clsError.h"
#include "IniFile.h"
#include "Interaction.h"
#include "uCore.EncryptDecrypt.h"
#include "uSystemSettingsService.h"
#include "UtilityErrors.h"

#include <QDate>
#include <QRegularExpression>

using kelmirad::SettingsStore;

// Null until a tenant has been chosen and again after the owner is destroyed, so code that can run
// outside that span has to test it first.
TSBRegistry *cRegistry = nullptr;

namespace {

// Import and export both use this name; changing it would leave the values of existing INI files
// unfound.
const QString IniSection = QStringLiteral("Grundeinstellungen");
// This and the next two names are written by ReadTableNames when the store has no entry, and are
// used by OptionImport when the file has no such key.
const QString DefaultEinzel = QStringLiteral("ZOZ18Einzelbrief_T");
const QString DefaultSammel = QStringLiteral("ZOZ18Sammelbrief_T");
const QString DefaultUnterlagen = QStringLiteral("Brief_Unterlagen_T");
// A store without a usable prefix gets this one, while an imported file without a usable prefix
// gets ImportKundePrefix instead.
const QString DefaultKundePrefix = QStringLiteral("§18_");
const QString ImportKundePrefix = QStringLiteral("K18_");
constexpr int DefaultSqlPort = 5432;

// Both arguments must give the same T, so a text fallback has to be a QString and not a literal.
// The fallback is evaluated even when a value is present.
template <class T>
T valueOr(const std::optional<T> &value, const T &fallback)
{
    return value ? *value : fallback;
}

// The first moment of the current local day, so a run date that falls back to it carries no time
// of day from the moment of reading.
QDateTime today()
{
    return QDate::currentDate().startOfDay();
}

// The prefix as the program may use it; blank and unusable ones give the fallback.
QString kundePrefixOr(const QString &value, const QString &fallback)
{
    // Trimmed before the test, because a blank is not allowed in a prefix: " K18_ " gives "K18_",
    // while "18_" starts with a digit and gives the fallback. The fallback itself is not tested.
    const QString prefix = value.trimmed();
    return TSBRegistry::IsValidKundePrefix(prefix) ? prefix : fallback;
}

// Only a whole number other than 0 counts as true: "1" and "-1" are true, "0", an empty text and
// the word "true" are false, the last two because toInt fails.
bool iniBoolean(const kelmirad::IniFile &ini, const QString &key)
{
    bool ok = false;
    const int value = ini.value(IniSection, key).trimmed().toInt(&ok);
    return ok && value != 0;
}

// The fallback stands for text that is no whole number, not for zero: "0" stays 0, while "abc" as
// SQLPort gives 5432.
int iniInteger(const kelmirad::IniFile &ini, const QString &key, int fallback)
{
    bool ok = false;
    const int value = ini.value(IniSection, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// The sub-keys are taken from m_userReg and not from tenantKey, which has already been moved from.
// This relies on m_userReg being declared first in the class, since members are initialised in
// declaration order.
TSBRegistry::TSBRegistry(SettingsStore tenantKey)
    : m_userReg(std::move(tenantKey)), m_winReg(m_userReg.key(QStringLiteral("Window"))), m_dcReg(m_userReg.key(QStringLiteral("DC")))
{
    // The number is the part named in the warning. The loop does not stop at the first key that
    // cannot be written, so up to three warnings can appear, and construction carries on after
    // them.
    const std::pair<const SettingsStore *, int> keys[] = {{&m_userReg, 1}, {&m_winReg, 2}, {&m_dcReg, 3}};
    for (const auto &[key, part] : keys)
        if (!key->canWrite())
            kelmirad::interaction().warning(QStringLiteral("Registrywert Teil %1 kann nicht initialisiert werden.").arg(part));
    // No platform policy stands in the way of the fast mode here; the recent-documents policy
    // of the desktop has no counterpart on this platform.
    CentralVar().TurboModePossible = true;
}

// Each UTF-8 byte becomes one character from 0 to 255 before encryption: "ä" goes in as the two
// characters C3 and A4 (hex). Unscramble undoes these steps in reverse order, so the two have to
// change together or stored passwords become unreadable.
QString TSBRegistry::Scramble(const QString &plain)
{
    // Scrambled over the UTF-8 bytes, so that characters beyond Latin-1 survive.
    return kelmirad::TEncryptDecrypt::Encrypt(QString::fromLatin1(plain.toUtf8()), QString());
}

QString TSBRegistry::Unscramble(const QString &scrambled)
{
    // toLatin1 turns each decrypted character back into its byte, and only then are the bytes
    // decoded as UTF-8. Decoding in another order would break characters such as "ä", which span
    // two bytes.
    return QString::fromUtf8(kelmirad::TEncryptDecrypt::Decrypt(scrambled, QString()).toLatin1());
}

bool TSBRegistry::IsValidKundePrefix(const QString &prefix)
{
    // It becomes part of SQL text in front of a column name, so it must be a name's beginning.
    static const QRegularExpression name(QStringLiteral("^[\\p{L}_§][\\p{L}\\p{N}_§]*$"));
    // At least one character is required and the first may not be a digit: "K18_" and "§18_" pass,
    // while "18_", "K-18" and an empty text fail. Blanks are refused too, which is why
    // kundePrefixOr trims first.
    return name.match(prefix).hasMatch();
}

bool TSBRegistry::IsValidTableName(const QString &name)
{
    // Put into SQL text as it stands, so nothing but a plain name.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    // Stricter than the prefix test, as "§" is not accepted here. "Brief_Unterlagen_T" passes,
    // while a name with a dot, such as one qualified by a schema, fails.
    return plain.match(name).hasMatch();
}

// OrderSammel is derived from KundePrefix and has to be rebuilt after each change of it;
// SettingsRead and SettingsWrite both do so. With the prefix "K18_" the clause ends in
// "K18_KUNDE_PERS_NR". The leading blank lets it be appended straight to a query.
void TSBRegistry::RebuildOrderSammel()
{
    TCentralVar &cv = CentralVar();
    cv.OrderSammel = QStringLiteral(" ORDER BY BRIEF_NAME, EMPF_PERS_NR, EMPF_ADRESS_ID DESC, ") + cv.KundePrefix
                     + QStringLiteral("KUNDE_PERS_NR");
}

// Puts missing names into the store first and then reads all three back, so that the store shows
// the names the program works with.
void TSBRegistry::ReadTableNames()
{
    TCentralVar &cv = CentralVar();
    SettingsStore &reg = m_userReg;
    // Only a missing entry is filled here; one that is present but empty stays as it is, and the
    // same holds for TblNameSammelbrief.
    if (!reg.contains(QStringLiteral("TblNameEinzelbrief")))
        reg.writeString(QStringLiteral("TblNameEinzelbrief"), DefaultEinzel);
    if (!reg.contains(QStringLiteral("TblNameSammelbrief")))
        reg.writeString(QStringLiteral("TblNameSammelbrief"), DefaultSammel);
    const std::optional<QString> unterlagen = reg.readString(QStringLiteral("TblNameBriefUnterlagen"));
    // Unlike the two names above, an entry that is present but empty is replaced as well. The
    // optional is tested before it is dereferenced, since an unreadable entry leaves it without a
    // value.
    if (!reg.contains(QStringLiteral("TblNameBriefUnterlagen")) || (unterlagen && unterlagen->isEmpty()))
        reg.writeString(QStringLiteral("TblNameBriefUnterlagen"), DefaultUnterlagen);

    // The fallback applies only when the entry still cannot be read after the step above, for
    // example because the default could not be written.
    cv.TableNameEinzel = valueOr(reg.readString(QStringLiteral("TblNameEinzelbrief")), QStringLiteral("ZOZ18Einzelbrief"));
    cv.TableNameSammel = valueOr(reg.readString(QStringLiteral("TblNameSammelbrief")), QStringLiteral("ZOZ18Sammelbrief"));
    cv.TableNameBriefUnterlagen = valueOr(reg.readString(QStringLiteral("TblNameBriefUnterlagen")), DefaultUnterlagen);
}

// Loads the database settings first and stops there when none are configured; everything after
// that point is read only for a tenant with a database. Missing values are noted in FirstRun along
// the way.
bool TSBRegistry::SettingsRead()
{
    TCentralVar &cv = CentralVar();
    const SettingsStore &reg = m_userReg;
    // Used further down for the two reserve values only. They come from a file below the base
    // folder and not from the tenant's key, and SettingsWrite does not write them back.
    const kelmirad::TSystemSettingsService system(kelmirad::baseFolder() + QStringLiteral("Settings.ini"));
    // Starts as false and is raised by any of the checks below: no dbType or MDBHostFile, no
    // configured database, or a missing printer or print check. SettingsWrite later looks at it
    // before storing the panic detection values.
    cv.FirstRun = false;

    const std::optional<int> type = reg.readInteger(QStringLiteral("dbType"));
    // There is no fallback here: without a stored type the central variable keeps the value it had
    // before the call.
    if (type)
        cv.dbtype = *type;
    const std::optional<QString> hostFile = reg.readString(QStringLiteral("MDBHostFile"));
    cv.MDBHostFile = valueOr(hostFile, QString());
    if (!type || !hostFile)
        cv.FirstRun = true;
    cv.MDBFile = valueOr(reg.readString(QStringLiteral("MDBFile")), QString());

    // Runs ahead of the early return, so a tenant without a database also gets the default table
    // names in its store.
    ReadTableNames();

    cv.SQLServer = valueOr(reg.readString(QStringLiteral("SQLServer")), QString());
    cv.SQLPort = valueOr(reg.readInteger(QStringLiteral("SQLPort")), DefaultSqlPort);
    cv.SQLName = valueOr(reg.readString(QStringLiteral("SQLName")), QString());
    cv.SQLUser = valueOr(reg.readString(QStringLiteral("SQLUsername")), QString());
    // Held plain in memory from the moment it is read; an unreadable one is no password.
    cv.SQLPassword.clear();
    try {
        const QString scrambled = valueOr(reg.readString(QStringLiteral("SQLPassword")), QString());
        // An empty entry is how SettingsWrite records that there is no password, so it is not
        // handed to Unscramble.
        if (!scrambled.isEmpty())
            cv.SQLPassword = Unscramble(scrambled);
    } catch (const kelmirad::ConversionError &) {
    }

    // One of the two is enough to count as configured, and dbType plays no part. An MDBFile of
    // blanks with an empty SQLName counts as nothing configured.
    if (cv.MDBFile.trimmed().isEmpty() && cv.SQLName.trimmed().isEmpty()) {
        cv.NoSettings = true;
        cv.FirstRun = true;
        cv.SmartCache = true;
        // Differs from the fallback in ReadTuning, which is true; without a database TurboMode
        // starts switched off.
        cv.TurboMode = false;
        cv.PerfMode = true;
        // Printers, margins, tuning values, prefix and order clause are not loaded on this path,
        // so those fields keep what they held before, apart from the three switches just set.
        return false;
    }

    // Held as optionals until after the check, because once valueOr has run a missing printer
    // looks the same as one stored empty. Only the missing one marks a first run.
    const std::optional<QString> printer1 = reg.readString(QStringLiteral("ActualPrinter1"));
    const std::optional<QString> printer2 = reg.readString(QStringLiteral("ActualPrinter2"));
    const std::optional<bool> check1 = reg.readBoolean(QStringLiteral("CheckPrint1"));
    const std::optional<bool> check2 = reg.readBoolean(QStringLiteral("CheckPrint2"));
    if (!printer1 || !printer2 || !check1 || !check2)
        cv.FirstRun = true;
    cv.ActualPrinter1 = valueOr(printer1, QString());
    cv.ActualPrinter2 = valueOr(printer2, QString());
    cv.CheckPrint1 = valueOr(check1, false);
    cv.CheckPrint2 = valueOr(check2, false);

    // The attachment margins are only ever read.
    constexpr double margin = 28.34;
    // Read as double and narrowed to float. Each side has its own entry, so a missing one falls
    // back by itself and leaves the other three alone.
    cv.AnhangBorder.Left = float(valueOr(reg.readDouble(QStringLiteral("AnhangBorderLeft")), margin));
    cv.AnhangBorder.Right = float(valueOr(reg.readDouble(QStringLiteral("AnhangBorderRight")), margin));
    cv.AnhangBorder.Top = float(valueOr(reg.readDouble(QStringLiteral("AnhangBorderTop")), margin));
    cv.AnhangBorder.Bottom = float(valueOr(reg.readDouble(QStringLiteral("AnhangBorderBottom")), margin));

    ReadTuning();

    cv.MyReserve.Archiv = system.GetReserveArchiv();
    cv.MyReserve.Vorlagen = system.GetReserveVorlgen();
    // The error handler may not exist at this point; its dump settings are then not loaded. The
    // fallback is dump off with code -1.
    if (cError) {
        cError->SetDumpOn(valueOr(reg.readBoolean(QStringLiteral("DumpOn")), false));
        cError->SetDumpCode(valueOr(reg.readInteger(QStringLiteral("DumpCode")), -1));
    }
    cv.DoProcessWinMessage = valueOr(reg.readBoolean(QStringLiteral("ProcessWindowsMessages")), false);
    cv.FernwartungOn = valueOr(reg.readBoolean(QStringLiteral("FernwartungEnabled")), false);
    cv.SuppressPrtMessage = valueOr(reg.readBoolean(QStringLiteral("SuppressPrintMessage")), false);
    cv.ReformatUnterlage = valueOr(reg.readBoolean(QStringLiteral("Reformat")), false);
    cv.ReformatTemplate = valueOr(reg.readString(QStringLiteral("ReformatTemplate")), QString());
    // Kept as an optional so that the comparison below also sees a missing entry as different. A
    // missing, blank or unusable prefix is written back as "§18_", and " K18_ " is written back
    // trimmed.
    const std::optional<QString> storedPrefix = reg.readString(QStringLiteral("KundePrefix"));
    cv.KundePrefix = kundePrefixOr(valueOr(storedPrefix, QString()), DefaultKundePrefix);
    // The settings file shows the prefix the program works with, not a blank or unusable one.
    if (storedPrefix != cv.KundePrefix)
        m_userReg.writeString(QStringLiteral("KundePrefix"), cv.KundePrefix);
    // Taken over in its stored form, without Unscramble, because TSystemSecurity compares an entry
    // against exactly this form.
    cv.SystemPassword = valueOr(reg.readString(QStringLiteral("SystemPassword")), QString());
    // Has to follow the assignment of KundePrefix, since the clause contains the prefix.
    RebuildOrderSammel();

    // Written back only when FirstRun is false, so after a first run these four fallbacks apply
    // again at the next read.
    cv.PanicDetectRec.Enabled = valueOr(reg.readBoolean(QStringLiteral("PanicDetectionEnabled")), true);
    cv.PanicDetectRec.History = valueOr(reg.readInteger(QStringLiteral("PanicDetectionHistory")), 20);
    cv.PanicDetectRec.Good = valueOr(reg.readInteger(QStringLiteral("PanicDetectionGood")), 30);
    cv.PanicDetectRec.Warn = valueOr(reg.readInteger(QStringLiteral("PanicDetectionWarn")), 60);

    cv.NoSettings = false;
    return true;
}

// Called by SettingsRead once a database is known to be configured. SmartCache, TurboMode and
// PerfMode are on when missing; the other switches are off and the numbers 0.
void TSBRegistry::ReadTuning()
{
    TCentralVar &cv = CentralVar();
    const SettingsStore &reg = m_userReg;
    cv.WordVisible = valueOr(reg.readBoolean(QStringLiteral("WordVisible")), false);
    cv.wdPrintBackground = valueOr(reg.readBoolean(QStringLiteral("WordBackground")), false);
    cv.SmartCache = valueOr(reg.readBoolean(QStringLiteral("SmartCache")), true);
    // This is the stored switch alone; whether the mode is possible at all is kept apart in
    // TurboModePossible, which the constructor sets.
    cv.TurboMode = valueOr(reg.readBoolean(QStringLiteral("TurboMode")), true);
    cv.WordReboot = valueOr(reg.readInteger(QStringLiteral("WordReboot")), 0);
    cv.OfficeProcesses = valueOr(reg.readInteger(QStringLiteral("OfficeProcesses")), 0);
    cv.OfficeFilesPerProcess = valueOr(reg.readInteger(QStringLiteral("OfficeFilesPerProcess")), 0);
    cv.PerfMode = valueOr(reg.readBoolean(QStringLiteral("PerformanceMonitoring")), true);
    cv.DoTimeLog = valueOr(reg.readBoolean(QStringLiteral("TimeLog")), false);
    cv.DebugDialog = valueOr(reg.readBoolean(QStringLiteral("DebugDialog")), false);
    cv.NoRecentDocs = valueOr(reg.readInteger(QStringLiteral("NoRecentDocs")), 0);
    cv.DebugMode = valueOr(reg.readBoolean(QStringLiteral("DebugMode")), false);
    cv.DebugCreateOnly = valueOr(reg.readBoolean(QStringLiteral("DebugCreateOnly")), false);
    cv.DebugDoNotSave = valueOr(reg.readBoolean(QStringLiteral("DebugDoNotSave")), false);
    cv.SlowMotion = valueOr(reg.readInteger(QStringLiteral("SlowMotion")), 0);
    cv.SlowDownPrinting = valueOr(reg.readInteger(QStringLiteral("SlowDownPrinting")), 0);
}

// Stores the current central variables without checking them, so fields that were never loaded
// would overwrite good entries. The attachment margins and the reserve values are left out.
bool TSBRegistry::SettingsWrite()
{
    const TCentralVar &cv = CentralVar();
    SettingsStore &reg = m_userReg;
    // The &= operator evaluates its right side even when ok is already false, so one failed write
    // does not keep the later ones from being tried. Replacing it with && would stop at the first
    // failure. A false result can therefore mean a partly updated store.
    bool ok = true;
    ok &= reg.writeInteger(QStringLiteral("dbType"), cv.dbtype);
    ok &= reg.writeString(QStringLiteral("MDBFile"), cv.MDBFile);
    ok &= reg.writeString(QStringLiteral("MDBHostFile"), cv.MDBHostFile);
    ok &= reg.writeString(QStringLiteral("TblNameEinzelbrief"), cv.TableNameEinzel);
    ok &= reg.writeString(QStringLiteral("TblNameSammelbrief"), cv.TableNameSammel);
    ok &= reg.writeString(QStringLiteral("TblNameBriefUnterlagen"), cv.TableNameBriefUnterlagen);
    ok &= reg.writeString(QStringLiteral("SQLServer"), cv.SQLServer);
    ok &= reg.writeInteger(QStringLiteral("SQLPort"), cv.SQLPort);
    ok &= reg.writeString(QStringLiteral("SQLName"), cv.SQLName);
    ok &= reg.writeString(QStringLiteral("SQLUsername"), cv.SQLUser);
    // Stored scrambled, or as an empty text when there is no password, which SettingsRead
    // recognises and does not decrypt.
    ok &= reg.writeString(QStringLiteral("SQLPassword"), cv.SQLPassword.isEmpty() ? QString() : Scramble(cv.SQLPassword));
    ok &= reg.writeString(QStringLiteral("ActualPrinter1"), cv.ActualPrinter1);
    ok &= reg.writeString(QStringLiteral("ActualPrinter2"), cv.ActualPrinter2);
    ok &= reg.writeBoolean(QStringLiteral("CheckPrint1"), cv.CheckPrint1);
    ok &= reg.writeBoolean(QStringLiteral("CheckPrint2"), cv.CheckPrint2);
    ok &= reg.writeBoolean(QStringLiteral("WordVisible"), cv.WordVisible);
    ok &= reg.writeBoolean(QStringLiteral("WordBackground"), cv.wdPrintBackground);
    ok &= reg.writeBoolean(QStringLiteral("SmartCache"), cv.SmartCache);
    ok &= reg.writeBoolean(QStringLiteral("TurboMode"), cv.TurboMode);
    ok &= reg.writeInteger(QStringLiteral("WordReboot"), cv.WordReboot);
    ok &= reg.writeInteger(QStringLiteral("OfficeProcesses"), cv.OfficeProcesses);
    ok &= reg.writeInteger(QStringLiteral("OfficeFilesPerProcess"), cv.OfficeFilesPerProcess);
    ok &= reg.writeBoolean(QStringLiteral("DebugMode"), cv.DebugMode);
    ok &= reg.writeBoolean(QStringLiteral("DebugCreateOnly"), cv.DebugCreateOnly);
    ok &= reg.writeBoolean(QStringLiteral("DebugDoNotSave"), cv.DebugDoNotSave);
    ok &= reg.writeInteger(QStringLiteral("SlowMotion"), cv.SlowMotion);
    ok &= reg.writeInteger(QStringLiteral("SlowDownPrinting"), cv.SlowDownPrinting);
    ok &= reg.writeBoolean(QStringLiteral("DumpOn"), cError && cError->DumpOn());
    // Without an error handler the entry gets -1, the same value SettingsRead uses when it is
    // missing.
    ok &= reg.writeInteger(QStringLiteral("DumpCode"), cError ? cError->DumpCode() : -1);
    ok &= reg.writeBoolean(QStringLiteral("PerformanceMonitoring"), cv.PerfMode);
    ok &= reg.writeBoolean(QStringLiteral("TimeLog"), cv.DoTimeLog);
    ok &= reg.writeBoolean(QStringLiteral("DebugDialog"), cv.DebugDialog);
    ok &= reg.writeInteger(QStringLiteral("NoRecentDocs"), cv.NoRecentDocs);
    // When no database was configured, SettingsRead returned before loading these four and left
    // FirstRun set; the check keeps such unloaded values out of the store.
    if (!cv.FirstRun) {
        ok &= reg.writeBoolean(QStringLiteral("PanicDetectionEnabled"), cv.PanicDetectRec.Enabled);
        ok &= reg.writeInteger(QStringLiteral("PanicDetectionHistory"), cv.PanicDetectRec.History);
        ok &= reg.writeInteger(QStringLiteral("PanicDetectionGood"), cv.PanicDetectRec.Good);
        ok &= reg.writeInteger(QStringLiteral("PanicDetectionWarn"), cv.PanicDetectRec.Warn);
    }
    ok &= reg.writeBoolean(QStringLiteral("ProcessWindowsMessages"), cv.DoProcessWinMessage);
    ok &= reg.writeBoolean(QStringLiteral("FernwartungEnabled"), cv.FernwartungOn);
    ok &= reg.writeBoolean(QStringLiteral("SuppressPrintMessage"), cv.SuppressPrtMessage);
    ok &= reg.writeBoolean(QStringLiteral("Reformat"), cv.ReformatUnterlage);
    ok &= reg.writeString(QStringLiteral("ReformatTemplate"), cv.ReformatTemplate);
    ok &= reg.writeString(QStringLiteral("KundePrefix"), cv.KundePrefix);
    ok &= reg.writeString(QStringLiteral("SystemPassword"), cv.SystemPassword);
    // A caller may have changed KundePrefix before saving, as OptionImport does. The clause is
    // rebuilt even when a write has failed, so it matches the prefix in memory.
    RebuildOrderSammel();
    return ok;
}

// Reads the options that ExecuteRead shares and can be called alone to leave dates, letter kinds
// and print type untouched. The leading "x" keeps "xCheckPrint1" apart from the general
// "CheckPrint1" in the same key. The result is 1 in every case, as missing entries have fallbacks.
int TSBRegistry::ExecuteReadShort()
{
    TExecute &run = CentralVar().myExecute;
    const SettingsStore &reg = m_userReg;
    run.doPrintAnhang = valueOr(reg.readBoolean(QStringLiteral("xPrintAnhang")), false);
    run.doPrintTrenn = valueOr(reg.readBoolean(QStringLiteral("xPrintTrennblatt")), true);
    run.doPrintSummenplattAktion = valueOr(reg.readBoolean(QStringLiteral("xPrintSummenblatt")), true);
    run.doPrint1 = valueOr(reg.readBoolean(QStringLiteral("xCheckPrint1")), false);
    run.doPrint2 = valueOr(reg.readBoolean(QStringLiteral("xCheckPrint2")), false);
    run.printer1 = valueOr(reg.readString(QStringLiteral("xPrinter1")), QString());
    run.printer2 = valueOr(reg.readString(QStringLiteral("xPrinter2")), QString());
    return 1;
}

int TSBRegistry::ExecuteRead()
{
    TExecute &run = CentralVar().myExecute;
    const SettingsStore &reg = m_userReg;
    run.doEinzel = valueOr(reg.readBoolean(QStringLiteral("xEinzelDruck")), false);
    run.doSammel = valueOr(reg.readBoolean(QStringLiteral("xSammelDruck")), false);
    // The shared options come from the short read, so their names and fallbacks stand in one
    // place. Its result is constant and need not be checked.
    ExecuteReadShort();
    // Each date falls back by itself to the start of today, so a stored date can stand next to a
    // default one.
    run.Datum1 = valueOr(reg.readDateTime(QStringLiteral("xDatum1")), today());
    run.Datum2 = valueOr(reg.readDateTime(QStringLiteral("xDatum2")), today());
    run.Datum3 = valueOr(reg.readDateTime(QStringLiteral("xDatum3")), today());
    run.typeprint = valueOr(reg.readInteger(QStringLiteral("xTypePrint")), 0);
    run.doDBCompress = valueOr(reg.readBoolean(QStringLiteral("xDBCompress")), true);
    return 1;
}

// Counterpart of ExecuteReadShort with the same seven entries; a change to a name has to be made
// in both. All writes are tried, and one failure makes the result false.
bool TSBRegistry::ExecuteWriteShort()
{
    const TExecute &run = CentralVar().myExecute;
    SettingsStore &reg = m_userReg;
    bool ok = true;
    ok &= reg.writeBoolean(QStringLiteral("xPrintAnhang"), run.doPrintAnhang);
    ok &= reg.writeBoolean(QStringLiteral("xPrintTrennblatt"), run.doPrintTrenn);
    ok &= reg.writeBoolean(QStringLiteral("xPrintSummenblatt"), run.doPrintSummenplattAktion);
    ok &= reg.writeBoolean(QStringLiteral("xCheckPrint1"), run.doPrint1);
    ok &= reg.writeBoolean(QStringLiteral("xCheckPrint2"), run.doPrint2);
    ok &= reg.writeString(QStringLiteral("xPrinter1"), run.printer1);
    ok &= reg.writeString(QStringLiteral("xPrinter2"), run.printer2);
    return ok;
}

bool TSBRegistry::ExecuteWrite()
{
    const TExecute &run = CentralVar().myExecute;
    SettingsStore &reg = m_userReg;
    bool ok = true;
    ok &= reg.writeBoolean(QStringLiteral("xEinzelDruck"), run.doEinzel);
    ok &= reg.writeBoolean(QStringLiteral("xSammelDruck"), run.doSammel);
    // A failure in the shared part is carried into the result, but the dates and the remaining
    // options are still written.
    ok &= ExecuteWriteShort();
    ok &= reg.writeDateTime(QStringLiteral("xDatum1"), run.Datum1);
    ok &= reg.writeDateTime(QStringLiteral("xDatum2"), run.Datum2);
    ok &= reg.writeDateTime(QStringLiteral("xDatum3"), run.Datum3);
    ok &= reg.writeInteger(QStringLiteral("xTypePrint"), run.typeprint);
    ok &= reg.writeBoolean(QStringLiteral("xDBCompress"), run.doDBCompress);
    return ok;
}

// Takes over the values of the file and stores them at once. An INI file that cannot be loaded
// ends the import before any field is touched.
bool TSBRegistry::OptionImport(const QString &fileName)
{
    try {
        kelmirad::IniFile ini;
        if (!ini.load(fileName))
            return false;
        TCentralVar &cv = CentralVar();
        // Everything is taken from the file before anything changes, so a bad file changes nothing.
        const QString scrambled = ini.value(IniSection, QStringLiteral("SQLPassword"));
        // Unscramble throws for a text that is no scrambled password, so it runs ahead of the
        // first assignment. Called further down, it could leave the fields half old and half new.
        const QString password = scrambled.isEmpty() ? QString() : Unscramble(scrambled);
        cv.dbtype = iniInteger(ini, QStringLiteral("dbType"), 0);
        cv.MDBFile = ini.value(IniSection, QStringLiteral("MDBFile"));
        cv.MDBHostFile = ini.value(IniSection, QStringLiteral("MDBHostFile"));
        // The inner default covers a missing key, the outer one a blank or unusable value: no
        // entry, "" and "18_" all give "K18_".
        cv.KundePrefix = kundePrefixOr(ini.value(IniSection, QStringLiteral("KundePrefix"), ImportKundePrefix), ImportKundePrefix);
        // A file without this key leaves the current system password in place; the other fields do
        // not fall back to their current values.
        cv.SystemPassword = ini.value(IniSection, QStringLiteral("SystemPassword"), cv.SystemPassword);
        cv.SQLServer = ini.value(IniSection, QStringLiteral("SQLServer"));
        cv.SQLPort = iniInteger(ini, QStringLiteral("SQLPort"), DefaultSqlPort);
        cv.SQLName = ini.value(IniSection, QStringLiteral("SQLName"));
        cv.SQLUser = ini.value(IniSection, QStringLiteral("SQLUsername"));
        cv.SQLPassword = password;
        cv.TableNameEinzel = ini.value(IniSection, QStringLiteral("TblNameEinzelbrief"), DefaultEinzel);
        cv.TableNameSammel = ini.value(IniSection, QStringLiteral("TblNameSammelbrief"), DefaultSammel);
        cv.TableNameBriefUnterlagen = ini.value(IniSection, QStringLiteral("TblNameBriefUnterlagen"), DefaultUnterlagen);
        cv.ActualPrinter1 = ini.value(IniSection, QStringLiteral("ActualPrinter1"));
        cv.ActualPrinter2 = ini.value(IniSection, QStringLiteral("ActualPrinter2"));
        cv.CheckPrint1 = iniBoolean(ini, QStringLiteral("CheckPrint1"));
        cv.CheckPrint2 = iniBoolean(ini, QStringLiteral("CheckPrint2"));
        // Stores all general settings, so tuning and debug switches go along with the values they
        // have in memory. If a write fails, the import returns false although the central
        // variables already hold the file's values.
        return SettingsWrite();
    } catch (const std::exception &) {
        // The caller gets the same false as for a file that could not be loaded.
        return false;
    }
}

// Writes the same 17 entries that OptionImport reads, so an entry added here needs its counterpart
// there.
bool TSBRegistry::OptionExport(const QString &fileName)
{
    const TCentralVar &cv = CentralVar();
    kelmirad::IniFile ini;
    // Other sections of an existing file stay as they are.
    ini.load(fileName);
    // The keys are plain ASCII literals, so the Latin-1 conversion keeps them unchanged.
    const auto put = [&ini](const char *key, const QString &value) { ini.setValue(IniSection, QString::fromLatin1(key), value); };
    put("dbType", QString::number(cv.dbtype));
    put("MDBFile", cv.MDBFile);
    put("MDBHostFile", cv.MDBHostFile);
    put("KundePrefix", cv.KundePrefix);
    put("SystemPassword", cv.SystemPassword);
    put("SQLServer", cv.SQLServer);
    put("SQLPort", QString::number(cv.SQLPort));
    put("SQLName", cv.SQLName);
    put("SQLUsername", cv.SQLUser);
    // Scrambled in the same way as in the store, which lets OptionImport read it with Unscramble;
    // an empty password stays an empty entry.
    put("SQLPassword", cv.SQLPassword.isEmpty() ? QString() : Scramble(cv.SQLPassword));
    put("TblNameEinzelbrief", cv.TableNameEinzel);
    put("TblNameSammelbrief", cv.TableNameSammel);
    put("TblNameBriefUnterlagen", cv.TableNameBriefUnterlagen);
    put("ActualPrinter1", cv.ActualPrinter1);
    put("ActualPrinter2", cv.ActualPrinter2);
    // Written as a digit because iniBoolean accepts numbers only; the word "true" would come back
    // as false.
    put("CheckPrint1", cv.CheckPrint1 ? QStringLiteral("1") : QStringLiteral("0"));
    put("CheckPrint2", cv.CheckPrint2 ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.save(fileName);
}

// The window name is not used: there is one stored place per tenant, shared by all windows.
int TSBRegistry::GetWinInfo(const QString &, TMyWinInfo &info) const
{
    const std::optional<int> left = m_winReg.readInteger(QStringLiteral("ValueLeft"));
    const std::optional<int> top = m_winReg.readInteger(QStringLiteral("ValueTop"));
    const std::optional<int> width = m_winReg.readInteger(QStringLiteral("ValueWidth"));
    const std::optional<int> height = m_winReg.readInteger(QStringLiteral("ValueHeight"));
    const std::optional<int> state = m_winReg.readInteger(QStringLiteral("State"));
    // All five entries are read before info is touched, so with -1 the caller's values, such as
    // its own defaults, remain unchanged.
    if (!left || !top || !width || !height || !state)
        return -1;
    info.left = *left;
    info.top = *top;
    info.width = *width;
    info.height = *height;
    // 0 means minimized and 2 maximized; 1 and any other number give a normal window.
    info.state = *state == 0 ? Qt::WindowMinimized : *state == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
    return 1;
}

int TSBRegistry::SaveWinInfo(const QString &, const TMyWinInfo &info)
{
    // Reverse of the mapping in GetWinInfo. States without a number of their own, such as full
    // screen, are stored as 1 and come back as a normal window.
    const int state = info.state == Qt::WindowMinimized ? 0 : info.state == Qt::WindowMaximized ? 2 : 1;
    bool ok = m_winReg.writeInteger(QStringLiteral("ValueLeft"), info.left);
    ok &= m_winReg.writeInteger(QStringLiteral("ValueTop"), info.top);
    ok &= m_winReg.writeInteger(QStringLiteral("ValueWidth"), info.width);
    ok &= m_winReg.writeInteger(QStringLiteral("ValueHeight"), info.height);
    ok &= m_winReg.writeInteger(QStringLiteral("State"), state);
    return ok ? 1 : -1;
}

// PgmState has to be asked before this call, because from here on the flag is false and the answer
// would be -1 regardless of how the last run ended.
int TSBRegistry::PgmStart()
{
    return m_userReg.writeBoolean(QStringLiteral("TerminatedCorrectly"), false) ? 1 : -1;
}

// Belongs at the regular end only; if the program ends without it, the false from PgmStart stays
// and the next start sees -1.
int TSBRegistry::PgmStop()
{
    return m_userReg.writeBoolean(QStringLiteral("TerminatedCorrectly"), true) ? 1 : -1;
}

int TSBRegistry::PgmState() const
{
    // A missing flag counts as a regular end, so the very first start is not taken for one after a
    // crash.
    return valueOr(m_userReg.readBoolean(QStringLiteral("TerminatedCorrectly")), true) ? 1 : -1;
}

int TSBRegistry::QuickFilterRead()
{
    TQuickFilter &filter = CentralVar().QuickFilter;
    const SettingsStore &reg = m_userReg;
    // With nothing stored only this filter is on and the other three are off.
    filter.Virgin = valueOr(reg.readBoolean(QStringLiteral("QuickFilterUnbearbeitet")), true);
    filter.Printed = valueOr(reg.readBoolean(QStringLiteral("QuickFilterGedruckt")), false);
    filter.Sent = valueOr(reg.readBoolean(QStringLiteral("QuickFilterSent")), false);
    filter.Blocked = valueOr(reg.readBoolean(QStringLiteral("QuickFilterBlockiert")), false);
    filter.LastProfil = valueOr(reg.readString(QStringLiteral("LastProfil")), QString());
    // Covers both a missing entry and one stored empty, so the caller gets a profile name in
    // either case.
    if (filter.LastProfil.isEmpty())
        filter.LastProfil = QStringLiteral("Standard");
    return 1;
}

// An empty LastProfil is stored as it is and turns into "Standard" at the next read. All five
// writes are tried before the result is formed.
int TSBRegistry::QuickFilterWrite()
{
    const TQuickFilter &filter = CentralVar().QuickFilter;
    SettingsStore &reg = m_userReg;
    bool ok = reg.writeBoolean(QStringLiteral("QuickFilterUnbearbeitet"), filter.Virgin);
    ok &= reg.writeBoolean(QStringLiteral("QuickFilterGedruckt"), filter.Printed);
    ok &= reg.writeBoolean(QStringLiteral("QuickFilterSent"), filter.Sent);
    ok &= reg.writeBoolean(QStringLiteral("QuickFilterBlockiert"), filter.Blocked);
    ok &= reg.writeString(QStringLiteral("LastProfil"), filter.LastProfil);
    return ok ? 1 : -1;
}
