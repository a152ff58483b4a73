#pragma once

#include "Database.h"
#include "DumpText.h"
#include "KeyedRowWriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace kelmirad {
class Progress;
}

// Reads one table from a line-oriented text file (first line the field names, then one row a
// line). Rows are inserted or, where their key values are stored, updated; an import file is one
// unit of work. A failure leaves that table as it was and its block, reason, line
// and token in the four error fields.
class TExport {
public:
    explicit TExport(kelmirad::Database &db);
    ~TExport();

    // 1 when every line was stored, else -1. keyNames joined by ";". Lines are read as UTF-8
    // where they are valid UTF-8, else as Windows-1252.
    int ImportQuery2(const QString &fileName, const QString &blockName, const QString &keyNames, const QString &tableName,
                     kelmirad::Progress *progress = nullptr);

    // The field-list line of a block: finds the table's columns and the key fields. 1 or -1.
    int KopfZeileAuswerten(const QString &tableName, const QString &blockName, const QString &keyNames, const QString &fieldList);
    // One row of the block whose field list was read last; `where` names the row in a failure. 1 or -1.
    int ZeileAuswerten(const QString &blockName, const QString &rowText, const QString &where);

    void SetErr(const QString &reason, const QString &block, const QString &token, const QString &line);

    QString xErrReason;
    QString xErrBlock;
    QString xErrLine;
    QString xErrToken;

private:
    // Stores what the writer still holds; 1 or -1.
    int FinishBlock(const QString &blockName);
    void SetRowErr(const QString &blockName, const KeyedRowWriter::RowError &error);
    QString Pairs(const QVariantList &values) const;

    kelmirad::Database &m_db;
    // The field names of the block being read and the column type of each (-1 outside the table).
    QStringList xFeldListe;
    QList<int> m_columns;
    std::unique_ptr<KeyedRowWriter> m_writer;
};

// Created at start-up; tests create their own.
extern TExport *MyExport;
