/*
 * Keeps the names each template uses, per section, in table VorlageFeld and answers questions
 * about them. An inventory takes two steps: ReadVorlage turns the template file into a
 * TemplateInventory without touching the table, and StoreVorlage then inserts the rows still
 * lacking. HasAbschnitt and SectionNames query the table itself, while IsUsed and IsUsedAnywhere
 * search the rows held in xQuery. Those held rows follow the current filter and go stale on
 * writing, so ClearVorlage and StoreVorlage read them again after a successful write.
 */
#include "clsVorlageFeld.h"

#include "clsError.h"
#include "clsFeld.h"
#include "clsPerfMon.h"
#include "DocxDocument.h"
#include "Interaction.h"
#include "TemplateFile.h"

#include <QSet>

using kelmirad::DatabaseError;
using kelmirad::TemplateField;
using kelmirad::TemplateInventory;

TVorlageFeld *VorlageFeld = nullptr;

namespace {

constexpr int UnitVorlageFeld = 28;

// Case folding makes "Kunde" and "KUNDE" of section 1 the same key, "1\nkunde"; the same name in
// section 2 gets a key of its own.
QString rowKey(int section, const QString &name)
{
    return QString::number(section) + QLatin1Char('\n') + name.toCaseFolded();
}

} // namespace

TVorlageFeld::TVorlageFeld(kelmirad::RecordSet &query, TFeld &feld)
    : TclsEntity(query, QStringLiteral("SELECT * FROM VorlageFeld"), QStringLiteral("Vorlagenr;AbschnittNr;FeldName"),
                 QStringLiteral("VorlageFeld")),
      xFeld(feld)
{
    BuildSQL();
}

int TVorlageFeld::Requery()
{
    return BuildSQL() < 0 ? -1 : 1;
}

int TVorlageFeld::ClearVorlage(int vorlagenr)
{
    try {
        xQuery->database().exec(QStringLiteral("DELETE FROM VorlageFeld WHERE Vorlagenr=?"), {vorlagenr});
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitVorlageFeld, 101, QString::number(vorlagenr) + QStringLiteral(" Fehler: ") + e.message());
    }
    // The letter filling asks the rows read, which must not list what was just deleted.
    return Requery();
}

int TVorlageFeld::FillVorlage(int vorlagenr, const QString &dokname, bool &hasPage2)
{
    std::optional<TemplateInventory> inventory;
    if (ReadVorlage(vorlagenr, dokname, inventory) < 0)
        return -1;
    // Without a file hasPage2 and the stored rows stay as they were, and the result is still 1
    // when reading again succeeds.
    if (!inventory)
        return Requery();
    hasPage2 = inventory->hasPage2;
    return StoreVorlage(vorlagenr, *inventory);
}

int TVorlageFeld::ReadVorlage(int vorlagenr, const QString &dokname, std::optional<TemplateInventory> &inventory)
{
    // Emptied first, so that neither a missing file nor a failed read can leave the caller with
    // the inventory of an earlier call.
    inventory.reset();
    const QString file = kelmirad::TemplateFile::locate(dokname);
    if (file.isEmpty()) {
        kelmirad::interaction().information(QStringLiteral("Vorlage \"") + dokname + QStringLiteral("\" nicht gefunden."));
        return 1;
    }
    try {
        const std::unique_ptr<kelmirad::DocxDocument> document = kelmirad::TemplateFile::open(file);
        inventory = TemplateInventory::read(*document, xFeld.Names());
    } catch (const std::exception &e) {
        return ReportFatal(UnitVorlageFeld, 103, QString::number(vorlagenr) + QStringLiteral(" Fehler: ") + QString::fromUtf8(e.what()));
    }
    return 1;
}

