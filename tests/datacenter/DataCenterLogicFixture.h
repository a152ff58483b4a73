/*
 * Lets tests drive the data center without a user: a scripted dialog object hands out prepared
 * answers and keeps the questions, while the fixture builds the table objects, publishes them
 * through program-wide pointers and creates the center on the base fixture's tree. A test sets its
 * answers in dialogs, acts through center, then compares the tree lines or the recorded questions.
 * With createCenter off, the test has to create center itself before it calls select, shownTree or
 * loadRunOne, which all dereference it.
 */
#pragma once

#include "DataCenterFixture.h"

#include "CentralVar.h"
#include "clsAktionCn.h"
#include "clsAktionLog.h"
#include "clsAktionVorlage.h"
#include "clsAktionVorlageBerater.h"
#include "clsAktionen.h"
#include "clsDCProfil.h"
#include "clsDokSearch.h"
#include "clsEmpfaenger.h"
#include "clsFeld.h"
#include "clsKunde.h"
#include "clsVorlage.h"
#include "clsVorlageFeld.h"
#include "uDataCenter.h"
#include "uRunDialogs.h"

#include <deque>
#include <memory>


namespace kelmirad::test {

// Answers the data center's dialogs from a script and records what was asked.
class ScriptedDialogs : public IDataCenterDialogs, public IRunDialogs {
public:
    void EditProfiles() override { ++profileDialogs; }
    std::optional<TDokSucheInput> DokSuche() override
    {
        ++searchDialogs;
        // Each search uses up one queued answer, and an empty queue stands for a cancelled dialog.
        // The counter rises in both cases.
        if (searches.empty())
            return std::nullopt;
        const TDokSucheInput input = searches.front();
        searches.pop_front();
        return input;
    }
    bool AdresseEdit(TAdresseEditData &data) override
    {
        // The incoming data is copied before it is overwritten, so a test can check what the
        // dialog was offered. The prepared address is not used up and answers later calls too.
        shownAddress = data;
        if (!address)
            return false;
        data = *address;
        return true;
    }
    bool ExecuteTransfer(int, bool) override { return false; }
    QList<int> SelectAktion(const QString &caption) override
    {
        // Memo adds its headlines to the same list, so captions holds the order of both kinds of
        // dialog.
        captions << caption;
        return selection;
    }
    std::optional<QDate> Datum(const QString &, int) override { return std::nullopt; }
    bool DatumRegenerate() override { return false; }
    int Memo(const QString &headline, QStringList &lines) override
    {
        captions << headline;
        shownMemo = lines;
        // Without a prepared memo the result is 2 and the caller's lines stay unchanged; with one
        // they are replaced and the result is 1.
        if (!memo)
            return 2;
        lines = *memo;
        return 1;
    }

