/*
 * Creates the program's settings, one TSBSingleIni for each numbered key, and sorts them into
 * groups by topic. The constructor must run through completely before anything else, because the
 * other methods follow the group pointers without checking them. Reading the rows one by one and
 * exporting them as XML both move the cursor of the same query, so a walk with GetFirst and
 * GetNext must not be mixed with an export. The mail methods turn stored entries into server
 * settings and convert the password between its stored and its plain form.
 */
#include "clsIni.h"

#include "CentralVar.h"
#include "clsError.h"
#include "clsRegistry.h"
#include "RecordSet.h"
#include "uMailUtilities.h"

// The constructor does not set this pointer; the code that creates the object has to assign it.
// The destructor clears it again.
TSBIni *SBIni = nullptr;

namespace {

// Unit number for error reports; TSBError::SBGetText turns 24 into "clsIni".
constexpr int UnitIni = 24;

} // namespace

// The pack carries either nothing or one default value to the TSBSingleIni constructor, for
// example 1 for key 70 or true for key 86. Each setting is allocated on its own and owned by
// xSettings, so the returned pointer stays valid while the container grows and must not be deleted
// by the groups that hold it.
template <class... Default>
TSBSingleIni *TSBIni::add(int key, const QString &description, TSBIniMode mode, Default... defaultValue)
{
    xSettings.push_back(std::make_unique<TSBSingleIni>(xQuery, key, description, mode, defaultValue...));
    return xSettings.back().get();
}

