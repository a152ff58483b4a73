#pragma once

#include "MessageSink.h"

#include <QString>
#include <stdexcept>

namespace kelmirad {

// Raised for a severe report in an interactive context; the text is what the user sees.
class ProgramError : public std::runtime_error {
public:
    explicit ProgramError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace kelmirad

// The program-wide error collector: counts every report by severity, remembers the highest
// severity, shows a line in the message memo, keeps warnings and errors in the error memory
// (table EMemory) and turns severe reports into a ProgramError while the program is interactive.
class TSBError {
public:
    enum Severity { sevInfo = 0, sevWarning = 20, sevError = 50, sevFatal = 90 };

    TSBError(int programKind, kelmirad::MessageSink *memo);

    int AddLogLineStd(int severity, int unit, int number, const QString &text, bool show);
    void ResetLevel();
    void ClearErrors(int n);

    // Shown only while the program runs in debug mode.
    void DEBUG(const QString &text);
    // A row in the error memory when dumping is on for this code.
    void DUMP(int code, const QString &text);

    static QString SBGetText(int unit);

    int HighestLevel() const { return xHighestLevel; }
    int CnInfo() const { return xInfoCn; }
    int CnWarning() const { return xWarningCn; }
    int CnError() const { return xErrorCn; }
    int CnFatal() const { return xFatalCn; }
    int GetSumError() const { return xFatalCn + xErrorCn; }
    int GetSumWarning() const { return xFatalCn + xErrorCn + xWarningCn; }

    bool Interactive() const { return xInterActive; }
    void SetInteractive(bool interactive) { xInterActive = interactive; }
    QString ErrorFolder() const { return xErrorFolder; }
    void SetErrorFolder(const QString &folder) { xErrorFolder = folder; }
    QString ErrUnit() const { return xErrUnit; }
    QString ErrPgm() const { return xErrPgm; }
    void SetMemo(kelmirad::MessageSink *memo) { xErrMemo = memo; }
    QString ErrorZusatz() const { return xErrZusatz; }
    void SetErrorZusatz(const QString &text) { xErrZusatz = text; }
    bool DumpOn() const { return xDumpOn; }
    void SetDumpOn(bool on) { xDumpOn = on; }
    int DumpCode() const { return xDumpCode; }
    void SetDumpCode(int code) { xDumpCode = code; }

private:
    int xHighestLevel = 0;
    int xInfoCn = 0;
    int xWarningCn = 0;
    int xErrorCn = 0;
    int xFatalCn = 0;
    QString xErrorFolder;
    QString xErrPgm;
    QString xErrUnit;
    bool xInterActive = true;
    kelmirad::MessageSink *xErrMemo = nullptr;
    QString xErrZusatz;
    bool xDumpOn = false;
    int xDumpCode = -1;
};

// Created first at start-up; tests create their own.
extern TSBError *cError;

// An internal error (severity 90) of the unit through the error collector, when there is one,
// with the display flag; always -1, the result of a failed operation.
int ReportFatal(int unit, int number, const QString &text);
// A line of the unit at another severity (what a check found), with the display flag.
void ReportLine(int severity, int unit, int number, const QString &text);

// Keeps the collector from raising while a caller must not be interrupted.
class NonInteractiveScope {
public:
    NonInteractiveScope();
    ~NonInteractiveScope();
    NonInteractiveScope(const NonInteractiveScope &) = delete;
    NonInteractiveScope &operator=(const NonInteractiveScope &) = delete;

private:
    bool m_previous = false;
};
