#pragma once

#include "uEMailLogView.h"

#include <QDialog>

class QAction;
class QPlainTextEdit;
class QTableWidget;

// "SMTP-Protokoll": the send protocol of one mail, read-only.
class TFrm_SMTPProtokoll : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SMTPProtokoll(QWidget *parent = nullptr);
    QString GetProtocol() const;
    void SetProtocol(const QString &text);

    QPlainTextEdit *Memo = nullptr;
};

// "Mail-Protokoll": every mail attempt, newest first, failed ones white on red; their protocol
// on double-click or through "Fehler anzeigen".
class TFormEMailLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormEMailLog(QWidget *parent = nullptr);

    void LoadRows();
    // Whether "Fehler anzeigen" is offered for the row.
    bool CanShowError(int row) const;
    // The protocol text of the row, empty when the row has none to show.
    QString ProtocolOf(int row) const;
    // Shows the protocol window for the row (modally).
    void ShowProtocol(int row);

    QTableWidget *Grid = nullptr;
    QAction *ActionFehler = nullptr;

private:
    QList<TEMailLogRow> xRows;
};
