#pragma once

#include "clsMailModul.h"
#include "uWGList.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TKundenMailPdfs;

// One letter a customer mail carries.
struct TKundenDocumentAttachment {
    int DokumentID = 0;
    bool operator==(const TKundenDocumentAttachment &) const = default;
};

// One customer mail: the run and adviser it is logged under, the texts, the value of {Datum},
// the addresses, the salutations and the recipient's letters.
struct TKundenMailParameter {
    int Aktionsnummer = -1;
    int Beraternummer = -1;
    QString Subject;
    QString Body;
    QDateTime Datum;
    QString EMailAn;
    QString EMailCC;
    QString EMailBCC;
    QString Briefanrede1;
    QString Briefanrede2;
    kelmirad::IWGListPtr<TKundenDocumentAttachment> AttachmentDocuments;

    // Both numbers -1, every text empty, a new empty letter list; the caller sets Datum.
    static TKundenMailParameter CreateNew();
};

// The files of a customer mail in the order they are attached, each once, with the file of each
// letter whose own file was found.
struct TKundenMailFiles {
    QStringList Files;
    QHash<int, QString> LetterFile;
};

// Mails customers their letters: the letter (its PDF, else its Word file), the template's
// attachment document and the papers' attachment documents, every file that is no PDF laid
// out as one. Letters are marked as sent only when the mail went out and carried their file.
class TclsKundenMail : public TclsMailModul {
public:
    // 0 for a test run (nothing sent), 1 sent, -1 not sent: a refused address, no letter file
    // found, or the sending failed. Every attempt is logged like any mail.
    int SendKundenMail(const TKundenMailParameter &AParameter);

    // The To list from the text, which may hold several addresses separated by "," or ";". No
    // domain or format check; an address with a line break inside is refused (-1).
    int AddRecipient(const QString &address) override;
    // A blank address adds nothing; any other is added as it is, one entry. -1 for a line break.
    int AddCC(const QString &address) override;
    int AddBCC(const QString &address) override;

    // The existing files of the letters: each letter's PDF (its Word file when there is no PDF),
    // its template's attachment document, and its papers' attachment documents not collected
    // before.
    static TKundenMailFiles AttachmentFiles(const QList<int> &letters);
    // {Briefanrede_1}, {Briefanrede_2} and {Datum} (in the date format of the settings) replaced,
    // ignoring case, in one pass: a value that holds a placeholder stays as it is. A comma right
    // after a value that ends in one is dropped.
    static QString ExpandBody(const QString &body, const QString &anrede1, const QString &anrede2, const QDateTime &datum);

    // A series of mails lays out its attachments ahead and hands the result over here; without
    // one, each mail lays out its own files into a private folder removed after the mail.
    void SetPdfs(TKundenMailPdfs *pdfs) { xPdfs = pdfs; }
    // The letters the last mail marked as sent.
    const QList<int> &SentLetters() const { return xSentLetters; }

private:
    int AddCustomerAddress(QStringList &list, const QString &address, const QString &label);

    TKundenMailPdfs *xPdfs = nullptr;
    QList<int> xSentLetters;
};

// Created at start-up, always.
extern TclsKundenMail *cKundenMail;
