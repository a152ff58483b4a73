#pragma once

#include "RecordSet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <memory>

// One entry of the mail release list in memory.
class IEmpfaengerDefaultData {
public:
    virtual ~IEmpfaengerDefaultData() = default;
    virtual int GetBeraternummer() const = 0;
    virtual QString GetBezeichnung() const = 0;
    virtual QString GetEMailAn() const = 0;
    virtual QString GetEMailBCC() const = 0;
    virtual QString GetEMailCC() const = 0;
    // True: no e-mail may go to this person.
    virtual bool GetGesperrt() const = 0;
    virtual qint64 GetPersonennummer() const = 0;
    virtual void SetBeraternummer(int value) = 0;
    virtual void SetBezeichnung(const QString &value) = 0;
    virtual void SetEMailAn(const QString &value) = 0;
    virtual void SetEMailBCC(const QString &value) = 0;
    virtual void SetEMailCC(const QString &value) = 0;
    virtual void SetGesperrt(bool value) = 0;
    virtual void SetPersonennummer(qint64 value) = 0;
    // "Pers.Nr.: ..." with the filled fields and " - Gesperrt: JA" or " - Gesperrt: NEIN".
    virtual QString ConvertToString() const = 0;
    virtual bool GetFehler() const = 0;
    virtual void SetFehler(bool value) = 0;
};

using IEmpfaengerDefaultDataPtr = std::shared_ptr<IEmpfaengerDefaultData>;

class TEmpfaengerDefaultData : public IEmpfaengerDefaultData {
public:
    int GetBeraternummer() const override { return FBeraternummer; }
    QString GetBezeichnung() const override { return FBezeichnung; }
    QString GetEMailAn() const override { return FEMailAn; }
    QString GetEMailBCC() const override { return FEMailBCC; }
    QString GetEMailCC() const override { return FEMailCC; }
    bool GetGesperrt() const override { return FGesperrt; }
    qint64 GetPersonennummer() const override { return FPersonennummer; }
    void SetBeraternummer(int value) override { FBeraternummer = value; }
    void SetBezeichnung(const QString &value) override { FBezeichnung = value; }
    void SetEMailAn(const QString &value) override { FEMailAn = value; }
    void SetEMailBCC(const QString &value) override { FEMailBCC = value; }
    void SetEMailCC(const QString &value) override { FEMailCC = value; }
    void SetGesperrt(bool value) override { FGesperrt = value; }
    void SetPersonennummer(qint64 value) override { FPersonennummer = value; }
    QString ConvertToString() const override;
    bool GetFehler() const override { return FFehler; }
    void SetFehler(bool value) override { FFehler = value; }

private:
    qint64 FPersonennummer = 0;
    int FBeraternummer = 0;
    QString FBezeichnung;
    QString FEMailAn;
    QString FEMailCC;
    QString FEMailBCC;
    bool FGesperrt = false;
    bool FFehler = false;
};

// The mail release list (table EmpfaengerDefault): per person number the addresses that
// letters for that person may be mailed to, and whether mailing to the person is blocked.
class IEmpfaengerDefault {
public:
    static constexpr QUuid IID{0xc86772d8, 0xbcfc, 0x439a, 0xb5, 0x4e, 0x47, 0x70, 0x29, 0x23, 0x85, 0x52};

    virtual ~IEmpfaengerDefault() = default;
    // True when the person has an entry that is not blocked; `blocked` when the entry is blocked.
    virtual bool CanSendEMail(qint64 personennummer, bool &blocked) = 0;
    // Upsert by person number, stamped with user and time; the import also stamps ImportDate.
    virtual void Save(const IEmpfaengerDefaultData &data, bool fromImport) = 0;
    // Writes the row with that ID, stamped as Save does; appends the entry when the row is gone.
    // A person may have two rows: an edit must land in the row that was opened.
    virtual void SaveRow(int id, const IEmpfaengerDefaultData &data) = 0;
    // None when there is no such row.
    virtual IEmpfaengerDefaultDataPtr Load(int id) = 0;
    // The first entry of the person, or none. Database errors reach the caller.
    virtual IEmpfaengerDefaultDataPtr LoadByPersonennummer(qint64 personennummer) = 0;
    virtual IEmpfaengerDefaultDataPtr CreateNew() = 0;
    virtual void Delete(int id) = 0;
    virtual void DeletePersnummer(qint64 personennummer) = 0;
    // Writes the three addresses of the person's first entry, without stamps; nothing without one.
    virtual void UpdateEmpfaengerEMail(qint64 personennummer, const QString &an, const QString &cc, const QString &bcc) = 0;
    // The semicolon-separated import; true when the file could be read. `report` says what was done.
    virtual bool Import(const QString &fileName, bool importNew, bool updateExisting, QString &report) = 0;
};

using IEmpfaengerDefaultPtr = std::shared_ptr<IEmpfaengerDefault>;

// Created where it is needed, over the data module's query of the table.
// Database errors reach the caller; the import turns them into its report and stores nothing.
// The import reads the whole file first: a line it cannot read refuses the file.
class TEmpfaengerDefault : public IEmpfaengerDefault {
public:
    explicit TEmpfaengerDefault(kelmirad::RecordSet &query);

    bool CanSendEMail(qint64 personennummer, bool &blocked) override;
    void Save(const IEmpfaengerDefaultData &data, bool fromImport) override;
    void SaveRow(int id, const IEmpfaengerDefaultData &data) override;
    IEmpfaengerDefaultDataPtr Load(int id) override;
    IEmpfaengerDefaultDataPtr LoadByPersonennummer(qint64 personennummer) override;
    // Every person's entry (the first of a person listed twice) in one statement, for work that
    // asks for many persons.
    QHash<qint64, IEmpfaengerDefaultDataPtr> LoadAll();
    IEmpfaengerDefaultDataPtr CreateNew() override;
    void Delete(int id) override;
    void DeletePersnummer(qint64 personennummer) override;
    void UpdateEmpfaengerEMail(qint64 personennummer, const QString &an, const QString &cc, const QString &bcc) override;
    bool Import(const QString &fileName, bool importNew, bool updateExisting, QString &report) override;

    // True for a blank address; otherwise the address format, with `message` when it fails.
    static bool CheckEMailAdress(const QString &address, QString &message);

private:
    // Opens the query on the rows the condition selects, ordered by ID; true with a first row.
    bool Select(const QString &condition, const QVariant &value);
    IEmpfaengerDefaultDataPtr ReadCurrent() const;
    // Writes the entry into the row being edited or appended and posts it.
    void WriteCurrent(const IEmpfaengerDefaultData &data, bool fromImport);
    // A data line of the import file with its line number in the file (the header is line 1).
    struct TCsvLine {
        int number = 0;
        QString text;
    };
    // The header names in upper case and the non-blank data lines, each decoded on its own;
    // false with `error` when unreadable.
    static bool ReadCsvFile(const QString &fileName, QStringList &header, QList<TCsvLine> &lines, QString &error);

    kelmirad::RecordSet &xQuery;
};
