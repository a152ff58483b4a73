#pragma once

#include "RecordSet.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <memory>

// What happens to a blocked person's data when it arrives from the host. Only saDoAnonymize
// changes stored data.
enum TSperrAktion { saDoNothing = 0, saDoAnonymize = 1, saDoLog = 2 };

// The blocked persons (table SperrPerson), one entry per person number.
class ISperrPerson {
public:
    // An identity of its own: a lookup of the mail release list must never find this.
    static constexpr QUuid IID{0x94e3e048, 0x89e9, 0x4563, 0xab, 0x02, 0x1b, 0x28, 0x82, 0x39, 0xb4, 0x67};

    virtual ~ISperrPerson() = default;
    // saDoNothing for a person who is not listed.
    virtual TSperrAktion GetSperrAktion(qint64 personennummer) = 0;
    // Edits the person's entry, or adds one stamped with the time and the user.
    virtual void Save(qint64 personennummer, const QString &bezeichnung, TSperrAktion aktion) = 0;
    virtual void Delete(int id) = 0;
    virtual void DeletePersnummer(qint64 personennummer) = 0;
};

using ISperrPersonPtr = std::shared_ptr<ISperrPerson>;

// Created where it is needed, over the data module's query of the table. Reports nothing:
// database errors reach the caller as DatabaseError.
class TSperrPerson : public ISperrPerson {
public:
    explicit TSperrPerson(kelmirad::RecordSet &query);

    TSperrAktion GetSperrAktion(qint64 personennummer) override;
    // Every listed person's action (the first entry of a person listed twice) in one statement,
    // for work that asks for many persons.
    QHash<qint64, TSperrAktion> GetSperrAktionen();
    void Save(qint64 personennummer, const QString &bezeichnung, TSperrAktion aktion) override;
    void Delete(int id) override;
    void DeletePersnummer(qint64 personennummer) override;

private:
    // The rows of one column value in the order they were made; true when there is one.
    bool SelectBy(const QString &column, const QVariant &value);

    kelmirad::RecordSet &xQuery;
};
