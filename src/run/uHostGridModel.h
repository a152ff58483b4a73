#pragma once

#include <QSqlQueryModel>

// The host table as the main window's pages show it: rows read as the view scrolls to them, dates
// in the German form whether the database hands them out as dates (PostgreSQL) or as the ISO text
// a SQLite file keeps. Other texts stay as delivered, the host's person keys included.
class THostGridModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;

    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override;

    // "31.12.2024", with " hh:mm" (or " hh:mm:ss") when the time of day is set; an empty result
    // when the value is no date.
    static QString germanDate(const QVariant &value);
};