int TVorlageFeld::StoreVorlage(int vorlagenr, const TemplateInventory &inventory)
{
    kelmirad::Database &db = xQuery->database();
    // Declared outside the try so that the report can name the field being written; still empty
    // when the failure came before the first field.
    QString name;
    try {
        // Must end with the try block: the handler asks inTransaction, and by then only a
        // surrounding unit may still be open.
        kelmirad::Transaction unit(db);
        // Rows listed already stay, whatever the filter of the rows read.
        QSet<QString> listed;
        {
            // Lives in a block of its own, so this query object is gone before the first insert.
            QSqlQuery held = db.exec(QStringLiteral("SELECT AbschnittNr, FeldName FROM VorlageFeld WHERE Vorlagenr=?"), {vorlagenr});
            while (held.next())
                listed.insert(rowKey(held.value(0).toInt(), held.value(1).toString()));
        }
        for (const TemplateField &field : inventory.fields) {
            name = field.name;
            const QString key = rowKey(field.section, field.name);
            if (listed.contains(key))
                continue;
            db.execPrepared(QStringLiteral("INSERT INTO VorlageFeld (Vorlagenr, AbschnittNr, FeldName) VALUES (?, ?, ?)"),
                            {vorlagenr, field.section, field.name});
            // An inventory may name a field twice in one section, perhaps in different case; the
            // second one is then skipped like a stored row.
            listed.insert(key);
        }
        unit.commit();
    } catch (const DatabaseError &) {
        // Inside a larger unit the owner of that unit reads again once it has rolled back.
        if (!db.inTransaction())
            Requery();
        return ReportFatal(UnitVorlageFeld, 102, QStringLiteral("Fehler beim Erstellen von ") + name);
    }
    return Requery();
}

int TVorlageFeld::AddFilter(int vorlagenr)
{
    // The filter replaces the earlier one instead of adding to it. It stays in force for IsUsed
    // and IsUsedAnywhere until ClearFilter or the next AddFilter.
    RemoveFilterAll();
    AddFilterInt(QStringLiteral("Vorlagenr"), vorlagenr);
    if (BuildSQL() < 0)
        return ReportFatal(UnitVorlageFeld, 104, QString::number(vorlagenr));
    return 1;
}

int TVorlageFeld::ClearFilter()
{
    RemoveFilterAll();
    if (BuildSQL() < 0)
        return ReportFatal(UnitVorlageFeld, 105, QString());
    return 1;
}

bool TVorlageFeld::HasAbschnitt(int vorlagenr, int abschnittnr)
{
    try {
        QSqlQuery &rows = xQuery->database().execPrepared(
            QStringLiteral("SELECT AbschnittNr FROM VorlageFeld WHERE (Vorlagenr=?) AND (AbschnittNr=?)"), {vorlagenr, abschnittnr});
        const bool found = rows.next();
        // The query is only borrowed by reference and outlives this method, so its result is
        // released here.
        rows.finish();
        return found;
    } catch (const DatabaseError &) {
        return false;
    }
}

// Finds only what the current filter lets through: with AddFilter(7) in force, a name of template
// 8 counts as unused. A failed search also gives false.
bool TVorlageFeld::IsUsed(int vorlagenr, int abschnittnr, const QString &fname)
{
    const int ticket = PerfMon ? PerfMon->StartName(QStringLiteral("SmartCacheIsused"), fname, true) : 0;
    bool used = false;
    try {
        used = xQuery->locate({QStringLiteral("Vorlagenr"), QStringLiteral("AbschnittNr"), QStringLiteral("FeldName")},
                              {vorlagenr, abschnittnr, fname});
    } catch (const DatabaseError &) {
        // Caught here so that the StopName below still closes the measurement.
        used = false;
    }
    if (PerfMon)
        PerfMon->StopName(QStringLiteral("SmartCacheIsused"), ticket);
    return used;
}

QList<QStringList> TVorlageFeld::SectionNames(int vorlagenr)
{
    QList<QStringList> sections(5);
    try {
        QSqlQuery rows = xQuery->database().exec(
            QStringLiteral("SELECT AbschnittNr, FeldName FROM VorlageFeld WHERE Vorlagenr = ? ORDER BY FeldName"), {vorlagenr});
        while (rows.next()) {
            const int section = rows.value(0).toInt();
            // Section 5 goes to index 4; a stored number such as 0 or 6 has no place in the list
            // and is skipped.
            if (section >= 1 && section <= 5)
                sections[section - 1] << rows.value(1).toString();
        }
    } catch (const DatabaseError &) {
        // A fresh list, so that names read before the failure are not taken for the complete
        // answer.
        return QList<QStringList>(5);
    }
    return sections;
}

// Covers all templates only while no filter is set, since it too searches the rows held.
bool TVorlageFeld::IsUsedAnywhere(const QString &fname)
{
    try {
        return xQuery->locate({QStringLiteral("FeldName")}, {fname});
    } catch (const DatabaseError &) {
        return false;
    }
}
