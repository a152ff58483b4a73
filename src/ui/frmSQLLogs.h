#pragma once

#include "uModalDialog.h"
#include "uSQLLogs.h"

class QListWidget;
class QPushButton;

// "SQL-Logs anzeigen": the pre-SQL rules' log files of the archive folder, newest first; one
// opens with "Öffnen" or a double click.
class TFormSQLLogs : public TModalDialog {
    Q_OBJECT
public:

    explicit TFormSQLLogs(QWidget *parent = nullptr);

    void Formularstart();
    int MyShowModal();
    void DoOpen();
    void lbFilesDblClick();

    QListWidget *lbFiles = nullptr;
    QPushButton *BtnOpen = nullptr;

private:
    TSQLLogs m_logic;
};
