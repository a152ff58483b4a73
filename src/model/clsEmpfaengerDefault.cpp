#include "clsEmpfaengerDefault.h"

#include "CentralVar.h"
#include "Clock.h"
#include "Interaction.h"
#include "IniFile.h"
#include "uMailUtilities.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

using kelmirad::RecordSet;

QString TEmpfaengerDefaultData::ConvertToString() const
{
    QString text = QStringLiteral("Pers.Nr.: ") + QString::number(FPersonennummer);
    if (!FBezeichnung.isEmpty())
        text += QStringLiteral(" - Name: ") + FBezeichnung;
    if (!FEMailAn.isEmpty())
        text += QStringLiteral(" - EMail-An: ") + FEMailAn;
    if (!FEMailCC.isEmpty())
        text += QStringLiteral(" - EMail-CC: ") + FEMailCC;
    if (!FEMailBCC.isEmpty())
        text += QStringLiteral(" - EMail-BCC: ") + FEMailBCC;
    if (FBeraternummer != 0)
        text += QStringLiteral(" - Berater Nr.: ") + QString::number(FBeraternummer);
    text += FGesperrt ? QStringLiteral(" - Gesperrt: JA") : QStringLiteral(" - Gesperrt: NEIN");
    return text;
}

TEmpfaengerDefault::TEmpfaengerDefault(RecordSet &query) : xQuery(query)
{
}

bool TEmpfaengerDefault::Select(const QString &condition, const QVariant &value)
{
    // Ordered by ID, so that "the first entry" of a person listed twice is always the same one.
    xQuery.close();
    xQuery.setCommandText(QStringLiteral("SELECT * FROM EmpfaengerDefault WHERE %1=? ORDER BY ID").arg(condition), {value});
    xQuery.open();
    return xQuery.first();
}

IEmpfaengerDefaultDataPtr TEmpfaengerDefault::ReadCurrent() const
{
    auto data = std::make_shared<TEmpfaengerDefaultData>();
    data->SetPersonennummer(xQuery.value(QStringLiteral("Personennummer")).toLongLong());
    data->SetBeraternummer(xQuery.value(QStringLiteral("Beraternummer")).toInt());
    data->SetBezeichnung(xQuery.value(QStringLiteral("Bezeichnung")).toString());
    data->SetEMailAn(xQuery.value(QStringLiteral("EMailAn")).toString());
    data->SetEMailCC(xQuery.value(QStringLiteral("EMailCC")).toString());
    data->SetEMailBCC(xQuery.value(QStringLiteral("EMailBCC")).toString());
    data->SetGesperrt(xQuery.value(QStringLiteral("EMailAktiv")).toBool());
    data->SetFehler(xQuery.value(QStringLiteral("Fehler")).toBool());
    return data;
}

bool TEmpfaengerDefault::CanSendEMail(qint64 personennummer, bool &blocked)
{
    const IEmpfaengerDefaultDataPtr entry = LoadByPersonennummer(personennummer);
    blocked = entry && entry->GetGesperrt();
    return entry && !blocked;
}

void TEmpfaengerDefault::Save(const IEmpfaengerDefaultData &data, bool fromImport)
{
    if (Select(QStringLiteral("Personennummer"), data.GetPersonennummer()))
        xQuery.edit();
    else
        xQuery.append();
    const QDateTime now = kelmirad::programClock().now();
    xQuery.setValue(QStringLiteral("Personennummer"), data.GetPersonennummer());
    xQuery.setValue(QStringLiteral("Beraternummer"), data.GetBeraternummer());
    xQuery.setValue(QStringLiteral("Bezeichnung"), data.GetBezeichnung());
    xQuery.setValue(QStringLiteral("EMailAn"), data.GetEMailAn());
    xQuery.setValue(QStringLiteral("EMailCC"), data.GetEMailCC());
    xQuery.setValue(QStringLiteral("EMailBCC"), data.GetEMailBCC());
    xQuery.setValue(QStringLiteral("EMailAktiv"), data.GetGesperrt());
    xQuery.setValue(QStringLiteral("Benutzer"), CentralVar().ActualUser);
    xQuery.setValue(QStringLiteral("ChangeDate"), now);
    xQuery.setValue(QStringLiteral("Fehler"), data.GetFehler());
    if (fromImport)
        xQuery.setValue(QStringLiteral("ImportDate"), now);
    xQuery.post();
}

IEmpfaengerDefaultDataPtr TEmpfaengerDefault::Load(int id)
{
    return Select(QStringLiteral("ID"), id) ? ReadCurrent() : nullptr;
}

IEmpfaengerDefaultDataPtr TEmpfaengerDefault::LoadByPersonennummer(qint64 personennummer)
{
    return Select(QStringLiteral("Personennummer"), personennummer) ? ReadCurrent() : nullptr;
}

