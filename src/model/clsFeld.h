#pragma once

#include "clsCache.h"
#include "clsEntity.h"

#include <QStringList>
#include <memory>

// The catalogue of placeholder names with their descriptions (table Feld). The template
// inventory looks for these names only.
class TFeld : public TclsEntity {
public:
    TFeld(kelmirad::RecordSet &query);

    // The field's description, the name compared without regard to case; text stays as it is
    // when there is no such field.
    void GetDescr(const QString &fname, QString &text);
    // The names in the order of FeldCache.
    QStringList Names();

    // The rows of Feld as the table delivers them, read once at creation.
    std::unique_ptr<TDBCache> FeldCache;
};

// Created by the start-up; tests make their own.
extern TFeld *Feld;
