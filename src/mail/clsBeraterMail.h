#pragma once

#include "clsMailModul.h"
#include "uWGList.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// A mail to an adviser with adviser lists, or to a clerk with clerk lists.
enum TBeraterMailMode { mBeraterMailBerater = 0, mBeraterMailSB = 1 };

// One letter to attach.
struct TDocumentAttachment {
    int DokumentID = -1;
    bool SendAsPdf = false;
    bool operator==(const TDocumentAttachment &) const = default;
};

// One mail to an adviser or clerk.
struct TBeraterMailParameter {
    int Aktionsnummer = -1;
    // GST * 10000 + SC * 100 + BP.
    int Beraternummer = -1;
    TBeraterMailMode Mode = mBeraterMailBerater;
    // The value of {Datum} in the body.
    QDateTime Datum;
    // Sent as it is.
    QString Subject;
    // Lines with placeholders.
    QString Body;
    bool SendMitarbeiterListe = false;
    kelmirad::IWGListPtr<TDocumentAttachment> AttachmentDocuments;

    // Numbers -1, an adviser mail, day 0, empty texts, no lists and a new empty letter list.
    void CreateNew();
};

// The mail to an adviser or clerk about a run: the person's lists of the run and the chosen
// letters attached, the body's placeholders filled from the person's row.
class TclsBeraterMail : public TclsMailModul {
public:
    // 0 for a test run (nothing sent), 1 when the mail went out, -1 otherwise. Afterwards the
    // members below say what the mail carried; xMailListe holds its result line and names every
    // requested list or letter that was left out, and a mail that went to the sender instead.
    int SendBeraterMail(const TBeraterMailParameter &param);

    // A blank address, or one the allowed domains refuse, becomes the current user's own.
    int AddRecipient(const QString &address) override;
    // A blank address adds nothing; a refused one becomes the current user's own.
    int AddCC(const QString &address) override;

    // Of the last mail: it went to the sender because the person's address was refused or the
    // person was not found.
    bool xRedirected = false;
    // At least one list was attached.
    bool xListeAngehaengt = false;
    // The letters attached, in the order asked for.
    QList<int> xDokumenteAngehaengt;

private:
    // The values of the person's row by lower-case column name; empty values when the person
    // was not found.
    void ReadBeraterRow(bool found);
    void AttachListen(const TBeraterMailParameter &param);
    void AttachDokumente(const TBeraterMailParameter &param);
    // The line with every placeholder filled once; inserted values are not expanded again.
    QString FillPlaceholders(const QString &line, const QDateTime &datum) const;
    QString PlaceholderValue(const QString &name, const QDateTime &datum) const;
    QString RedirectTarget();

    QHash<QString, QString> xBeraterRow;
    QStringList xNotes;
};

extern TclsBeraterMail *cBeraterMail;
