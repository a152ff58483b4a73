#pragma once

#include "uKundenMailInfo.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

// One recipient row of the customer-mail dialog's tree.
struct TSendKundenMailRow {
    // The recipient's position in the init list.
    int Index = -1;
    QString Bezeichnung;
    int CountDocuments = 0;
    QString EMailAn;
    QString EMailCC;
    QString EMailBcc;
    QString Info;
    bool Enabled = false;
    bool Checked = false;
    // Disabled because the release list does not allow mail ("... freigegeben"); other disabled
    // rows are shown inactive.
    bool BlockedStyle = false;
};

// An adviser of the tree with its recipients in list order.
struct TSendKundenMailNode {
    int Beraternummer = 0;
    QString Bezeichnung;
    QList<TSendKundenMailRow> Rows;
};

// The logic of the dialog "Mailversand" for customer mails, without its window: the recipients
// grouped by adviser with their checks, the two filters, the ticks and their count, the checks
// of OK and the result.
class TSendKundenMailLogic {
public:
    static constexpr int HelpContext = 50102;
    static const QString LayoutName;
    static const QString SwitchEmpfOhne;
    static const QString SwitchEmpfInvalid;

    TSendKundenMailLogic();

    // Subject and body from the defaults, the filters from the user's switches, then the tree.
    // What the rows show is read once here; the filters only rebuild from it.
    void Init(const TKundenMailInitInfo &info);
    // A click on a filter box: the tree is built again, every usable recipient ticked.
    void SetEmpfOhne(bool show);
    void SetEmpfInvalid(bool show);
    bool EmpfOhne() const { return FEmpfOhne; }
    bool EmpfInvalid() const { return FEmpfInvalid; }
    // Stores both filters as the user's switches.
    void SaveSwitches() const;

    const QList<TSendKundenMailNode> &Nodes() const { return FNodes; }
    // The shown row of an init index, or null.
    const TSendKundenMailRow *Row(int index) const;
    // Changes the tick of an enabled recipient row (by init index); false for any other.
    bool SetChecked(int index, bool checked);
    // "alles auswählen": every enabled row ticked, every disabled one unticked. "keine Auswahl".
    void SelectAll();
    void DeselectAll();
    // Ticked and enabled rows.
    int SelectedCount() const;
    QString CountText() const;

    // The checks of OK in order, with their messages; true when the dialog may close.
    bool CheckOk() const;
    // Texts and date as the window holds them, and every ticked, enabled recipient (marked to send).
    void GetResult(TKundenMailSendInfo &result) const;

    QString Subject;
    QString Body;
    QDate Datum;

private:
    enum class Check { Ok, OhneAdresse, Ungueltig, Gesperrt };
    struct Recipient {
        TSendKundenMailRow Row;
        Check State = Check::Ok;
        int Beraternummer = 0;
    };

    void BuildTree();
    static Check CheckRecipient(const IKundenMailEmpfaengerInfo &info, QString &text);
    static int CountDocuments(const IKundenMailEmpfaengerInfo &info);

    TKundenMailInitInfo FInitInfo;
    QVector<Recipient> FRecipients;
    QHash<int, QString> FBeraterNamen;
    QList<TSendKundenMailNode> FNodes;
    bool FEmpfOhne = true;
    bool FEmpfInvalid = true;
};
