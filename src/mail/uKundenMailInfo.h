/*
 * Carries the recipients of customer mails from the data center to the dialog and back. One object
 * implements both interfaces: it goes in through the view without a send mark and comes back
 * through the view that has one, with AsSendInfo crossing between them. Both views work on the
 * same fields, so a value set through one is read at once through the other. The two structs at
 * the end hold the texts and the recipient list for each direction.
 */
#pragma once

#include "uWGList.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>

// What the data center and the customer-mail dialog exchange about each recipient: who it is,
// its addresses and salutations, its letters, whether the release list blocks it, and whether
// the user chose it for sending.
class IKundenMailEmpfaengerInfo {
public:
    static constexpr QUuid IID{0x9EA115B0, 0xA042, 0x48EC, 0x80, 0xA5, 0x61, 0xFD, 0x74, 0x68, 0x87, 0xDA};

    // Virtual, so that deleting through a pointer to this view destroys the whole object with its
    // other base.
    virtual ~IKundenMailEmpfaengerInfo() = default;
    // TSendKundenMailLogic reads neither this number nor the salutations; they reach the sender
    // unchanged because the dialog returns the same object.
    virtual int GetAktionsNummer() const = 0;
    virtual int GetBeraterNummer() const = 0;
    virtual QString GetBriefanrede1() const = 0;
    virtual QString GetBriefanrede2() const = 0;
    // There is no setter for the letters: their numbers are put into the list this returns.
    virtual kelmirad::IWGListPtr<int> GetDokumente() const = 0;
    // A recipient needs just one of the three addresses. CheckRecipient rejects it when all three
    // are blank or when one of them fails the address check.
    virtual QString GetEMailAdressAn() const = 0;
    virtual QString GetEMailAdressCC() const = 0;
    virtual QString GetEMailAdressBcc() const = 0;
    // Looked at only after the addresses have passed, so a blocked recipient without an address is
    // reported as having none.
    virtual bool GetEMailGesperrt() const = 0;
    virtual QString GetEmpfaengerAdressID() const = 0;
    virtual QString GetEmpfaengerNummer() const = 0;
    virtual void SetAktionsNummer(int value) = 0;
    virtual void SetBeraterNummer(int value) = 0;
    virtual void SetBriefanrede1(const QString &value) = 0;
    virtual void SetBriefanrede2(const QString &value) = 0;
    virtual void SetEMailAdressAn(const QString &value) = 0;
    virtual void SetEMailAdressCC(const QString &value) = 0;
    virtual void SetEMailAdressBcc(const QString &value) = 0;
    virtual void SetEMailGesperrt(bool value) = 0;
    virtual void SetEmpfaengerAdressID(const QString &value) = 0;
    virtual void SetEmpfaengerNummer(const QString &value) = 0;
};

// The same recipient as the dialog hands it back for sending (CC and BCC in the other order).
class IKundenMailEmpfaengerSendInfo {
public:
    static constexpr QUuid IID{0x1D73ECF0, 0x50FB, 0x44A3, 0xAA, 0xF1, 0x90, 0x9C, 0x0D, 0x29, 0xAE, 0x49};

    virtual ~IKundenMailEmpfaengerSendInfo() = default;
    virtual int GetAktionsNummer() const = 0;
    virtual int GetBeraterNummer() const = 0;
    virtual QString GetBriefanrede1() const = 0;
    virtual QString GetBriefanrede2() const = 0;
    virtual kelmirad::IWGListPtr<int> GetDokumente() const = 0;
    virtual QString GetEMailAdressAn() const = 0;
    virtual QString GetEMailAdressBcc() const = 0;
    virtual QString GetEMailAdressCC() const = 0;
    virtual bool GetEMailGesperrt() const = 0;
    virtual QString GetEmpfaengerAdressID() const = 0;
    virtual QString GetEmpfaengerNummer() const = 0;
    // False until TSendKundenMailLogic::GetResult marks the recipient. The first view lacks this
    // pair, so code holding only that view cannot see or change the choice.
    virtual bool GetSendMail() const = 0;
    virtual void SetAktionsNummer(int value) = 0;
    virtual void SetBeraterNummer(int value) = 0;
    virtual void SetBriefanrede1(const QString &value) = 0;
    virtual void SetBriefanrede2(const QString &value) = 0;
    virtual void SetEMailAdressAn(const QString &value) = 0;
    virtual void SetEMailAdressBcc(const QString &value) = 0;
    virtual void SetEMailAdressCC(const QString &value) = 0;
    virtual void SetEMailGesperrt(bool value) = 0;
    virtual void SetEmpfaengerAdressID(const QString &value) = 0;
    virtual void SetEmpfaengerNummer(const QString &value) = 0;
    virtual void SetSendMail(bool value) = 0;
};

using IKundenMailEmpfaengerInfoPtr = std::shared_ptr<IKundenMailEmpfaengerInfo>;
using IKundenMailEmpfaengerSendInfoPtr = std::shared_ptr<IKundenMailEmpfaengerSendInfo>;

