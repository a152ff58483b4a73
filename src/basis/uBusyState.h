#pragma once

#include <QObject>

// Whether a long job (letter run, print run, regeneration, mails, archive, deletion) is under
// way. Jobs enter it through TBusyScope; the main window disables its commands while it is
// held, so that no command starts inside another, and closes only once the last job has left.
class TBusyState : public QObject {
    Q_OBJECT
public:
    bool isBusy() const { return m_depth > 0; }
    int depth() const { return m_depth; }
    void enter();
    void leave();

    // Set when the user closes the program during a job; the jobs' loops read it and stop at
    // their next letter. A job started later begins without it.
    void requestAbort() { m_abort = true; }
    bool abortRequested() const { return m_abort; }

signals:
    void busyChanged(bool busy);

private:
    int m_depth = 0;
    bool m_abort = false;
};

// The one busy state of the program.
TBusyState &BusyState();

// Holds the busy state for its lifetime, on every way out of the job, exceptions included.
class TBusyScope {
public:
    TBusyScope() { BusyState().enter(); }
    ~TBusyScope() { BusyState().leave(); }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;
};

// One start of a job at a time. A job that waits while the event loop turns (sending a mail
// waits for the mail tool or the mail server) would otherwise start again inside itself at a
// second click. The first start holds `running` and the busy state; a start while `running` is
// held gets started() false and must do nothing.
class TSingleStartScope {
public:
    explicit TSingleStartScope(bool &running);
    ~TSingleStartScope();
    TSingleStartScope(const TSingleStartScope &) = delete;
    TSingleStartScope &operator=(const TSingleStartScope &) = delete;
    bool started() const { return m_started; }

private:
    bool &m_running;
    bool m_started;
};
