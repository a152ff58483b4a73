#pragma once

#include "clsCache.h"
#include "clsEntity.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TVorlageFeld;

// The letter templates (table Vorlage): one row per template file of the template folder,
// named by the file name without extension in upper case. Files are looked up in the template
// folder without regard to case. Reports go to the error collector as unit 3.
class TVorlage : public TclsEntity {
public:
    TVorlage(kelmirad::RecordSet &query, kelmirad::RecordSet &dcQuery, TVorlageFeld &vorlageFeld);

    // The template's number; the row is created (active, letter type "E") when the name is new.
    // The name is stored upper case letter by letter ("ß" stays). -1 on failure and for a name
    // that is no valid template name.
    int PutVorlage(const QString &vorlagenname);
    // A template name names a file in the template folder: not blank, no path separator, not
    // "." or "..". Dots inside a name ("KREDIT..ALT") are allowed.
    static bool IsValidName(const QString &name);
    // The message for a name that is no valid template name.
    static QString InvalidNameText(const QString &name);
    // The name, or "@FAIL@" when there is no such template or on failure; name gets the same.
    QString GetVorlagenname(int vorlagenr, QString &name);
    // -1 when there is no such template or on failure.
    int GetVorlagenr(const QString &vorlagename);
    // The date of the template file; the date for "not set" when there is no file.
    QDateTime GetVorlageDatum(const QString &vorlagename);
    QString GetBriefTyp(int vorlagenr, QString &typ);
    int SetBriefTyp(int vorlagenr, const QString &typ);
    // The column; the text stays as it is when there is no such template.
    void GetGroupIdent(int AVorlageNr, QString &AGroupIdent);
    void GetMahnstufe(int AVorlageNr, QString &AMahnstufe);
    int SetGroupIdentMahnstufe(int AVorlageNr, const QString &AGroupIdent, const QString &AMahnstufe);
    // The name is compared without regard to case. 1, or -1 when not found or on failure.
    int SwitchVorlage(const QString &vorlagename, bool aktiv);
    bool HasPage2(int vorlagenr);
    // The attachment document printed with every letter of the template: 1 found, 0 not found
    // (then name and folder are empty, the pages 0 and the print flag as the caller set it).
    int GetVorlagenDokument(int AVorlagenNummer, QString &AOutDokName, QString &AOutDokPfad, int &AOutDokSeitenzahl,
                            bool &AOutPrintUnterlagen);
    int SetVorlagenDokument(int AVorlagenNummer, const QString &ADokName, const QString &ADokPfad, int ADokSeitenzahl,
                            bool APrintUnterlagen);
    // True when the letter's template has an attachment document that exists; AAnhang is its path.
    bool GetDokumentVorlagenAnhang(int ADokumentID, QString &AAnhang);
    // Folder and file name of an attachment document as one path; an empty folder means the
    // template sub-folder "Dokumentanhang". Empty when the name is blank.
    static QString CreateDokumentFilePath(const QString &folder, const QString &fileName);

    // Checks every active template: its attachment document and its file exist (a missing file
    // is made from "Einzelbrief" when allowed), and a file changed since the last inventory is
    // inventoried again. With onlyreinvent only the last. 1 all right, -1 a problem was found.
    int Plausi(bool allowcreate, bool onlyreinvent);
    // Rebuilds the template's field inventory from the file and stores the file's date and
    // whether its first page differs. A file that cannot be read changes nothing. 1, or -1.
    int Inventar(int vorlagenr, const QString &filename);

    // Rows of Vorlage by Vorlagenr, copied in as they are looked up.
    std::unique_ptr<TDBCache> VorlagenCache;
    // The same rows for the data center, which fills it.
    std::unique_ptr<TDBCache> DCVorlagenCache;

private:
    struct Checked {
        int nr = 0;
        QString name;
        QString dokument;
        QString dokumentPfad;
        QDateTime datum;
    };

    bool LocateNr(int vorlagenr);
    // The template of a name, compared without regard to case; false also when reading failed.
    bool LocateName(const QString &vorlagename);
    // Posts the current row and keeps the cached copy in step.
    void PostAndCache();
    void CancelQuietly();
    // The template file of a name in the template folder, found without regard to case.
    QString VorlagenDatei(const QString &name) const;
    // Makes the missing file of a template as a copy of "Einzelbrief"; empty on success, else why not.
    QString CreateFromEinzelbrief(const QString &name) const;
    int WriteInventarDatum(int vorlagenr, const QString &file, bool hasPage2);

    TVorlageFeld &xVorlageFeld;
};

// Created by the start-up; tests make their own.
extern TVorlage *cVorlage;
