#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

// One key date of a required paper with its line number and dunning level.
class TclsUnterlageStichtag {
public:
    TclsUnterlageStichtag(const QDateTime &stichtag, int lnr, const QString &mahnstufe)
        : Mahnstufe(mahnstufe), xStichtag(stichtag), xLnr(lnr)
    {
    }

    QString Mahnstufe;
    QDateTime xStichtag;
    int xLnr = 0;
};

// One required paper of a customer with its key dates, latest first.
class TclsKundeUnterlage {
public:
    explicit TclsKundeUnterlage(const QString &unterlageName) : xUnterlageName(unterlageName) {}

    // Keeps the list sorted by key date, latest first; equal dates keep the order of arrival.
    int Append(const QDateTime &stichtag, int lnr, const QString &mahnstufe);
    int getCount() const { return int(xList.size()); }
    // Null when the index is not below the count.
    TclsUnterlageStichtag *getStichtag(int index) const;

    QString xUnterlageName;

private:
    std::vector<std::unique_ptr<TclsUnterlageStichtag>> xList;
};

// The required papers of one letter customer as the customer block prints them: one entry per
// paper text (compared without regard to case) with all of its key dates.
class TclsKundeUnterlagen {
public:
    explicit TclsKundeUnterlagen(int kundeLnr) : xKundeLnr(kundeLnr) {}

    // Adds the key date to the paper's entry; a new paper also positions the paper catalogue's
    // cache on its text (when the catalogue exists).
    int Append(const QString &unterlageName, const QDateTime &stichtag, int lnr, const QString &mahnstufe);
    int getCount() const { return int(xList.size()); }
    // Null when the index is not below the count.
    TclsKundeUnterlage *getKundeUnterlage(int index) const;

    int xKundeLnr = 0;

private:
    std::vector<std::unique_ptr<TclsKundeUnterlage>> xList;
};
