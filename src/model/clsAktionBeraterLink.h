#pragma once

#include "clsEntity.h"
#include "tools.h"

#include <QDateTime>

// The last mails to an adviser for one run: any mail, one with the staff list, one with letters.
// DateNotSet() means none; a column never written reads as an invalid date.
struct TAktionBeraterMailVersandData {
    QDateTime LetzteEMail = DateNotSet();
    QDateTime LetzteMailMitarbeiterListe = DateNotSet();
    QDateTime LetzteMailDokumente = DateNotSet();
};

// The mail dates per run and adviser (table AktionBerater, key drawn by the database). Database
// failures reach the caller as kelmirad::DatabaseError.
class TAktionBeraterLink : public TclsEntity {
public:
    TAktionBeraterLink(kelmirad::RecordSet &query);

    // The three "not set" dates when the pair has no row.
    TAktionBeraterMailVersandData GetVersandParameter(int run, int berater);
    // Writes each date that is set into the pair's row (made when missing); the others stay.
    void SetVersandParameter(int run, int berater, const TAktionBeraterMailVersandData &data);

private:
    // Reads the pair's row afresh; true when there is one.
    bool select(int run, int berater);
};

// Created at start-up; tests create their own.
extern TAktionBeraterLink *cAktionBeraterLink;
