#pragma once

#include <QMetaType>
#include <QString>

class QStandardItem;
class QStandardItemModel;

// What every node of a run's overview carries: the keys of the node and its ancestors and the
// letters below it.
struct TNodeRec {
    bool done = false;
    int cnall = 0;
    int cnprinted = 0;
    int aktionsnummer = 0;
    int beraternr = 0;
    int vorlagenr = 0;
    int dokumentID = 0;
    QString empfpersnr;
    int Dokkundelnr = 0;
    int Lnr = 0;
};
Q_DECLARE_METATYPE(TNodeRec)

// An overview of one run as a tree: its advisers, their templates, the letters of each, the
// letters' customers and their papers, with the letters and printed letters below each node.
// Reads through the program's table classes; a failure is reported with unit 21.
class TAktionSuper {
public:
    // Each node holds its TNodeRec under NodeRole and the number of its picture under ImageRole.
    static constexpr int NodeRole = Qt::UserRole + 1;
    static constexpr int ImageRole = Qt::UserRole + 2;

    // Adds the run's node to `nodes` and below it as many further levels as `depth` allows
    // (1 the run alone, 6 down to the papers); an adviser number other than 0 shows only that
    // adviser. 1, or -1 at the first failure; the nodes added until then stay.
    int ReadAktion(int depth, int run, int berater, QStandardItemModel &nodes);

private:
    int readBerater(QStandardItem &parent, int depth, int berater);
    int readVorlagen(QStandardItem &parent, int depth);
    int readDokumente(QStandardItem &parent, int depth);
    int readKunden(QStandardItem &parent, int depth);
    int readUnterlagen(QStandardItem &parent, int depth);
};

// Created at start-up; tests create their own.
extern TAktionSuper *AktionSuper;
