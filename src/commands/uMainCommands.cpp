/*
 * Holds the fixed tables of ribbon pages and main-window commands and looks a command up by its
 * handler name. Both tables are built on the first call and then handed out as the same constant
 * list. A row only describes a command: its target and argument say which work in TCommandTargets
 * belongs to it and with what value that work is called. FindMainCommand searches the same list
 * and returns a pointer into it, so there is no second index to keep in step.
 */
#include "uMainCommands.h"

namespace {

using R = TCommandRights;
using T = TCommandTarget;

// Builds one row from plain literals, which keeps the table below readable. The texts are decoded
// as UTF-8, so the literals must reach the program in that encoding; otherwise captions with
// umlauts, such as "Übernahme starten", would come out garbled.
TMainCommand command(const char *handler, const char *caption, int page, const char *group, const char *shortcut, R rights,
                     T target, int argument, const char *icon)
{
    // The braces fill the row by position. Handler, caption, group, shortcut and icon are all
    // QString, so swapping two of them would still compile and show up only as a wrong row.
    return {QString::fromUtf8(handler), QString::fromUtf8(caption), page, QString::fromUtf8(group), QString::fromUtf8(shortcut),
            rights, target, argument, QString::fromUtf8(icon)};
}

} // namespace

// The list order is Start, Tools, Einstellungen, Wartung, Verwaltung. The numbers do not follow
// it: Tools has 50003 and stands before Einstellungen with 50001, so a page's place cannot be
// worked out from its number.
const QList<TRibbonPage> &RibbonPages()
{
    // A local static is initialized once, even when several threads make the first call, and lives
    // until the program ends. Callers may therefore keep the returned reference.
    static const QList<TRibbonPage> pages = {
        {QStringLiteral("Start"), 50000},         {QStringLiteral("Tools"), 50003},      {QStringLiteral("Einstellungen"), 50001},
        {QStringLiteral("Wartung"), 50002},       {QStringLiteral("Verwaltung"), 50004},
    };
    return pages;
}

