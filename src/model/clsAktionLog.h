#pragma once

#include "clsEntity.h"
#include "MessageSink.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The log of each letter run (table AktionLog): numbered lines of the current run, counted by
// severity and echoed into the message memo. Reports use unit 13 and severity 90.
class TAktionLog : public TclsEntity {
public:
    TAktionLog(kelmirad::RecordSet &query);

    // Every new line is also added to this memo (none: no echo).
    void SetMemoLog(kelmirad::MessageSink *memo) { xMemoLog = memo; }
    kelmirad::MessageSink *MemoLog() const { return xMemoLog; }
    // Makes the run current and sets the counters to 0: 1, or -1.
    int SetAktionsnummer(int run);
    int Aktionsnummer() const { return xAktionsnummer; }
    // Appends a line to the current run's log. "-" stands for a line of dashes; from severity 90
    // the support text is added. A negative severity writes nothing. 1, or -1 when the line could
    // not be stored (it is counted all the same, and not echoed).
    int AddLogLine(int severity, const QString &text);
    // While lines are held, AddLogLine counts and echoes a line at once but stores it only with
    // the next WriteHeldLines(): a print job writes its lines in sets instead of one by one.
    // Ending the hold writes what is held.
    void SetHoldLines(bool hold);
    // Stores the held lines, each run's lines in one unit of work numbered after the run's last
    // line: 1, or -1 when lines could not be stored (they are dropped, as a single line would be).
    int WriteHeldLines();
    // The lines of a run in order, for a memo to show: 1, or -1.
    int DisplayLog(int run, QStringList &lines);
    int DeleteAktion(int run);
    int XMLExport(int run, pugi::xml_document &doc, pugi::xml_node node, const QString &name);
    int XMLImport(pugi::xml_document &doc, pugi::xml_node node, const QString &name);

    // The last line number written or found for the current run.
    int Lnr() const { return xLnr; }
    // Lines since the last SetAktionsnummer, by severity.
    int CnFatal() const { return xcnFatal; }
    int CnError() const { return xcnError; }
    int CnWarning() const { return xcnWarning; }
    int CnInfo() const { return xcnInfo; }

private:
    struct HeldLine {
        int run;
        QDateTime datum;
        int severity;
        QString text;
    };
    void storeLines(int run, const QList<HeldLine> &lines);

    int xAktionsnummer = 0;
    int xLnr = 0;
    kelmirad::MessageSink *xMemoLog = nullptr;
    int xcnFatal = 0;
    int xcnError = 0;
    int xcnWarning = 0;
    int xcnInfo = 0;
    bool xHold = false;
    QList<HeldLine> xHeld;
};

// Created at start-up; tests create their own.
extern TAktionLog *cAktionLog;
