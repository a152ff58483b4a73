#pragma once

#include "CentralVar.h"
#include "uDCTreeModel.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

class TDCTree;
class TclsDCProfil;
class TDokSearch;

namespace kelmirad {
class Database;
class Progress;
}

// What the search dialog returns, as typed.
struct TDokSucheInput {
    QString Empfaenger;
    QString DokumentID;
    QString Personennummer;
};

// The values the address dialog edits.
struct TAdresseEditData {
    QString Adresse;
    QString BriefAnrede1;
    QString BriefAnrede2;
    QString EMailAn;
    QString EMailCC;
    QString EMailBCC;
};

// The data center's own dialogs. The window installs the widgets; tests script them. The run
// selection and the memo dialog come through RunDialogs().
class IDataCenterDialogs {
public:
    virtual ~IDataCenterDialogs() = default;
    // "Profileinstellungen"; the profile list is read again afterwards.
    virtual void EditProfiles() = 0;
    // "Dokumentsuche": none when cancelled.
    virtual std::optional<TDokSucheInput> DokSuche() = 0;
    // "Adresse": true on OK with the values changed in place.
    virtual bool AdresseEdit(TAdresseEditData &data) = 0;
};

// The pages the frame shows, by node kind.
enum class TDCPage { Aktion = 0, Berater = 1, Vorlage = 2, Empfaenger = 3, Dokument = 4, Kunde = 5 };

struct TDCAktionPage {
    int Dokumente = 0;
    int Gedruckt = 0;
    int Gesendet = 0;
    int Blockiert = 0;
    int Rest = 0;
};

struct TDCBeraterPage {
    QString Beraterschluessel;
    QString Name;
    QString Telefon;
    QString Telefax;
    QString GST;
    QString GSTName;
    QString GSTTelefon;
    QString GSTTelefax;
};

struct TDCVorlagePage {
    QString Name;
    QString AnzahlGesamt = QStringLiteral("<unbekannt>");
    bool AnzahlGesamtEnabled = false;
    QString AnzahlBerater = QStringLiteral("<unbekannt>");
    bool AnzahlBeraterEnabled = false;
};

struct TDCEmpfaengerPage {
    QString BriefAnrede1;
    QString BriefAnrede2;
    QString BriefAnrede1Original;
    QString BriefAnrede2Original;
    QString Adresse;
    QString AdresseOriginal;
    QString EMailAn;
    QString EMailCC;
    QString EMailBCC;
    bool MailGesperrt = false;   // the label "Empfänger für E-Mailversand in der Verwaltung gesperrt"
    QString Personennummer;
    QString VerbundNr;
    bool Originaladresse = false;
    QStringList Sortierung;
    QString AdresseAm, AdresseVon, AnredeAm, AnredeVon, EMailAm, EMailVon;
};

struct TDCDokumentPage {
    QString DokumentID;
    QString Vorlage;
    bool Blockiert = false;
    QString EingetragenAm, EingetragenVon;
    QString ErzeugtAm, ErzeugtVon;
    bool Gedruckt = false;
    bool Gesendet = false;
    QString GesendetAm;
    QString StatusAm, StatusVon;
    bool EmpfaengerEnabled = false;
    QString Personennummer;
    QString AnzahlBlaetter;
    QString Empfaenger;
    QString Berater, BeraterOriginal, Sachbearbeiter, SachbearbeiterOriginal;
    QString Memo;
};

struct TDCUnterlageRow {
    int Lnr = 0;
    QString Unterlage;
    QString Stichtag;
    bool UnterdruecktAuto = false;
    bool UnterdruecktManuell = false;
    QString Mahnstatus;
    QString Memo;
};

struct TDCKundePage {
    QStringList Kunde;
    QString Personennummer;
    bool BlockierungGeaendert = false;
    QString BlockierungAm, BlockierungVon;
    QList<TDCUnterlageRow> Unterlagen;
    QString Berater, BeraterOriginal, Sachbearbeiter, SachbearbeiterOriginal;
};

