#pragma once

#include "Database.h"
#include "DumpText.h"
#include "KeyedRowWriter.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace kelmirad {
class Progress;
}

// Writes the whole main database into the text dump daten.txt and reads it back, and reads one
// table from a line-oriented text file (first line the field names, then one row a line). Rows
// are inserted or, where their key values are stored, updated; a table of the dump, or an import
// file, is one unit of work. A failure leaves that table as it was and its block, reason, line
// and token in the four error fields.
class TExport {
public:
    // One table of the dump: its block title, its table and the key fields joined by ";".
    struct DumpTable {
        QString block;
        QString table;
        QString keys;
    };

    explicit TExport(kelmirad::Database &db);
    ~TExport();

    // folder + "/daten.txt", replaced only by a complete dump. 1 when every table was written, else -1.
    int ExportDaten(const QString &folder, bool withLog, const QString &caption, const QString &title);
    // 1 when every table of folder + "/daten.txt" was read, else -1; stops at the first failing table.
    int ImportDaten(const QString &folder, bool withLog, const QString &caption, const QString &title);
    // Appends the table's blocks to the file. 1 or -1. The progress, when given, is kept alive
    // and may cancel; its text is the caller's.
    int ExportQuery(const QString &fileName, const QString &blockName, const QString &tableName,
                    kelmirad::Progress *progress = nullptr);
    // Reads the table's blocks from the offset on: the position after them, or -1. The progress as
    // for ExportQuery.
    qint64 ImportQuery(const QString &fileName, const QString &blockName, const QString &keyNames, const QString &tableName,
                       qint64 offset, kelmirad::Progress *progress = nullptr);
    // folder + "/errmsg.txt": the error memory as one table of the dump, block "EMemory". 1 or -1.
    int ExportEMemory(const QString &folder);
    // The tables of the dump in their order: the fixed ones, then every further table of the
    // database by its primary key. AktionLog only with the log.
    QList<DumpTable> DumpTables(bool withLog);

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
    // The rows the last ImportQuery2 added and updated.
    int xAdded = 0;
    int xUpdated = 0;

private:
    // The title, count and field-list blocks of a table. An older dump has one block per row
    // and gives no block count (-1).
    struct Head {
        QString title;
        int rows = 0;
        int blocks = -1;
        QString fieldList;
    };
    QList<DumpTable> FixedDumpTables(bool withLog);
    int ReadHead(QIODevice &file, const QString &blockName, Head &head);
    // The row of the dump that starts with the block read; more blocks are read while it goes on.
    int ReadRow(QIODevice &file, const Head &head, int &blocksLeft, QString &row);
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
