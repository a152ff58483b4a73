#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TclsEMailLog;
class TclsSMTPLog;

// One row of the mail log window: its thirteen cells; failed attempts show "x" in the first.
struct TEMailLogRow {
    QStringList Cells;
    bool Failed() const { return Cells.value(0) == QLatin1String("x"); }
};

// What the mail log window shows, without the window.
class TEMailLogView {
public:
    static QStringList Headers();
    static QList<int> Widths();
    // Every row of the log, newest first.
    static QList<TEMailLogRow> Rows(TclsEMailLog &log);
    // The protocol text of a row; empty when its "Lnr" cell is no whole number.
    static QString ProtocolText(const TEMailLogRow &row, TclsSMTPLog &smtpLog);
};