// The data center's logic without widgets: quick filter and profile choice, loading runs into the
// tree, the detail page of the selected node, the changes made on the pages, and the search. The
// frame shows what it holds and forwards the user's actions.
class TDataCenter : public QObject {
    Q_OBJECT
public:
    TDataCenter(kelmirad::Database &db, TDCTree &tree, TclsDCProfil &profil, TDokSearch &search, IDataCenterDialogs &dialogs);
    ~TDataCenter() override;

    TDCTreeModel *Model() { return &m_model; }
    TDCTree &Tree() { return m_tree; }

    // Start-up: quick filter from the registry, the profiles (profile "Standard" written when
    // it is missing).
    void MyInit();

    // The quick filter boxes and the profile box.
    bool Unbearbeitet = true;
    bool Gedruckt = false;
    bool Gesendet = false;
    bool Blockiert = false;
    QString Profil = QStringLiteral("Standard");
    QStringList Profiles;
    // Checking "unbearbeitet" unchecks the others.
    void SetUnbearbeitet(bool checked);
    void RefreshProfiles();
    void ProfileVeraendern();

    // "&Letzte Aktion" (auswahl false) or "&Auswahl Aktionen".
    void LoadAktion(bool auswahl);
    void KontextReload();
    // 1 loaded, 0 refused, -1 failed.
    int LoadAktionInternal();
    const QStringList &Aktionsnummern() const { return xAktionsnummern; }

    // Takes a node with its branch out of the tree; the selection and the search hits forget them.
    void RemoveNode(TDCNode *node);

    // The selection changed; the page follows the single selected node.
    void ChangeTreeViewNode(const QList<TDCNode *> &selected);
    bool MultiSelected() const { return m_multi; }
    TDCPage CurrentPage() const { return m_page; }
    TDCNode *SelectedNode() const { return m_selected; }

    int DisplayAktion(int run);
    int DisplayBerater(int number);
    int DisplayVorlage(int run, int berater, int vorlage);
    int DisplayEmpfaenger(const QString &persnr, const QString &adressid);
    int DisplayDokument(int dokID);
    int DisplayKunde(int dokID, int lnr);

    TDCAktionPage AktionPage;
    TDCBeraterPage BeraterPage;
    TDCVorlagePage VorlagePage;
    TDCEmpfaengerPage EmpfaengerPage;
    TDCDokumentPage DokumentPage;
    TDCKundePage KundePage;

    // "Protokoll": the run log of the selected node's run; false without a selected node.
    bool ProtokollAnzeigen(QStringList &lines);
    // "Speichern": asks for the file; false when cancelled or not written.
    bool ProtokollSpeichern(const QStringList &lines);

    // "Ändern" on the recipient page.
    void AdresseAendern();
    // The box "Originaladresse" was clicked (ignored while the page is filled).
    void SetOriginaladresse(bool checked);
    // "Bearbeiten" of the letter memo.
    void MemoBearbeiten();
    void SetEmpfDokChanged(const QString &persnr, const QString &adressid);
    // The paper line of a grid row (row 1 the first paper), -1 outside the list.
    int GetCurrentUnterlagenLnr(int row) const;
    // The hint over "unterdr. (man.)" of a grid row: the memo of a manually suppressed paper.
    QString UnterlageHint(int row) const;

    // "Suchen" and "Weitersuchen": the node to select, or null.
    TDCNode *DokSuche();
    TDCNode *DokSucheNext();

signals:
    // The page or its contents changed.
    void pageChanged();
    // The tree was loaded anew.
    void treeLoaded();

private:
    void ShowPage(TDCPage page);

    kelmirad::Database &m_db;
    TDCTree &m_tree;
    TclsDCProfil &m_profil;
    TDokSearch &m_search;
    IDataCenterDialogs &m_dialogs;
    TDCTreeModel m_model;
    QStringList xAktionsnummern;
    TDCPage m_page = TDCPage::Aktion;
    bool m_multi = false;
    TDCNode *m_selected = nullptr;
    // Held while the recipient page is filled, so that its own box does not store.
    int FEmpfLock = 0;
    QString FCurrentEmpfPersNr;
    QString FCurrentEmpfAdressId;
    int m_currentDokID = 0;
    QList<int> FUnterlagenLnr;
};

extern TDataCenter *DataCenter;