QHash<qint64, IEmpfaengerDefaultDataPtr> TEmpfaengerDefault::LoadAll()
{
    xQuery.close();
    xQuery.setCommandText(QStringLiteral("SELECT * FROM EmpfaengerDefault ORDER BY ID"));
    xQuery.open();
    QHash<qint64, IEmpfaengerDefaultDataPtr> entries;
    for (bool more = xQuery.first(); more; more = xQuery.next()) {
        const QVariant personennummer = xQuery.value(QStringLiteral("Personennummer"));
        if (!personennummer.isNull() && !entries.contains(personennummer.toLongLong()))
            entries.insert(personennummer.toLongLong(), ReadCurrent());
    }
    return entries;
}

IEmpfaengerDefaultDataPtr TEmpfaengerDefault::CreateNew()
{
    return std::make_shared<TEmpfaengerDefaultData>();
}

void TEmpfaengerDefault::Delete(int id)
{
    if (Select(QStringLiteral("ID"), id))
        xQuery.remove();
}

void TEmpfaengerDefault::DeletePersnummer(qint64 personennummer)
{
    if (Select(QStringLiteral("Personennummer"), personennummer))
        xQuery.remove();
}

void TEmpfaengerDefault::UpdateEmpfaengerEMail(qint64 personennummer, const QString &an, const QString &cc, const QString &bcc)
{
    if (!Select(QStringLiteral("Personennummer"), personennummer))
        return;
    xQuery.edit();
    xQuery.setValue(QStringLiteral("EMailAn"), an);
    xQuery.setValue(QStringLiteral("EMailCC"), cc);
    xQuery.setValue(QStringLiteral("EMailBCC"), bcc);
    xQuery.post();
}

bool TEmpfaengerDefault::CheckEMailAdress(const QString &address, QString &message)
{
    message.clear();
    if (address.trimmed().isEmpty())
        return true;
    if (TMailUtilities::IsMailAdressValid(address.trimmed()))
        return true;
    message = QStringLiteral("Das Format der E-Mail Adresse ist ungültig!");
    return false;
}