    int profileDialogs = 0;
    int searchDialogs = 0;
    std::deque<TDokSucheInput> searches;
    std::optional<TAdresseEditData> address;
    TAdresseEditData shownAddress;
    QList<int> selection;
    QStringList captions;
    std::optional<QStringList> memo;
    QStringList shownMemo;
};

class DataCenterLogicTest : public DataCenterTest {
protected:
    // Set up the program-wide objects and the data center; `createCenter` false leaves it to the test.
    bool createCenter = true;
    void SetUp() override
    {
        DataCenterTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The order matters: TVorlageFeld is given *feld, and TVorlage is given *vorlageFeld.
        feld = std::make_unique<TFeld>(data->QueryFeld);
        vorlageFeld = std::make_unique<TVorlageFeld>(data->QueryVorlagefeld, *feld);
        vorlage = std::make_unique<TVorlage>(data->QueryVorlage, data->QueryDCVorlage, *vorlageFeld);
        aktion = std::make_unique<TAktion>(data->QueryAktion, data->QueryDCAktion);
        aktionLog = std::make_unique<TAktionLog>(data->QueryAktionLog);
        aktionCn = std::make_unique<TclsAktionCn>(data->QueryAktionCn);
        aktionVorlage = std::make_unique<TAktionVorlage>(data->QueryAktionVorlage);
        aktionVorlageBerater = std::make_unique<TAktionVorlageBerater>(data->QueryAktionVorlageBerater);
        empfaenger = std::make_unique<TclsEmpfaenger>(*data);
        kundeTable = std::make_unique<TKunde>(*data);
        // These program-wide pointers do not own their objects; the unique_ptr members do, and
        // TearDown sets the pointers back to null before the members are destroyed.
        cVorlage = vorlage.get();
        cAktion = aktion.get();
        cAktionLog = aktionLog.get();
        cAktionCn = aktionCn.get();
        AktionVorlage = aktionVorlage.get();
        AktionVorlageBerater = aktionVorlageBerater.get();
        cEmpfaenger = empfaenger.get();
        cKunde = kundeTable.get();
        profil = std::make_unique<TclsDCProfil>(db());
        SetRunDialogs(&dialogs);
        // Read during SetUp, so a derived fixture has to change the flag earlier, for instance in
        // its constructor; the test body is too late.
        if (createCenter) {
            center = std::make_unique<TDataCenter>(db(), *tree, *profil, search, dialogs);
            center->MyInit();
        }
    }
    void TearDown() override
    {
        SetRunDialogs(nullptr);
        // The center was given *profil and the base fixture's *tree, so it goes before either of
        // them.
        center.reset();
        profil.reset();
        cVorlage = nullptr;
        cAktion = nullptr;
        cAktionLog = nullptr;
        cAktionCn = nullptr;
        AktionVorlage = nullptr;
        AktionVorlageBerater = nullptr;
        cEmpfaenger = nullptr;
        cKunde = nullptr;
        DataCenterTest::TearDown();
    }
    TDCNode *select(const QString &text)
    {
        TDCNode *node = findIn(center->Model()->root(), text);
        // A missing node is reported with the wanted text but does not end the test, so the caller
        // may get null back.
        EXPECT_TRUE(node) << text.toStdString();
        if (node)
            center->ChangeTreeViewNode({node});
        return node;
    }
    static TDCNode *findIn(TDCNode *node, const QString &text)
    {
        for (int i = 0; i < node->childCount(); ++i) {
            if (node->child(i)->text() == text)
                return node->child(i);
            if (TDCNode *found = findIn(node->child(i), text))
                return found;
        }
        return nullptr;
    }
    QStringList shownTree() { return dump(center->Model()->root()); }
    void loadRunOne(bool all = true)
    {
        // This is what SelectAktion will answer, so it must be set before LoadAktion. With all
        // false only the unprocessed flag stays on, which leaves out the states of letters 2
        // (printed), 3 (sent) and 4 (blocked).
        dialogs.selection = {1};
        center->SetUnbearbeitet(true);
        center->Gedruckt = all;
        center->Gesendet = all;
        center->Blockiert = all;
        center->LoadAktion(true);
    }
    bool letterChanged(int id) { return Database::normalise(scalar("SELECT HasChanged FROM Dokument WHERE DokumentID=?", {id}), QMetaType::Bool).toBool(); }

    // Members are destroyed in reverse order of declaration, so each object here goes before the
    // one it was built on.
    std::unique_ptr<TFeld> feld;
    std::unique_ptr<TVorlageFeld> vorlageFeld;
    std::unique_ptr<TVorlage> vorlage;
    std::unique_ptr<TAktion> aktion;
    std::unique_ptr<TAktionLog> aktionLog;
    std::unique_ptr<TclsAktionCn> aktionCn;
    std::unique_ptr<TAktionVorlage> aktionVorlage;
    std::unique_ptr<TAktionVorlageBerater> aktionVorlageBerater;
    std::unique_ptr<TclsEmpfaenger> empfaenger;
    std::unique_ptr<TKunde> kundeTable;
    std::unique_ptr<TclsDCProfil> profil;
    TDokSearch search;
    ScriptedDialogs dialogs;
    std::unique_ptr<TDataCenter> center;
};

} // namespace kelmirad::test
