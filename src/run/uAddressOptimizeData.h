#pragma once

#include <QString>

#include <memory>

namespace kelmirad {

// One recipient's address as the host delivers it: up to seven raw lines and the name parts.
class IAddressOptimizeData {
public:
    virtual ~IAddressOptimizeData() = default;

    virtual QString GetAdresszeile1() const = 0;
    // When the name is rebuilt, only a "-" at the trimmed end counts: it tells that the host split
    // a word here, so a rewrapped first name line is cut inside the word and ends in a hyphen.
    virtual QString GetAdresszeile2() const = 0;
    // With a rebuilt name this line is matched against the end of that name. "GmbH" under "Hans
    // Müller GmbH" continues it and is not printed again; "Abt. Einkauf" does not and gets its own
    // line.
    virtual QString GetAdresszeile3() const = 0;
    virtual QString GetAdresszeile4() const = 0;
    virtual QString GetAdresszeile5() const = 0;
    virtual QString GetAdresszeile6() const = 0;
    virtual QString GetAdresszeile7() const = 0;
    virtual QString GetNachname() const = 0;
    // The trimmed length first decides the place: up to 5 characters follow the surname, more than
    // 7 start a second line, and 6 or 7 depend on the legal form contained.
    virtual QString GetNamenserweiterung() const = 0;
    // Put in front of the finished name lines, so its length does not count towards the wrap
    // limit.
    virtual QString GetTitel() const = 0;
    virtual QString GetVorname() const = 0;
    // The setters keep the text as given; blanks at the ends are trimmed when the block is built.
    virtual void SetAdresszeile1(const QString &value) = 0;
    virtual void SetAdresszeile2(const QString &value) = 0;
    virtual void SetAdresszeile3(const QString &value) = 0;
    virtual void SetAdresszeile4(const QString &value) = 0;
    virtual void SetAdresszeile5(const QString &value) = 0;
    virtual void SetAdresszeile6(const QString &value) = 0;
    virtual void SetAdresszeile7(const QString &value) = 0;
    virtual void SetNachname(const QString &value) = 0;
    virtual void SetNamenserweiterung(const QString &value) = 0;
    virtual void SetTitel(const QString &value) = 0;
    virtual void SetVorname(const QString &value) = 0;
};

using IAddressOptimizeDataPtr = std::shared_ptr<IAddressOptimizeData>;

// Plain holder of the texts; every text is empty after creation.
class TAddressOptimizeData final : public IAddressOptimizeData {
public:
    static IAddressOptimizeDataPtr Create() { return std::make_shared<TAddressOptimizeData>(); }

    QString GetAdresszeile1() const override { return FAdresszeile1; }
    QString GetAdresszeile2() const override { return FAdresszeile2; }
    QString GetAdresszeile3() const override { return FAdresszeile3; }
    QString GetAdresszeile4() const override { return FAdresszeile4; }
    QString GetAdresszeile5() const override { return FAdresszeile5; }
    QString GetAdresszeile6() const override { return FAdresszeile6; }
    QString GetAdresszeile7() const override { return FAdresszeile7; }
    QString GetNachname() const override { return FNachname; }
    QString GetNamenserweiterung() const override { return FNamenserweiterung; }
    QString GetTitel() const override { return FTitel; }
    QString GetVorname() const override { return FVorname; }
    void SetAdresszeile1(const QString &value) override { FAdresszeile1 = value; }
    void SetAdresszeile2(const QString &value) override { FAdresszeile2 = value; }
    void SetAdresszeile3(const QString &value) override { FAdresszeile3 = value; }
    void SetAdresszeile4(const QString &value) override { FAdresszeile4 = value; }
    void SetAdresszeile5(const QString &value) override { FAdresszeile5 = value; }
    void SetAdresszeile6(const QString &value) override { FAdresszeile6 = value; }
    void SetAdresszeile7(const QString &value) override { FAdresszeile7 = value; }
    void SetNachname(const QString &value) override { FNachname = value; }
    void SetNamenserweiterung(const QString &value) override { FNamenserweiterung = value; }
    void SetTitel(const QString &value) override { FTitel = value; }
    void SetVorname(const QString &value) override { FVorname = value; }

private:
    QString FAdresszeile1;
    QString FAdresszeile2;
    QString FAdresszeile3;
    QString FAdresszeile4;
    QString FAdresszeile5;
    QString FAdresszeile6;
    QString FAdresszeile7;
    QString FTitel;
    QString FVorname;
    QString FNachname;
    QString FNamenserweiterung;
};

} // namespace kelmirad
