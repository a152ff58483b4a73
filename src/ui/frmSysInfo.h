#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// "Programminformation": versions and the full settings report, which can be saved as a text
// file for the support.
class TFormSysInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormSysInfo(QWidget *parent = nullptr);
    // Asks for a file and writes the report into it; nothing when the user cancels.
    bool SaveSettings();

    QDateTime xBuildDate;
    QStringList xLines;
    QTabWidget *Pages = nullptr;
    QLineEdit *EditProgrammversion = nullptr;
    QLineEdit *EditDBVersion = nullptr;
    QLineEdit *EditBuild = nullptr;
    QPlainTextEdit *MemoSetup = nullptr;
};
