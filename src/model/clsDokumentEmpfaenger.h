#pragma once

#include <QDateTime>
#include <QString>

namespace kelmirad {
class RecordSet;
}

// One row of the view DokumentEmpfaenger: a letter with its recipient's name.
struct TDokEmpfrec {
    int dokumentID = 0;
    int vorlagenr = 0;
    int beraternr = 0;
    QString einzelsammel;
    QString dokumentpfad;
    QString dokumentname;
    QString zusatzinfo;
    QString zusatzwert;
    QString empf_persnr;
    bool printed = false;
    QDateTime briefdatum;
    QString Nachname;
    QString Vorname;
    QString Strasse;
    QString Hausnr;
    QString PLZ;
    QString Ort;
};

// Reads the letters of a run with their recipients from the view DokumentEmpfaenger. Failures
// are reported with severity 90 and unit 22.
class TDokumentEmpfaenger {
public:
    explicit TDokumentEmpfaenger(kelmirad::RecordSet &query);

    void SetAktionsnummer(int aktionsnummer) { xAktionsnummer = aktionsnummer; }
    // The letters of the run, narrowed by the record's template and adviser when above 0, in the
    // given order (columns of the view separated by commas, each optionally followed by ASC or
    // DESC); reads the first into the record.
    int SetFilter(TDokEmpfrec &rec, const QString &order);
    int ReleaseFilter();
    int GetData(TDokEmpfrec &rec);
    int GetNext(TDokEmpfrec &rec);

    int xAktionsnummer = 0;
    // The last letter read.
    int xDokumentID = 0;

private:
    kelmirad::RecordSet &xQuery;
};

extern TDokumentEmpfaenger *DokumentEmpfaenger;