// The key number ties a setting to its stored value, so the order of the calls does not matter but
// the numbers do. Each number occurs once here; a new setting needs one that is still free, and
// changing an existing number would detach the setting from what is already stored under it.
TSBIni::TSBIni(kelmirad::RecordSet &query) : xQuery(query)
{
    xBaseSettings.xPasswordAdmin = add(1, QStringLiteral("AdminPassword"), mAlpha);
    xBaseSettings.xBlockImport = add(22, QStringLiteral("Blockiere die Importfunktionen"), mBoolean);
    xBaseSettings.xBeraterVomHost = add(2, QStringLiteral("Berater werden vom Host geliefert"), mBoolean);
    xBaseSettings.xSpkName = add(3, QStringLiteral("Name des Instituts"), mAlpha);
    xBaseSettings.xBriefChangeErlaubt = add(5, QStringLiteral("Briefänderung erlaubt"), mBoolean);
    xBaseSettings.xFolderVorlage = add(6, QStringLiteral("Ordner für Vorlagen"), mAlpha);
    xBaseSettings.xFolderArchiv = add(7, QStringLiteral("Ordner für archivierte Dokumente"), mAlpha);
    xBaseSettings.xPrintBeraterlisteEmpf = add(8, QStringLiteral("Beraterlisten (Empf) erzeugen"), mBoolean);
    xBaseSettings.xPrintBeraterlisteKD = add(75, QStringLiteral("Beraterlisten (KD) erzeugen"), mBoolean);
    xBaseSettings.xCheckOld = add(31, QStringLiteral("Auf ungedruckte Elemente prüfen"), mBoolean);
    xBaseSettings.xDaysOld = add(32, QStringLiteral("Anzahl Tage"), mNum);
    xBaseSettings.xBlockFirma = add(51, QStringLiteral("Unterdrücke Anrede Firma"), mBoolean);
    xBaseSettings.xMissingAdv = add(70, QStringLiteral("Fehlende Berater umleiten"), mNum, 1);
    xBaseSettings.xIsVariable1 = add(33, QStringLiteral("Variable 1 gesetzt"), mBoolean);
    xBaseSettings.xVariable1 = add(34, QStringLiteral("Variable 1"), mAlpha);
    xBaseSettings.xVariable2 = add(40, QStringLiteral("Variable 2"), mAlpha);
    xBaseSettings.xVariable3 = add(41, QStringLiteral("Variable 3"), mAlpha);
    xBaseSettings.xVariable4 = add(42, QStringLiteral("Variable 4"), mAlpha);
    xBaseSettings.xVariable5 = add(43, QStringLiteral("Variable 5"), mAlpha);
    xBaseSettings.xDateFmt = add(44, QStringLiteral("Datumsformat"), mAlpha);
    xBaseSettings.xdateName1 = add(45, QStringLiteral("Name Datum 1"), mAlpha);
    xBaseSettings.xdateName2 = add(46, QStringLiteral("Name Datum 2"), mAlpha);
    xBaseSettings.xdateName3 = add(47, QStringLiteral("Name Datum 3"), mAlpha);
    xBaseSettings.xLastBerImport = add(67, QStringLiteral("Datum letzter Beraterimport"), mAlpha);
    xBaseSettings.xSplitEMail = add(68, QStringLiteral("EMail umbrechen"), mBoolean);
    xBaseSettings.xBriefeAlsPDF = add(88, QStringLiteral("Biefe als PDF"), mBoolean);
    xBaseSettings.xHelpFormat = add(77, QStringLiteral("Format der Hilfedatei"), mNum, 1);
    xBaseSettings.xLstDstUnterlagen = add(78, QStringLiteral("Zielformat Unterlagen"), mNum);
    xBaseSettings.xLstDstBeraterRouting = add(79, QStringLiteral("Zielformat BeraterRouting"), mNum);
    xBaseSettings.xLstDstBeraterListe = add(80, QStringLiteral("Zielformat Beraterliste"), mNum);
    xBaseSettings.xLstDstBeraterListeKD = add(81, QStringLiteral("Zielformat Beraterliste KD"), mNum);
    xBaseSettings.xLstDstSBListe = add(82, QStringLiteral("Zielformat SB-Liste"), mNum);
    xBaseSettings.xLstDstSBListeKD = add(83, QStringLiteral("Zielformat SB-Liste KD"), mNum);
    xBaseSettings.xLstDstSteuerberater = add(84, QStringLiteral("Zielformat Steuerberaterliste"), mNum);
    xBeraterSettings.xHasSBData = add(36, QStringLiteral("Sachbearbeiterdaten vom Host"), mBoolean);
    xImportBeraterSettings.xAutoImport = add(50, QStringLiteral("automatischer Beraterimport vor Lauf"), mBoolean);
    xImportBeraterSettings.xGSTImport = add(48, QStringLiteral("Importdatei GST"), mAlpha);
    xImportBeraterSettings.xBerImport = add(49, QStringLiteral("Importdatei Berater"), mAlpha);
    xPgmSettings.xPgmStart = add(59, QStringLiteral("Programm bei Start ausführen"), mAlpha);
    xPgmSettings.xPgmEnde = add(60, QStringLiteral("Programm bei Ende ausführen"), mAlpha);
    xSupportSettings.xSupportAllow = add(57, QStringLiteral("Support erlauben"), mBoolean);
    xSupportSettings.xSupportPhone = add(58, QStringLiteral("Support-Telefonnummer"), mAlpha);
    // Both entries have to be created before the checks below, which read and write through these
    // pointers. Creating a TSBIni can therefore already write settings.
    xSupportSettings.xTargetMail = add(61, QStringLiteral("Mailadresse Support"), mAlpha);
    xSupportSettings.xTargetDomain = add(62, QStringLiteral("Maildomäne Support"), mAlpha);
    // The support address and domain are never left empty.
    if (xSupportSettings.xTargetMail->ReadAlpha().trimmed().isEmpty())
        xSupportSettings.xTargetMail->Write(CentralVar().SupportMail);
    // Because of trimmed(), a domain of blanks alone counts as empty and is replaced; any other
    // text is kept as entered.
    if (xSupportSettings.xTargetDomain->ReadAlpha().trimmed().isEmpty())
        xSupportSettings.xTargetDomain->Write(CentralVar().SupportDomain);
    xMailSettings.xMailServerActive = add(14, QStringLiteral("Mailserver aktiv"), mBoolean);
    xMailSettings.xMailSummary = add(18, QStringLiteral("Importergebnis an Fachbereich"), mBoolean);
    xMailSettings.xMailServer = add(15, QStringLiteral("Mailserver"), mAlpha);
    xMailSettings.xMailServerUsesAuth = add(53, QStringLiteral("Mailserver mit Auth"), mBoolean);
    xMailSettings.xMailServerUsesTLS = add(90, QStringLiteral("Mailserver mit TLS"), mBoolean);
    xMailSettings.xMailServerUser = add(54, QStringLiteral("Mailserver-Benutzer"), mAlpha);
    xMailSettings.xMailServerPass = add(55, QStringLiteral("Mailserver-Passwort"), mAlpha);
    xMailSettings.xMailTo = add(17, QStringLiteral("Standardempfänger"), mAlpha);
    xMailSettings.xTargetDomains = add(56, QStringLiteral("erlaubte Zieldomänen"), mMemo);
    // Kept as text although it is a port; MailServer passes it on unconverted.
    xMailSettings.xMailSrvPort = add(69, QStringLiteral("Port des Mailservers"), mAlpha);
    xPapKatSettings.xIsDuplex = add(73, QStringLiteral("DuplexDruck Papierkategorie"), mBoolean);
    xMailModulSettings.xMailMitBerListe = add(52, QStringLiteral("Mailmodul: mit Beraterliste"), mBoolean);
    xMailModulSettings.xMailSubject = add(20, QStringLiteral("Mailmodul: Betreff"), mAlpha);
    xMailModulSettings.xMailBody = add(21, QStringLiteral("Mailmodul: Mailbody"), mMemo);
    xMailModulSettings.xKundenMailSubject = add(25, QStringLiteral("Mailmodul: Kunden Betreff"), mAlpha);
    xMailModulSettings.xKundenMailAbsender = add(91, QStringLiteral("Mailmodul: Kunden Absender"), mAlpha);
    xMailModulSettings.xBeraterMailAbsender = add(92, QStringLiteral("Mailmodul: Berater Absender"), mAlpha);
    xMailModulSettings.xKundenMailBody = add(26, QStringLiteral("Mailmodul: Kunden Mailbody"), mMemo);
    // Five groups have a member of this name, each with its own key: 63 here, 64 for import, 65
    // for StB, 71 for SB and 72 for KundenMail. The group in front of the name decides which
    // switch is read.
    xMailModulSettings.xModulActive = add(63, QStringLiteral("Mailmodul aktiv"), mBoolean);
    xMailModulSettings.xDays = add(76, QStringLiteral("Mailmodul Tage in der Zukunft"), mNum);
    xMailModulSettings.xDokumente = add(85, QStringLiteral("Mailmodul: mit Dokument"), mBoolean);
    xMailModulSettings.xSendEMail1 = add(86, QStringLiteral("Mailmodul: senden an E-Mail 1"), mBoolean, true);
    xMailModulSettings.xSendEMail2 = add(87, QStringLiteral("Mailmodul: senden an E-Mail 2"), mBoolean, true);
    xImportModulSettings.xModulActive = add(64, QStringLiteral("Importmodul aktiv"), mBoolean);
    xImportModulSettings.xFields = add(66, QStringLiteral("Importmodul Feldliste"), mMemo);
    xStBModulSettings.xModulActive = add(65, QStringLiteral("Steuerberatermodul aktiv"), mBoolean);
    xSBModulSettings.xModulActive = add(71, QStringLiteral("Sachbearbeitermodul aktiv"), mBoolean);
    xSBModulSettings.xSBListenEmpf = add(35, QStringLiteral("Sachbearbeiterlisten Empf erstellen"), mBoolean);
    xSBModulSettings.xSBListenKD = add(74, QStringLiteral("Sachbearbeiterlisten KD erstellen"), mBoolean);
    xKundenMailModulSettings.xModulActive = add(72, QStringLiteral("Mailversand Kunden aktiv"), mBoolean);
    xSystemSettings.xWordExt = add(38, QStringLiteral("Word-Dateierweiterung"), mAlpha);
    xSystemSettings.xExcelExt = add(39, QStringLiteral("Excel-Dateierweiterung"), mAlpha);
}

