/*
 * Splits each record into two abstract views, one with the known facts and one with the choice to
 * send, and lets a single final class implement both. TMailInitInfo lists the objects through the
 * fact views and TMailSendInfo through the send views, so the same object can stand in both lists,
 * and a number set through one view is read through the other. The two views of a record are
 * unrelated types, so getting from one to the other takes a cast across the object, such as
 * std::dynamic_pointer_cast. The lists share ownership: an object lives as long as some list or
 * pointer still holds it.
 */
#pragma once

#include "tools.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

// What the data center and the adviser-mail dialog "Mailversand" hand each other: one
// information object per adviser or clerk and one per letter, each seen through the interface
// that suits its reader. Dates that are not set (01.01.1900 or earlier) mean "never mailed".

class IMailBeraterInfo {
public:
    // Each of the four interfaces has its own value; a new interface needs a fresh one, or the two
    // could not be told apart by it.
    static constexpr QUuid IID{0xB14730F9, 0x2578, 0x4206, 0x9C, 0xDB, 0x8F, 0x71, 0xF5, 0x0D, 0x35, 0xF9};
    virtual ~IMailBeraterInfo() = default;

    virtual int GetAktionsNummer() const = 0;
    virtual int GetBeraterNummer() const = 0;
    virtual QString GetEMailAdress1() const = 0;
    virtual QString GetEMailAdress2() const = 0;
    virtual QDateTime GetLetzteDokumente() const = 0;
    virtual QDateTime GetLetzteEMail() const = 0;
    virtual QDateTime GetLetzteMitarbeiterListe() const = 0;
    virtual void SetAktionsNummer(int value) = 0;
    virtual void SetBeraterNummer(int value) = 0;
    virtual void SetEMailAdress1(const QString &value) = 0;
    virtual void SetEMailAdress2(const QString &value) = 0;
    virtual void SetLetzteDokumente(const QDateTime &value) = 0;
    virtual void SetLetzteEMail(const QDateTime &value) = 0;
    virtual void SetLetzteMitarbeiterListe(const QDateTime &value) = 0;
};

class IMailBeraterSendInfo {
public:
    static constexpr QUuid IID{0x4A1E053C, 0xBB24, 0x4CD3, 0x80, 0xCD, 0xC9, 0xC3, 0x21, 0x6B, 0x4B, 0xDF};
    // Lets an object be destroyed through this view. The implementing classes have two bases, so a
    // pointer to one view need not hold the same address as a pointer to the other.
    virtual ~IMailBeraterSendInfo() = default;

    // The two numbers are declared in both adviser views with the same signature, so a reader of
    // either can tell whose record it holds without casting.
    virtual int GetAktionsNummer() const = 0;
    virtual int GetBeraterNummer() const = 0;
    virtual bool GetSendMail() const = 0;
    virtual bool GetSendMitarbeiterliste() const = 0;
    virtual void SetAktionsNummer(int value) = 0;
    virtual void SetBeraterNummer(int value) = 0;
    virtual void SetSendMail(bool value) = 0;
    virtual void SetSendMitarbeiterliste(bool value) = 0;
};

class IMailDokumentInfo {
public:
    static constexpr QUuid IID{0x1F2B3ED6, 0x4A32, 0x4327, 0xB2, 0xB5, 0x58, 0x06, 0x6C, 0xD2, 0x06, 0x40};
    virtual ~IMailDokumentInfo() = default;

    virtual int GetAktionsNummer() const = 0;
    virtual int GetBeraterNummer() const = 0;
    virtual int GetDokumentID() const = 0;
    // A fact about the past, kept apart from the choice to send: setting GetSendDokument's flag in
    // the other view does not change this date.
    virtual QDateTime GetLetzteMailDokument() const = 0;
    virtual void SetAktionsNummer(int value) = 0;
    virtual void SetBeraterNummer(int value) = 0;
    virtual void SetDokumentID(int value) = 0;
    virtual void SetLetzteMailDokument(const QDateTime &value) = 0;
};

class IMailDokumentSendInfo {
public:
    static constexpr QUuid IID{0x556F88A5, 0xA230, 0x4120, 0x8E, 0x59, 0x14, 0x32, 0xA3, 0xC6, 0x3B, 0xDD};
    virtual ~IMailDokumentSendInfo() = default;

    virtual int GetAktionsNummer() const = 0;
    virtual int GetBeraterNummer() const = 0;
    virtual int GetDokumentID() const = 0;
    // Independent of GetSendDokument: a letter with SendAsPdf true and SendDokument false has a
    // format chosen but is not marked for sending.
    virtual bool GetSendAsPdf() const = 0;
    virtual bool GetSendDokument() const = 0;
    virtual void SetAktionsNummer(int value) = 0;
    virtual void SetBeraterNummer(int value) = 0;
    virtual void SetDokumentID(int value) = 0;
    virtual void SetSendAsPdf(bool value) = 0;
    virtual void SetSendDokument(bool value) = 0;
};

using IMailBeraterInfoPtr = std::shared_ptr<IMailBeraterInfo>;
using IMailBeraterSendInfoPtr = std::shared_ptr<IMailBeraterSendInfo>;
using IMailDokumentInfoPtr = std::shared_ptr<IMailDokumentInfo>;
using IMailDokumentSendInfoPtr = std::shared_ptr<IMailDokumentSendInfo>;

