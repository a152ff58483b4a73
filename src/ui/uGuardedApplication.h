#pragma once

#include <QApplication>

#include <exception>

// The program's application object. A failure that a window or data-center handler lets through
// (a severe report of the error collector, a database or file error) would otherwise end the
// program; here it is shown to the user and written to the daily log, and the program goes on.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The message and the log line of one such failure.
    static void reportFailure(const std::exception &failure);
};