TSBIni::~TSBIni()
{
    // Only the object that SBIni points to clears it, so destroying another instance does not take
    // the settings away from the rest of the program.
    if (SBIni == this)
        SBIni = nullptr;
}

// Returns 1 with the first row in data, 0 when there are no rows and -1 on a database error. The
// result of first() is not needed here, since GetNext finds out for itself whether there is a
// current row.
int TSBIni::GetFirst(TIniData &data)
{
    try {
        xQuery.first();
    } catch (const kelmirad::DatabaseError &) {
        return -1;
    }
    return GetNext(data);
}

// Copies the current row and then moves on, so the cursor is always one row ahead of data. With
// two rows, GetFirst delivers the first and stops on the second, GetNext delivers the second, and
// the following call returns 0. GetFirst has to start the walk.
int TSBIni::GetNext(TIniData &data)
{
    try {
        if (!xQuery.hasCurrent())
            return 0;
        data.IniKey = xQuery.value(QStringLiteral("IniKey")).toInt();
        data.Beschreibung = xQuery.value(QStringLiteral("Beschreibung")).toString();
        data.WertAlpha = xQuery.value(QStringLiteral("WertAlpha")).toString();
        data.WertNum = xQuery.value(QStringLiteral("WertNum")).toInt();
        data.WertBoole = xQuery.value(QStringLiteral("WertBoole")).toBool();
        // A failure in this step also ends in -1, although data is filled by then; callers may use
        // data only after a result of 1.
        xQuery.next();
        return 1;
    } catch (const kelmirad::DatabaseError &) {
        return -1;
    }
}

// Reads the setting at each call, so a changed format takes effect at once; an empty or blank one
// falls back to the German day, month and year pattern.
QString TSBIni::DateFormat()
{
    const QString format = xBaseSettings.xDateFmt->ReadAlpha().trimmed();
    return format.isEmpty() ? QStringLiteral("TT.MM.JJJJ") : format;
}