// One object behind both views; every getter and setter reads or writes one field.
class TKundenMailEmpfaengerInfo final : public IKundenMailEmpfaengerInfo, public IKundenMailEmpfaengerSendInfo {
public:
    // Ownership is shared by one control block: pointers to either view keep the same object
    // alive, and it goes when the last of them is released.
    static std::shared_ptr<TKundenMailEmpfaengerInfo> Create() { return std::make_shared<TKundenMailEmpfaengerInfo>(); }

    // Each getter and setter declared alike in both bases is overridden once here for both. A
    // changed signature in one interface must be changed in the other too, or this class needs a
    // second override.
    int GetAktionsNummer() const override { return FAktionsNummer; }
    int GetBeraterNummer() const override { return FBeraterNummer; }
    QString GetBriefanrede1() const override { return FBriefanrede1; }
    QString GetBriefanrede2() const override { return FBriefanrede2; }
    // Hands out the pointer to the object's list, so whoever adds a letter through it changes this
    // recipient.
    kelmirad::IWGListPtr<int> GetDokumente() const override { return FDokumente; }
    QString GetEMailAdressAn() const override { return FEMailAdressAn; }
    QString GetEMailAdressBcc() const override { return FEMailAdressBcc; }
    QString GetEMailAdressCC() const override { return FEMailAdressCC; }
    bool GetEMailGesperrt() const override { return FEMailGesperrt; }
    QString GetEmpfaengerAdressID() const override { return FEmpfaengerAdressID; }
    QString GetEmpfaengerNummer() const override { return FEmpfaengerNummer; }
    bool GetSendMail() const override { return FSendMail; }
    void SetAktionsNummer(int value) override { FAktionsNummer = value; }
    void SetBeraterNummer(int value) override { FBeraterNummer = value; }
    void SetBriefanrede1(const QString &value) override { FBriefanrede1 = value; }
    void SetBriefanrede2(const QString &value) override { FBriefanrede2 = value; }
    void SetEMailAdressAn(const QString &value) override { FEMailAdressAn = value; }
    void SetEMailAdressBcc(const QString &value) override { FEMailAdressBcc = value; }
    void SetEMailAdressCC(const QString &value) override { FEMailAdressCC = value; }
    void SetEMailGesperrt(bool value) override { FEMailGesperrt = value; }
    void SetEmpfaengerAdressID(const QString &value) override { FEmpfaengerAdressID = value; }
    void SetEmpfaengerNummer(const QString &value) override { FEmpfaengerNummer = value; }
    void SetSendMail(bool value) override { FSendMail = value; }

private:
    int FAktionsNummer = 0;
    int FBeraterNummer = 0;
    QString FBriefanrede1;
    QString FBriefanrede2;
    // Created with the object, so a new recipient has an empty list and no null pointer.
    kelmirad::IWGListPtr<int> FDokumente = kelmirad::TWGList<int>::Create();
    QString FEMailAdressAn;
    QString FEMailAdressBcc;
    QString FEMailAdressCC;
    bool FEMailGesperrt = false;
    QString FEmpfaengerAdressID;
    QString FEmpfaengerNummer;
    bool FSendMail = false;
};

// What the data center hands to the customer-mail dialog.
struct TKundenMailInitInfo {
    // Init copies both defaults into the editable Subject and Body of the dialog logic; later
    // edits do not come back here.
    QString DefaultSubject;
    QString DefaultBody;
    // The position in this list is the key of a dialog row, and GetResult looks the recipient up
    // by it again. The list must therefore keep its order and length while the dialog is open.
    kelmirad::IWGListPtr<IKundenMailEmpfaengerInfoPtr> EmpfInfo = kelmirad::TWGList<IKundenMailEmpfaengerInfoPtr>::Create();
};

// What the dialog hands back: the texts, the date of {Datum} and the chosen recipients.
struct TKundenMailSendInfo {
    QString Subject;
    QString Body;
    // GetResult fills in the start of the chosen day, so the time of day carries no information.
    QDateTime Datum;
    // GetResult replaces this list by a new one, so entries added before that call are lost.
    kelmirad::IWGListPtr<IKundenMailEmpfaengerSendInfoPtr> EmpfSend = kelmirad::TWGList<IKundenMailEmpfaengerSendInfoPtr>::Create();
};

// The send view of a recipient information (both views are one object).
inline IKundenMailEmpfaengerSendInfoPtr AsSendInfo(const IKundenMailEmpfaengerInfoPtr &info)
{
    // A dynamic cast is needed because the two interfaces are unrelated and meet only in the
    // object's class. The result shares ownership with the argument; it is null for a null
    // argument or an object that lacks the send view, so callers must test it.
    return std::dynamic_pointer_cast<IKundenMailEmpfaengerSendInfo>(info);
}
