#pragma once

#include <QString>

#include <memory>

// One required-paper line of a host letter as the paper table delivers it before a run: the
// paper's name, its key date as text (a date, or a word such as "aktuell") and the host's flag
// for a current request.
class IBriefUnterlageRecord {
public:
    virtual ~IBriefUnterlageRecord() = default;

    virtual QString GetKennzeichen() const = 0;
    virtual QString GetNameUnterlage() const = 0;
    virtual QString GetStichtag() const = 0;
    virtual void SetKennzeichen(const QString &value) = 0;
    virtual void SetNameUnterlage(const QString &value) = 0;
    virtual void SetStichtag(const QString &value) = 0;
};

using IBriefUnterlageRecordPtr = std::shared_ptr<IBriefUnterlageRecord>;

class TBriefUnterlageRecord final : public IBriefUnterlageRecord {
public:
    static IBriefUnterlageRecordPtr Create() { return std::make_shared<TBriefUnterlageRecord>(); }

    QString GetKennzeichen() const override;
    QString GetNameUnterlage() const override;
    QString GetStichtag() const override;
    void SetKennzeichen(const QString &value) override;
    void SetNameUnterlage(const QString &value) override;
    void SetStichtag(const QString &value) override;

private:
    QString FKennzeichen;
    QString FNameUnterlage;
    QString FStichtag;
};
