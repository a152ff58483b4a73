#pragma once

#include "clsCache.h"
#include "clsEntity.h"
#include "uWGList.h"

#include <QString>
#include <QStringList>
#include <memory>

// One catalogue row as the administration edits it. The attachment arrays hold document 1 at
// index 0 and document 2 at index 1; a page count of 0 is stored as empty.
struct TUnterlageRow {
    QString Unterlagentext;
    QString Unterlage;
    QString Stichtag;
    int EinmalDruckCn = 999;
    bool StichtagActive = false;
    int StichtagTag = 31;
    int StichtagMonat = 12;
    int StichtagJahr = 0;
    QString Infotext[6];
    QString Dokument[2];
    int DokumentSeiten[2] = {0, 0};
    QString DokumentPfad[2];
};

// The catalogue of required papers: for every paper text the host ever delivered, the printed
// designation, the key-date pattern, the attachment documents, the info texts and the once-only
// print rule. A paper text matches a row of the same text (ignoring case) or a prefix pattern
// ending in "%"; a row of the same text wins, and among patterns the first in catalogue order.
class TclsUnterlage : public TclsEntity {
public:
    TclsUnterlage(kelmirad::RecordSet &query);

    // Same text ignoring case, or the trimmed catalogue text ends in "%" and the paper text
    // begins with the rest of it, ignoring case.
    static bool UnterlagenBezeichnungMatches(const QString &catalogueText, const QString &paperText);

    // True when a cache (table) row matches; the cache (query) then stands on it.
    bool LocateInCache(const QString &AUnterlagenText, bool AUseWildcardCheck);
    bool LocateInQuery(const QString &AUnterlagenText, bool AUseWildcardCheck);

    // Makes sure that the paper text has a catalogue row, appending one with the defaults when
    // none matches, and caches the row: 1, or -1.
    int PutUnterlage(const QString &unterlagentext);
    // The printed designation and key-date text of a paper; false when it is not in the
    // catalogue (the designation is then the paper text and the date text stays).
    bool GetUnterlage(const QString &findunterlage, QString &unterlagentext, QString &stichtag);
    // Full path of attachment document 1 or 2 (empty when none is set), its pages and the
    // matching catalogue text; "@FAIL@" when the paper is not in the catalogue or on failure.
    QString GetUnterlagendokument(const QString &AUnterlage, int ANumber, int &anzseiten, QString &AUnterlagenBez);
    // The existing attachment files of the letter's papers that are not replaced, each once, in
    // item order, document 1 before document 2.
    kelmirad::IWGListPtr<QString> GetDokumentUnterlagenAnhaenge(int ADokumentID);
    // The info-text file of kind 1 to 6, or "@FAIL@".
    QString GetInfotext(const QString &unterlage, int kind);

    // Checks the first attachment document and the info texts of every row; with `allowcreate`
    // a missing file is created from the blank "Vordruck VSA" or "Infotext VSA". 1 when all
    // files are there afterwards, else -1.
    int Plausi(bool allowcreate);
    // A once-only count of 0 would never print the paper: such rows get 1, their texts are listed.
    int PlausiDruckCn(QStringList &mystringlist);
    // The row of exactly this catalogue text: 1, 0 when there is none, -1 with the reason in
    // `failure`. The caller reports a failure under its own number.
    int ReadRow(const QString &unterlagentext, TUnterlageRow &row, QString &failure);
    // Writes every edited column of the row of its catalogue text: 1, or -1 with the reason in
    // `failure` when the row is gone or the database refuses (the row then stays as it was).
    int WriteRow(const TUnterlageRow &row, QString &failure);
    // Ends an edit of the administration: 1 posts, 2 cancels.
    int CloseRecord(int mytype);

    QVariant GetFieldValue(const QString &AField) const;
    TDBCache &GetUnterlagenCache() { return *UnterlagenCache; }

    // The file in the folder (the template sub-folder "Dokumentanhang" when the folder is
    // empty); an existing file is found without regard to case. Empty for a blank name.
    static QString CreateDokumentFilePath(const QString &folder, const QString &fileName);

private:
    bool findInQuery(const QString &text, bool wildcard);
    bool findExact(const QString &text);
    int AddUnterlage(const QString &text);
    bool checkAttachment(const QString &text, bool allowcreate);
    bool checkInfotexts(const QString &text, bool allowcreate);

    std::unique_ptr<TDBCache> UnterlagenCache;
};

// Created at start-up.
extern TclsUnterlage *cUnterlage;
