#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>

// The work behind a main-window command that lives outside the window: a dialog or a job of
// its own. A command names its target; whoever brings that work fills the target, and the
// window shows the command disabled while its target is empty.
enum class TCommandTarget {
    None,
    Datenuebernahme,
    Testdaten,
    Organisation,
    BeraterImport,
    MailProtokoll,
    DokumentePruefen,
    Plausi,
    SQLLog,
    PreSQL,
    Optionen,
    Administration,
    Module,
    SystemInfo,
    PaketEinchecken,
    PaketAuschecken,
    SupportMail,
    ExportDatenbank,
    Info,
    ArchivExport,
    ArchivImport,
    AktionLoeschen,
    AktionenLoeschenDatum,
    ImportDatenbank,
    PersonSperren,
    MailEmpfaenger,
    Briefdatum,
    Wartungsarbeiten,
    DataCenter,
    AktionLaden,
    DokSuche,
    DokSucheNext,
    BeraterMail,
};

// The table of filled targets. The argument is the command's own (the page a settings dialog
// opens on, or 1 when the start-up calls the work instead of the user).
class TCommandTargets : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(int argument)>;

    // Arguments of the start-up's calls.
    static constexpr int ByUser = 0;
    static constexpr int ByStartup = 1;

    void set(TCommandTarget target, Work work);
    bool has(TCommandTarget target) const;
    // False when the target is empty.
    bool run(TCommandTarget target, int argument) const;

signals:
    void changed();

private:
    std::map<TCommandTarget, Work> m_work;
};