// Several rows can share a target and differ only in the argument. "CallBackAdminVorlagen" runs
// the Administration target with 2, and the nine rows of that target use 0 to 8; the Module target
// has 0 to 3 in the same way. What the number means is up to the target, so renumbering a row also
// requires a change in the work that receives it.
const QList<TMainCommand> &MainCommands()
{
    // Rows with page -1 have no group and no icon, but may still have a shortcut, as
    // "DCDokSucheNext" has F3. Rows with target None, such as "CallBackCompress", cannot be run
    // through TCommandTargets: its set ignores None, so run returns false for it, and their work
    // must be bound by handler name or in some other way. Each shortcut is used by one row only,
    // and a new row should keep to that. The rights column only records the requirement; nothing
    // here checks it.
    static const QList<TMainCommand> commands = {
        command("CallBackStartTransfer", "Übernahme starten", rpStart, "Brieferstellung", "", R::AdminWhenBlocked, T::Datenuebernahme, 0, "run"),
        command("CallBacktestdaten", "Testdaten bereitstellen", rpStart, "Brieferstellung", "", R::None, T::Testdaten, 0, "testdata"),
        command("CallBackShowDataCenter", "Data-  Center", rpStart, "Brieferstellung", "Ctrl+D", R::None, T::DataCenter, 0, "datacenter"),
        command("CallBackShowEinzelbrief", "Einzel-  briefe", rpStart, "Ansicht", "", R::None, T::None, 0, "single"),
        command("CallBackShowSammelbrief", "Sammel- briefe", rpStart, "Ansicht", "", R::None, T::None, 0, "collective"),
        command("CallBackShowMeldungen", "Meldungen anzeigen", rpStart, "Ansicht", "", R::None, T::None, 0, "messages"),
        command("CallBackBerater", "OE- Verwaltung", rpStart, "Mitarbeiter", "Ctrl+O", R::None, T::Organisation, 0, "organisation"),
        command("CallBackBeraterImport", "Daten importieren", rpStart, "Mitarbeiter", "", R::AdminWhenBlocked, T::BeraterImport, 0, "import"),
        command("actCloseExecute", "Anwendung beenden", rpStart, "Allgemein", "", R::None, T::None, 0, "exit"),

        command("CallBackMailProtokoll", "Mail- Protokoll", rpTools, "Tools", "", R::None, T::MailProtokoll, 0, "maillog"),
        command("OnCheckOldDocs", "Dokumente prüfen", rpTools, "Tools", "", R::None, T::DokumentePruefen, TCommandTargets::ByUser, "check"),
        command("StartPlausi", "Plausi starten", rpTools, "Tools", "", R::AdminWhenBlocked, T::Plausi, 0, "plausi"),
        command("ShowSQLLog", "SQL-Log anzeigen", rpTools, "SQL", "", R::AdminWhenBlocked, T::SQLLog, 0, "sqllog"),
        command("CallbackPreSQLExecute", "SQL ausführen", rpTools, "SQL", "", R::AdminWhenBlocked, T::PreSQL, 0, "sql"),

        command("CallBackOptionen", "Programm-Optionen", rpEinstellungen, "Benutz.", "", R::System, T::Optionen, TCommandTargets::ByUser, "options"),
        command("CallBackAdministrativeAufgaben", "Grundein- stellungen", rpEinstellungen, "Administrative Aufgaben", "Ctrl+G", R::Admin, T::Administration, 0, "admin"),
        command("CallBackAdminUnterlagen", "Unterlagen", rpEinstellungen, "Administrative Aufgaben", "Ctrl+U", R::Admin, T::Administration, 1, "admin"),
        command("CallBackAdminVorlagen", "Vorlagen", rpEinstellungen, "Administrative Aufgaben", "Ctrl+B", R::Admin, T::Administration, 2, "admin"),
        command("CallBackAdminVariable", "Variablen", rpEinstellungen, "Administrative Aufgaben", "", R::Admin, T::Administration, 3, "admin"),
        command("CallBackAdminimport", "Berater- Import", rpEinstellungen, "Administrative Aufgaben", "", R::Admin, T::Administration, 4, "admin"),
        command("CallBackAdminMail", "Mailserver", rpEinstellungen, "Administrative Aufgaben", "", R::Admin, T::Administration, 5, "admin"),
        command("CallBackAdminPreSQL", "SQL", rpEinstellungen, "Administrative Aufgaben", "", R::Admin, T::Administration, 6, "admin"),
        command("CallBackAdminVorlagePDF", "Listen", rpEinstellungen, "Administrative Aufgaben", "", R::Admin, T::Administration, 7, "admin"),
        command("AdminVersandOptimierung", "Versand- optimier.", rpEinstellungen, "Administrative Aufgaben", "Ctrl+P", R::Admin, T::Administration, 8, "admin"),
        command("CallBackImportModul", "   OE-   Routing", rpEinstellungen, "Zusatzmodule", "", R::Admin, T::Module, 0, "module"),
        command("CallBackAdminMailModul", "Mailmodul", rpEinstellungen, "Zusatzmodule", "", R::Admin, T::Module, 1, "module"),
        command("CallBackStbModul", "Steuer- berater", rpEinstellungen, "Zusatzmodule", "", R::Admin, T::Module, 2, "module"),
        command("CallBackModulSB", "Sach- bearbeiter", rpEinstellungen, "Zusatzmodule", "", R::Admin, T::Module, 3, "module"),
        command("CallBackSysinfo", "Programm- information", rpEinstellungen, "System", "", R::Admin, T::SystemInfo, 0, "sysinfo"),

        command("CallBackSupportImport", "Paket einchecken", rpWartung, "Support", "", R::None, T::PaketEinchecken, 0, "packagein"),
        command("CallBackRemoteSession", "Fern- Wartung", rpWartung, "Support", "", R::None, T::None, 0, "remote"),
        command("CallBackSupportExport", "Paket auschecken", rpWartung, "Support", "", R::None, T::PaketAuschecken, 0, "packageout"),
        command("CallBackSupportMail", "Support- Mail", rpWartung, "Support", "Ctrl+S", R::None, T::SupportMail, 0, "supportmail"),
        command("CallBackCompress", "DB komprimier.", rpWartung, "Support", "", R::None, T::None, 0, "compress"),
        command("CallBackExport", "Export der Datenbank", rpWartung, "Support", "", R::None, T::ExportDatenbank, 0, "export"),
        command("CallBackInfo", "Version", rpWartung, "Info", "", R::None, T::Info, 0, "version"),

        command("CallBackArchiveOut", "Export ins Archiv", rpVerwaltung, "Archivierung", "", R::AdminWhenBlocked, T::ArchivExport, 0, "archiveout"),
        command("CallBackArchiveIn", "Import aus Archiv", rpVerwaltung, "Archivierung", "", R::AdminWhenBlocked, T::ArchivImport, 0, "archivein"),
        command("OnDeleteOneAktion", "Einzeln löschen", rpVerwaltung, "Datenbank", "", R::Admin, T::AktionLoeschen, 0, "delete"),
        command("OnDeleteOldAktionen", "Aktionen löschen", rpVerwaltung, "Datenbank", "", R::Admin, T::AktionenLoeschenDatum, 0, "deleteold"),
        command("CallBackImport", "Import der Datenbank", rpVerwaltung, "Datenbank", "", R::None, T::ImportDatenbank, 0, "importdb"),
        command("ActionPersonSperrenExecute", "Person sperren", rpVerwaltung, "Kundendaten", "", R::None, T::PersonSperren, 0, "person"),
        command("ActionEmpfaengerDefaultExecute", "Mail- empfänger", rpVerwaltung, "Kundendaten", "", R::None, T::MailEmpfaenger, 0, "recipient"),

        command("SetBriefdatum", "Briefdatum setzen", -1, "", "", R::AdminWhenBlocked, T::Briefdatum, 0, ""),
        command("DisplayUpdates", "Updateverlauf anzeigen", -1, "", "", R::None, T::None, 0, ""),
        command("AktionMaintanance", "Wartung", -1, "", "Ctrl+Shift+F12", R::None, T::Wartungsarbeiten, 0, ""),
        command("LoadAktion", "&Letzte Aktion", -1, "", "", R::None, T::AktionLaden, 0, ""),
        command("LoadAktionAuswahl", "&Auswahl Aktionen", -1, "", "", R::None, T::AktionLaden, 1, ""),
        command("DCDokSuche", "Suchen", -1, "", "Ctrl+F", R::None, T::DokSuche, 0, ""),
        command("DCDokSucheNext", "Weitersuchen", -1, "", "F3", R::None, T::DokSucheNext, 0, ""),
        command("KontextListeBeraterMail", "Mails senden", -1, "", "", R::None, T::BeraterMail, 0, ""),
    };
    return commands;
}

// The name must match exactly, including case. The spelling varies between rows, as in
// "CallBackBerater", "CallbackPreSQLExecute" and "CallBacktestdaten", so a name is best copied
// from the table.
const TMainCommand *FindMainCommand(const QString &handler)
{
    // The loop variable has to be a reference: its address is returned, and it points into the
    // static list, where it stays valid until the program ends. With a copy per turn the pointer
    // would dangle. The first match wins, so a second row with the same handler would never be
    // found.
    for (const TMainCommand &c : MainCommands())
        if (c.handler == handler)
            return &c;
    // An unknown name is no error here; the caller must test for null before using the row.
    return nullptr;
}
