/*
 * Keeps a table from command targets to the work that carries them out, so whoever triggers a
 * command needs no knowledge of who performs it. Work is registered or withdrawn through set,
 * which announces the change with a signal; has and run then consult the same table. A target
 * without an entry is a normal state that run reports as false.
 */
#include "uCommandTargets.h"

// An empty work withdraws the target, so a stored entry can be called without testing it again.
// None is refused before anything happens and sends no signal.
void TCommandTargets::set(TCommandTarget target, Work work)
{
    if (target == TCommandTarget::None)
        return;
    if (work)
        m_work[target] = std::move(work);
    else
        m_work.erase(target);
    // Sent after the table is updated, so a directly connected slot that calls has sees the new
    // state. It is also sent when an entry was replaced or when there was nothing to erase.
    emit changed();
}

bool TCommandTargets::has(TCommandTarget target) const
{
    return m_work.count(target) > 0;
}

// True means that work was found and called, not that it succeeded; the work's own outcome is not
// passed back, and an exception from it reaches the caller.
bool TCommandTargets::run(TCommandTarget target, int argument) const
{
    const auto found = m_work.find(target);
    if (found == m_work.end())
        return false;
    // A copy, so that a target that replaces itself while it runs stays alive.
    const Work work = found->second;
    work(argument);
    return true;
}

QString TCommandTargets::name(TCommandTarget target)
{
    // There is no default branch, so a compiler can warn when a new enumerator lacks its name
    // here.
    switch (target) {
    case TCommandTarget::None: return QString();
    case TCommandTarget::Datenuebernahme: return QStringLiteral("Datenuebernahme");
    case TCommandTarget::Testdaten: return QStringLiteral("Testdaten");
    case TCommandTarget::Organisation: return QStringLiteral("Organisation");
    case TCommandTarget::BeraterImport: return QStringLiteral("BeraterImport");
    case TCommandTarget::MailProtokoll: return QStringLiteral("MailProtokoll");
    case TCommandTarget::DokumentePruefen: return QStringLiteral("DokumentePruefen");
    case TCommandTarget::Plausi: return QStringLiteral("Plausi");
    case TCommandTarget::SQLLog: return QStringLiteral("SQLLog");
    case TCommandTarget::PreSQL: return QStringLiteral("PreSQL");
    case TCommandTarget::Optionen: return QStringLiteral("Optionen");
    case TCommandTarget::Administration: return QStringLiteral("Administration");
    case TCommandTarget::Module: return QStringLiteral("Module");
    case TCommandTarget::SystemInfo: return QStringLiteral("SystemInfo");
    case TCommandTarget::PaketEinchecken: return QStringLiteral("PaketEinchecken");
    case TCommandTarget::PaketAuschecken: return QStringLiteral("PaketAuschecken");
    case TCommandTarget::SupportMail: return QStringLiteral("SupportMail");
    case TCommandTarget::ExportDatenbank: return QStringLiteral("ExportDatenbank");
    case TCommandTarget::Info: return QStringLiteral("Info");
    case TCommandTarget::ArchivExport: return QStringLiteral("ArchivExport");
    case TCommandTarget::ArchivImport: return QStringLiteral("ArchivImport");
    case TCommandTarget::AktionLoeschen: return QStringLiteral("AktionLoeschen");
    case TCommandTarget::AktionenLoeschenDatum: return QStringLiteral("AktionenLoeschenDatum");
    case TCommandTarget::ImportDatenbank: return QStringLiteral("ImportDatenbank");
    case TCommandTarget::PersonSperren: return QStringLiteral("PersonSperren");
    case TCommandTarget::MailEmpfaenger: return QStringLiteral("MailEmpfaenger");
    case TCommandTarget::Briefdatum: return QStringLiteral("Briefdatum");
    case TCommandTarget::Wartungsarbeiten: return QStringLiteral("Wartungsarbeiten");
    }
    // Reached for a value outside the enumerators, for instance one cast from an int.
    return QString();
}
