#pragma once

#include "clsEntity.h"

#include <QStringList>

// The send protocol of a failed mail (table SMTPLog), under the mail log row's number.
class TclsSMTPLog : public TclsEntity {
public:
    TclsSMTPLog(kelmirad::RecordSet &query);

    // Stores xMemo under the number, changing an existing row; -1 on failure.
    int Write(int lnr);
    // Loads the row's protocol into xMemo; -1 without a row or on failure.
    int GetData(int lnr);

    QStringList xMemo;
};

extern TclsSMTPLog *cSMTPLog;
