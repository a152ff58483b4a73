#pragma once

#include "uCheckOld.h"
#include "uModalDialog.h"

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace kelmirad {
class Database;
}

// "Auf unbearbeitete Dokumente prüfen": the check for old unprinted letters and the reminder
// mails. Opened by the start-up in automatic mode, the check runs once by itself after showing.
class TFormCheckOld : public TModalDialog, private ICheckOldView {
    Q_OBJECT
public:
    static constexpr int TimerMs = 500;

    TFormCheckOld(QWidget *parent, kelmirad::Database &db, bool automatic);

    int MyShowModal() { return exec(); }
    void OnCheck();
    void OnMails();
    TCheckOld &Logic() { return m_logic; }

    QLineEdit *EditTage = nullptr;
    QToolButton *BtnUp = nullptr;
    QToolButton *BtnDown = nullptr;
    QPushButton *BtnCheck = nullptr;
    QPushButton *BtnMails = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QProgressBar *Progress = nullptr;
    QTimer *Timer = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Formularstart();
    void StepDays(int step);
    // The logic's enabled states onto the controls.
    void ShowStates();
    void ClearMemo() override;
    void AddLine(const QString &line) override;
    void SetProgress(int position, int maximum) override;
    void FocusDays() override;

    TCheckOld m_logic;
    bool m_automatic;
};