// One adviser or clerk: everything starts at zero or empty.
class TMailBeraterInfo final : public IMailBeraterSendInfo, public IMailBeraterInfo {
public:
    // One override serves both base interfaces. If the signature changed in just one of them, that
    // one would stay unimplemented and the class abstract, so no object could be created.
    int GetAktionsNummer() const override { return FAktionsNummer; }
    int GetBeraterNummer() const override { return FBeraterNummer; }
    QString GetEMailAdress1() const override { return FEMailAdress1; }
    QString GetEMailAdress2() const override { return FEMailAdress2; }
    QDateTime GetLetzteDokumente() const override { return FLetzteDokumente; }
    QDateTime GetLetzteEMail() const override { return FLetzteEMail; }
    QDateTime GetLetzteMitarbeiterListe() const override { return FLetzteMitarbeiterListe; }
    bool GetSendMail() const override { return FSendMail; }
    bool GetSendMitarbeiterliste() const override { return FSendMitarbeiterListe; }
    void SetAktionsNummer(int value) override { FAktionsNummer = value; }
    void SetBeraterNummer(int value) override { FBeraterNummer = value; }
    void SetEMailAdress1(const QString &value) override { FEMailAdress1 = value; }
    void SetEMailAdress2(const QString &value) override { FEMailAdress2 = value; }
    void SetLetzteDokumente(const QDateTime &value) override { FLetzteDokumente = value; }
    void SetLetzteEMail(const QDateTime &value) override { FLetzteEMail = value; }
    void SetLetzteMitarbeiterListe(const QDateTime &value) override { FLetzteMitarbeiterListe = value; }
    void SetSendMail(bool value) override { FSendMail = value; }
    void SetSendMitarbeiterliste(bool value) override { FSendMitarbeiterListe = value; }

private:
    QString FEMailAdress1;
    QString FEMailAdress2;
    int FAktionsNummer = 0;
    int FBeraterNummer = 0;
    // The dates of an adviser start as null QDateTime values, for which isValid() is false, while
    // a letter starts from DateNotSet(). A test for "never mailed" has to cover both.
    QDateTime FLetzteEMail;
    QDateTime FLetzteMitarbeiterListe;
    bool FSendMail = false;
    bool FSendMitarbeiterListe = false;
    QDateTime FLetzteDokumente;
};

// One letter: the numbers start at -1, the last mail at "never".
class TMailDokumentInfo final : public IMailDokumentSendInfo, public IMailDokumentInfo {
public:
    // Needed because a plain QDateTime member would start null instead of at the agreed "not set"
    // date.
    TMailDokumentInfo() : FLetzteMailDokument(DateNotSet()) {}

    int GetAktionsNummer() const override { return FAktionsNummer; }
    int GetBeraterNummer() const override { return FBeraterNummer; }
    int GetDokumentID() const override { return FDokumentID; }
    QDateTime GetLetzteMailDokument() const override { return FLetzteMailDokument; }
    bool GetSendAsPdf() const override { return FSendAsPdf; }
    bool GetSendDokument() const override { return FSendDokument; }
    void SetAktionsNummer(int value) override { FAktionsNummer = value; }
    void SetBeraterNummer(int value) override { FBeraterNummer = value; }
    void SetDokumentID(int value) override { FDokumentID = value; }
    void SetLetzteMailDokument(const QDateTime &value) override { FLetzteMailDokument = value; }
    void SetSendAsPdf(bool value) override { FSendAsPdf = value; }
    void SetSendDokument(bool value) override { FSendDokument = value; }

private:
    // An adviser's numbers start at 0, so an unfilled letter does not match an unfilled adviser by
    // number (-1 against 0). Set both numbers on both objects before pairing them.
    int FAktionsNummer = -1;
    int FBeraterNummer = -1;
    int FDokumentID = -1;
    bool FSendDokument = false;
    QDateTime FLetzteMailDokument;
    bool FSendAsPdf = false;
};

// What the caller hands the dialog.
struct TMailInitInfo {
    QString DefaultSubject;
    QString DefaultBody;
    // Defaults for the dialog as a whole; they are separate from the flags inside the objects, and
    // nothing in these types copies them over.
    bool DefaultSendMitarbeiterliste = false;
    bool DefaultSendDokuemnt = false;
    // Copying the struct copies the pointers, not the objects, so a change made through one copy
    // shows in the other.
    QList<IMailBeraterInfoPtr> BeraterInfo;
    QList<IMailDokumentInfoPtr> DokumentInfo;
};

// What the dialog hands back: every person and letter of the init info, chosen or not.
struct TMailSendInfo {
    QString Subject;
    QString Body;
    // Null until it is set, unlike the flags and numbers, which have usable start values.
    QDateTime Datum;
    // Being in the list does not mean being chosen: with three advisers and one ticked, the list
    // has three entries and GetSendMail is true for one. Test the flags of each entry before
    // sending.
    QList<IMailBeraterSendInfoPtr> BeraterSend;
    QList<IMailDokumentSendInfoPtr> DokumentSend;
};
