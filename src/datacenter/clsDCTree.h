#pragma once

#include "uDCTreeModel.h"
#include "uDCTypes.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <array>

namespace kelmirad {
class Database;
class MessageSink;
class Progress;
}

// The data center's tree: the letters of the selected runs grouped by up to four levels of the
// active profile, with counts of printed, sent and blocked letters on every node. It reads the
// letters of the selected runs in one statement and each level's rows in one statement, builds
// the tree off the model and publishes it in one reset. It also blocks and unblocks branches and
// keeps the counts and images of the ancestors right afterwards.
class TDCTree {
public:
    static constexpr int MaxLevels = 4;

    explicit TDCTree(kelmirad::Database &db);

    // The main window's progress bar; none by default.
    void SetProgress(kelmirad::Progress *progress) { m_progress = progress; }
    // The main window's message memo: with the debug mode on, each level's statement and its
    // number of rows go there.
    void SetMemoLog(kelmirad::MessageSink *memo) { xMemoLog = memo; }

    // Takes the model to fill, empties it, forgets the levels and keeps the run numbers (texts).
    int Reset(TDCTreeModel *model, const QStringList &runs);
    // 1, or -1 when four levels are set already.
    int PushOrder(TDCGroup kind);
    int CnOrder() const { return m_cnOrder; }
    TDCGroup Order(int level) const { return m_order[size_t(level)]; }
    TDCTreeModel *Model() const { return m_model; }

    // Builds the whole tree: 1, or -1 after a report.
    int FillTree();
    // Adds the customer nodes below a letter node: 1 or -1.
    int FillDokKunde(int level, TDCNode *docNode, const TDCFilter &filter);

    bool IsAktionAktiv(int aktionsnummer) const;
    // The image of a node from its counts; the current image for kinds without state images.
    static int ImageFor(const TDCNoderec &rec, int current);
    int UpdateNode(TDCNode *node);
    // Adds the deltas to every ancestor and refreshes their images.
    int UpdateParents(TDCNode *node, int printedDelta, int blockedDelta, int sentDelta = 0);
    // Blocks (true) or unblocks the letters or the customer of a branch; the deltas of printed,
    // blocked and sent letters come back. 1 or -1.
    int BlockUnBlock(TDCNode *node, bool block, int &printedDelta, int &blockedDelta, int &sentDelta);
    // Adds (sign 1) or takes away (sign -1) the letters of a node to or from every ancestor: the
    // count in the text, printed, sent and blocked, and the image. For a letter that moves.
    void AddToParents(TDCNode *node, int sign);
    // Removes empty branches and appends counts to node texts below the node (null: all).
    void CleanUp(TDCNode *node);

    // The order clause of a level's rows by the profile's sort columns, columns checked against
    // the table; empty without sort columns.
    QStringList SortColumns(TDCGroup kind, bool &descending);

    struct Letter {
        int id = 0;
        int run = 0;
        int berater = 0;
        int sb = 0;
        int vorlage = 0;
        int papkat = 0;
        QString persnr;
        QString adressid;
        bool printed = false;
        bool sent = false;
        bool blocked = false;
        QDateTime erzeugtAm;
        QString name;
        qint64 personennummer = 0;
    };
    // A letter passes the profile's filters, the status filter and the run selection.
    bool CheckFilter(const Letter &letter) const;

private:
    struct LevelRow {
        int rank = 0;
        QString text;
        QString name;
        qint64 persnr = 0;
        QString userFolder;
    };
    using LevelRows = QHash<QString, LevelRow>;

    QList<int> SelectedRuns() const;
    QList<Letter> ReadLetters(const QList<int> &runs);
    LevelRows ReadLevel(TDCGroup kind, const QList<int> &runs);
    static QString KeyOf(TDCGroup kind, const Letter &letter);
    static void SetKey(TDCGroup kind, const Letter &letter, TDCFilter &filter);
    void AddAdvisersWithoutLetters(TDCNode *root);
    void StepProgress();
    void DebugLine(const QString &line);
    void CleanUpChildren(TDCNode *node, bool onModel);
    int BlockUnBlockIntern(TDCNode *node, bool block, int &printedDelta, int &blockedDelta, int &sentDelta);
    void Changed(TDCNode *node);

    kelmirad::Database &m_db;
    kelmirad::Progress *m_progress = nullptr;
    kelmirad::MessageSink *xMemoLog = nullptr;
    TDCTreeModel *m_model = nullptr;
    QStringList xActionSelect;
    std::array<TDCGroup, 8> m_order{};
    int m_cnOrder = 0;
    int CnDok = 0;
    int CnDokMax = 10;
};

extern TDCTree *DCTree;
