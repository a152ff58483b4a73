#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace kelmirad {
class Database;
}

// Where the reminder window shows the work: its memo, its progress bar and the day field.
class ICheckOldView {
public:
    virtual ~ICheckOldView() = default;
    virtual void ClearMemo() = 0;
    virtual void AddLine(const QString &line) = 0;
    virtual void SetProgress(int position, int maximum) = 0;
    virtual void FocusDays() = 0;
};

// The reminder window's logic: lists per run and adviser the letters still neither printed nor
// blocked after a number of days, and mails each adviser of the last check a reminder.
class TCheckOld {
public:
    TCheckOld(kelmirad::Database &db, ICheckOldView &view);

    // The day field from setting 32 ("0" when unreadable) and "Mails senden" off. Automatic mode
    // (the check at start) also disables "Prüfe" and the field.
    void Formularstart(bool automatic);
    // Reads the day field and lists the letters; false when the field holds no number or the
    // database failed.
    bool OnCheck();
    // One reminder per row of the last check.
    void OnMails();
    // "unbekannt", or "Aktion <name> vom: dd.mm.yyyy". Read directly: a run that is gone is no
    // failure here.
    QString GetAktionsInfo(int aktionsnummer);
    // Letters made before this moment count: the start of today plus one day minus the days.
    static QDateTime Limit(int days);

    // The day field's text, as the window holds it.
    QString DaysText;
    bool CheckEnabled = true;
    bool DaysEnabled = true;
    bool MailsEnabled = false;
    bool Automatic = false;
    // The day limit of the last check.
    int xCnDaysOld = 0;

private:
    struct Row {
        int Aktionsnummer = 0;
        int Beraternr = 0;
        int Anzahl = 0;
    };
    QList<Row> ReadRows(const QDateTime &limit);
    // 1 sent, 0 no adviser row, -1 not sent.
    int SendReminder(const Row &row, QString &recipient);
    static QString RecipientOf(const QString &address);
    static QString KeyOf(int beraternr);

    kelmirad::Database &m_db;
    ICheckOldView &m_view;
    QDateTime m_limit;
    bool m_checked = false;
};