QString TSBIni::DateName(int number)
{
    TSBSingleIni *const names[] = {xBaseSettings.xdateName1, xBaseSettings.xdateName2, xBaseSettings.xdateName3};
    // The range check protects the array access and sends other numbers to the fallback: 2 with a
    // blank setting gives "Datum 2", and 5 gives "Datum 5".
    const QString name = number >= 1 && number <= 3 ? names[number - 1]->ReadAlpha().trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Datum ") + QString::number(number) : name;
}

// Gathers the separate entries into one settings object. A stored password that cannot be
// converted becomes an empty one here, so a caller who must tell this from a password that was
// never set has to pass passwordReadable; it may be null otherwise.
kelmirad::MailServerSettings TMailSettings::MailServer(bool *passwordReadable) const
{
    kelmirad::MailServerSettings::Entries entries;
    entries.active = xMailServerActive->ReadBoole();
    entries.host = xMailServer->ReadAlpha();
    entries.port = xMailSrvPort->ReadAlpha();
    entries.useTls = xMailServerUsesTLS->ReadBoole();
    entries.useAuth = xMailServerUsesAuth->ReadBoole();
    entries.user = xMailServerUser->ReadAlpha();
    const std::optional<QString> password = PlainPassword(xMailServerPass->ReadAlpha());
    entries.password = password.value_or(QString());
    if (passwordReadable)
        *passwordReadable = password.has_value();
    return kelmirad::MailServerSettings::of(entries);
}

// Has three outcomes: an empty string when nothing is stored, the plain text when the conversion
// succeeds, and nullopt when it throws.
std::optional<QString> TMailSettings::PlainPassword(const QString &stored)
{
    const QString scrambled = stored.trimmed();
    // Returning before Unscramble makes a missing password a valid, empty value, so MailServer
    // reports it as readable.
    if (scrambled.isEmpty())
        return QString();
    try {
        return TSBRegistry::Unscramble(scrambled);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Counterpart of PlainPassword. An empty password is stored as an empty string, which
// PlainPassword gives back as empty without converting it.
QString TMailSettings::StoredPassword(const QString &plain)
{
    return plain.isEmpty() ? QString() : TSBRegistry::Scramble(plain);
}

bool TSBIni::ValidDomain(const QString &address) const
{
    QString message;
    // The allowed domains come from the value held in the setting object. The explanation in
    // message is dropped, and only the yes or no reaches the caller.
    return TMailUtilities::CheckAddress(address, xMailSettings.xTargetDomains->xValMemo, message);
}

// Returns 1 on success, also for an empty query, which leaves an element without children.
// Failures give -1, or a ProgramError while the collector is interactive; the catch below does not
// hold that one back. Elements appended before a failure remain in the parent.
int TSBIni::XMLExportAll(pugi::xml_document &doc, pugi::xml_node parent, const QString &name)
{
    try {
        pugi::xml_node element = parent.append_child(name.toUtf8().constData());
        if (!element)
            return ReportFatal(UnitIni, 901, QString());
        int index = 0;
        for (bool ok = xQuery.first(); ok; ok = xQuery.next()) {
            // Numbers the children with at least five digits from zero: the name "Ini" gives
            // Ini00000, Ini00001 and so on. The number is filled in before the parts are joined,
            // so a percent sign in name is left alone.
            const QString childName = name + QStringLiteral("%1").arg(index++, 5, 10, QLatin1Char('0'));
            // XMLExportRec has already reported its own cause, 901 or 902, so in non-interactive
            // mode 903 follows as a second report.
            if (!XMLExportRec(doc, element, childName))
                return ReportFatal(UnitIni, 903, QString());
        }
        return 1;
    } catch (const kelmirad::DatabaseError &) {
        return ReportFatal(UnitIni, 904, QString());
    }
}

// Exports the row the cursor stands on without moving it, one attribute per column. The caller has
// to make sure there is a current row.
pugi::xml_node TSBIni::XMLExportRec(pugi::xml_document &, pugi::xml_node parent, const QString &name)
{
    pugi::xml_node element = parent.append_child(name.toUtf8().constData());
    if (!element) {
        ReportFatal(UnitIni, 901, QString());
        return pugi::xml_node();
    }
    // The temporary UTF-8 buffers last only until the end of the statement, which is enough
    // because pugixml copies names and values.
    for (int i = 0; i < xQuery.fieldCount(); ++i) {
        try {
            // The XML writer escapes quotation marks and ampersands; the text is kept as it is.
            element.append_attribute(xQuery.fieldName(i).toUtf8().constData()).set_value(xQuery.text(i).toUtf8().constData());
        } catch (const kelmirad::DatabaseError &) {
            // Names the column by index and field, such as "3/WertNum". The returned node is
            // empty, but the element with the attributes written so far stays in the parent.
            ReportFatal(UnitIni, 902, QString::number(i) + QLatin1Char('/') + xQuery.fieldName(i));
            return pugi::xml_node();
        }
    }
    return element;
}
