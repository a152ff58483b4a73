#pragma once

#include "uBeraterMailInfo.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kelmirad {
class Interaction;
}

// Values of the two check-box columns.
enum TSendMailCheck { chkNein = -1, chkGemischt = 0, chkJa = 1 };

// A letter below an adviser or clerk.
struct TSendMailLetterRow {
    IMailDokumentInfoPtr Info;
    QString Bezeichnung;
    int SendDokumente = chkNein;
    // Not set: never mailed.
    QDateTime LastDocument;
};

// An adviser or clerk, the first level of the tree.
struct TSendMailPersonRow {
    IMailBeraterInfoPtr Info;
    QString Bezeichnung;
    QString EMail;
    QString InfoText;
    bool Enabled = false;
    bool Ticked = false;
    int SendMitarbeiterliste = chkNein;
    int SendDokumente = chkNein;
    QDateTime LastMail;
    QDateTime LastListe;
    QDateTime LastDocument;
    int CountDocuments = 0;
    QList<TSendMailLetterRow> Letters;
};

// The logic of the adviser-mail dialog "Mailversand" without its window: the rows of the tree
// with their values, the changes a user makes, the checks of OK and the result. Reads the
// settings through SBIni, names through cBerater and cDokument, the sender through cEMailUser.
class TSendMailLogic {
public:
    // The window's layout key of the tree.
    static constexpr const char *TreeListSettingsName = "SendMail_TreeListBerater";
    static constexpr int HelpContext = 50101;

    // "Dokumente als PDF versenden?" from setting 88, the date from setting 76 and today.
    explicit TSendMailLogic(const QDate &today);

    // `days` working days after `today`; a day on a weekend moves to the Monday after it.
    static QDate DefaultDatum(const QDate &today, int days);
    // A date column's text: "- - -" when not set.
    static QString DateText(const QDateTime &value);

    void Init(const TMailInitInfo &info);

    // The user's changes. Person and letter are indexes into Rows and its Letters; each returns
    // false when the cell may not be changed (disabled row, or the list cell of a letter).
    bool SetTicked(int person, bool ticked);
    bool SetPersonListe(int person, bool send);
    // By hand on a person: every letter below it takes the value.
    bool SetPersonDokumente(int person, bool send);
    // By hand on a letter: the person's value becomes the summary of its letters.
    bool SetLetterDokumente(int person, int letter, bool send);
    // "alles auswählen": every enabled person ticked, every disabled one not; "keine Auswahl".
    void SelectAll();
    void DeselectAll();
    bool ActionsEnabled() const { return !Rows.isEmpty(); }
    int TickedCount() const;

    enum class OkResult { Ok, Refused, RefusedDatum };
    // The checks of OK in their order with their messages; RefusedDatum when the date field
    // should get the focus.
    OkResult CheckOk(kelmirad::Interaction &ui) const;
    // Every person and letter, chosen or not.
    void GetResult(TMailSendInfo &result) const;

    QString Subject;
    QString Body;
    QDate Datum;
    bool SendDocumentsAsPDF = false;
    QList<TSendMailPersonRow> Rows;

private:
    // The common value of the letters, 0 when they differ, -1 without letters.
    static int Summary(const TSendMailPersonRow &row);
    void ApplyTick(TSendMailPersonRow &row, bool ticked);

    QDate xToday;
};