bool TEmpfaengerDefault::ReadCsvFile(const QString &fileName, QStringList &header, QStringList &lines, QString &error)
{
    header.clear();
    lines.clear();
    QFile file(fileName);
    if (!file.exists()) {
        error = QStringLiteral("Die Datei \"%1\" existiert nicht.").arg(fileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    QString text = kelmirad::IniFile::decode(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList all = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    while (!all.isEmpty() && all.last().trimmed().isEmpty())
        all.removeLast();
    if (all.isEmpty()) {
        error = QStringLiteral("Die Datei ist leer.");
        return false;
    }
    for (const QString &name : all.takeFirst().split(QLatin1Char(';')))
        header << name.trimmed().toUpper();
    lines = all;
    if (lines.isEmpty()) {
        error = QStringLiteral("Die Datei enthält keine Datenzeile.");
        return false;
    }
    return true;
}

bool TEmpfaengerDefault::Import(const QString &fileName, bool importNew, bool updateExisting, QString &report)
{
    report.clear();
    QString messages;
    QString newLog;
    QString updateLog;
    int countNew = 0;
    int countUpdated = 0;
    int countUnchanged = 0;
    QStringList header;
    QStringList lines;
    QString readError;
    bool failed = false;
    QString failure;
    const bool readOk = ReadCsvFile(fileName, header, lines, readError);
    if (readOk) {
        QHash<QString, int> column;
        for (int i = 0; i < header.size(); ++i)
            if (!column.contains(header[i]))
                column.insert(header[i], i);
        if (!column.contains(QStringLiteral("PERSONENNUMMER"))) {
            messages += QStringLiteral("\r\nFehler: Personennummer existiert in Import-Datei nicht.");
        } else {
            std::unique_ptr<kelmirad::Progress> progress = kelmirad::interaction().startProgress(QStringLiteral("Daten werden importiert"), int(lines.size()));
            kelmirad::Transaction unit(xQuery.database());
            try {
                for (int n = 1; n <= lines.size(); ++n) {
                    if (progress) {
                        progress->setText(QStringLiteral("Import Datensatz ") + QString::number(n));
                        progress->setValue(n);
                    }
                    const QStringList values = lines[n - 1].split(QLatin1Char(';'));
                    // A ";" inside a value would shift every value after it into the wrong column.
                    int filled = 0;
                    for (int i = int(header.size()); i < values.size(); ++i)
                        if (!values[i].trimmed().isEmpty())
                            ++filled;
                    if (filled > 0) {
                        messages += QStringLiteral("\r\nFEHLER in Zeile %1: mehr Werte als Spalten in der Kopfzeile, Zeile nicht eingelesen.").arg(n);
                        continue;
                    }
                    const auto value = [&](const char *name, bool &present) {
                        const int index = column.value(QString::fromLatin1(name), -1);
                        present = index >= 0 && index < values.size();
                        return present ? values[index].trimmed() : QString();
                    };
                    bool present = false;
                    const QString personText = value("PERSONENNUMMER", present);
                    if (personText.isEmpty())
                        continue;
                    bool ok = false;
                    const qint64 person = personText.toLongLong(&ok);
                    if (!ok) {
                        messages += QStringLiteral("\r\nFEHLER: Personennummer ungültig (keine gültige Zahl): ") + personText;
                        continue;
                    }
                    IEmpfaengerDefaultDataPtr entry = LoadByPersonennummer(person);
                    const bool exists = entry != nullptr;
                    if ((exists && !updateExisting) || (!exists && !importNew))
                        continue;
                    const QString previous = exists ? entry->ConvertToString() : QString();
                    if (!exists)
                        entry = CreateNew();
                    entry->SetFehler(false);
                    entry->SetPersonennummer(person);
                    const QString name = value("NAME", present);
                    if (present)
                        entry->SetBezeichnung(name);
                    const struct {
                        const char *column;
                        const char *label;
                        void (IEmpfaengerDefaultData::*set)(const QString &);
                    } addresses[] = {{"EMAILAN", "An", &IEmpfaengerDefaultData::SetEMailAn},
                                     {"EMAILCC", "CC", &IEmpfaengerDefaultData::SetEMailCC},
                                     {"EMAILBCC", "BCC", &IEmpfaengerDefaultData::SetEMailBCC}};
                    for (const auto &a : addresses) {
                        const QString address = value(a.column, present);
                        if (!present)
                            continue;
                        QString message;
                        if (!address.isEmpty() && !CheckEMailAdress(address, message)) {
                            entry->SetFehler(true);
                            messages += QStringLiteral("\r\nFEHLER in Zeile %1 (Pers.Nr.: %2). E-Mail Adresse (%3) ungültig (%4) Meldung: %5")
                                            .arg(n)
                                            .arg(person)
                                            .arg(QString::fromLatin1(a.label), address, message);
                        }
                        ((*entry).*a.set)(address);
                    }
                    const QString blocked = value("GESPERRT", present);
                    if (present)
                        entry->SetGesperrt(blocked.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0
                                           || blocked.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
                    const QString adviser = value("BERATERNUMMER", present);
                    if (present && !adviser.isEmpty()) {
                        const int number = adviser.toInt(&ok);
                        entry->SetBeraternummer(ok ? number : 0);
                        if (!ok) {
                            entry->SetFehler(true);
                            messages += QStringLiteral("\r\nFEHLER: Beraternummer ungültig (keine gültige Zahl): ") + adviser;
                        }
                    }
                    const QString now = entry->ConvertToString();
                    if (!exists) {
                        ++countNew;
                        newLog += QStringLiteral("\r\n") + now;
                    } else if (now != previous) {
                        ++countUpdated;
                        updateLog += QStringLiteral("\r\n") + now + QStringLiteral(" (bisher: ") + previous + QStringLiteral(")");
                    } else {
                        ++countUnchanged;
                    }
                    Save(*entry, true);
                }
                unit.commit();
            } catch (const std::exception &e) {
                // Nothing of a half-done import stays.
                failed = true;
                failure = QString::fromUtf8(e.what());
                countNew = countUpdated = countUnchanged = 0;
                newLog.clear();
                updateLog.clear();
            }
        }
    }

    if (!readOk)
        report = QStringLiteral("Import fehlgeschlagen!\r\nFehler beim Einlesen der Datei: ") + readError + QStringLiteral("\r\n\r\n");
    else if (failed)
        report = QStringLiteral("Import fehlgeschlagen, es wurde nichts gespeichert!\r\nDatenbankfehler: ") + failure + QStringLiteral("\r\n\r\n");
    else
        report = QStringLiteral("Import erfolgreich abgeschlossen!\r\n\r\n");
    report += QStringLiteral("neue Datensätze                             : ") + QString::number(countNew) + QStringLiteral("\r\n")
              + QStringLiteral("aktualisierte Datensätze                    : ") + QString::number(countUpdated) + QStringLiteral("\r\n")
              + QStringLiteral("übersprungene Datensätze (ohne Veränderung) : ") + QString::number(countUnchanged);
    if (!messages.isEmpty())
        report += QStringLiteral("\r\n\r\nMeldungen:\r\n") + messages;
    if (!newLog.isEmpty())
        report += QStringLiteral("\r\n\r\n\r\nneue Datensätze:\r\n") + newLog.trimmed();
    if (!updateLog.isEmpty())
        report += QStringLiteral("\r\n\r\n\r\naktualisierte Datensätze:\r\n") + updateLog.trimmed();
    report = report.trimmed();
    return readOk;
}
