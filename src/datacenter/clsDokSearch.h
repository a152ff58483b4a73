#pragma once

#include <QString>
#include <array>

class TDCNode;

// Finds letters in the loaded data-center tree by one criterion: letter number, part of a name,
// or the recipient's person number; keeps at most MaxHits nodes to step through.
class TDokSearch {
public:
    static constexpr int MaxHits = 131;

    // 1 after a search, -1 (after a message) when not exactly one criterion is set.
    int Search(TDCNode *base);
    TDCNode *GetFirst();
    TDCNode *GetNext();
    // Forgets the hits, e.g. when the tree they lie in is loaded anew.
    void Clear();

    int xfound = 0;
    int xPos = -1;
    qint64 xDokID = 0;
    QString xPersonName;
    qint64 xPersnr = 0;

private:
    enum class Mode { DokID, Name, Persnr };
    void Walk(TDCNode *node, Mode mode, const QString &upperName);
    void Add(TDCNode *node);

    std::array<TDCNode *, MaxHits> xTreffer{};
};

extern TDokSearch *cDokSearch;
