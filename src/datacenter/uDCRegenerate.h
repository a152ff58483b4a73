#pragma once

#include <QList>
#include <QString>
#include <functional>

class TDataCenter;
class TDCNode;

namespace kelmirad {
class Progress;
}

// The document session (LibreOffice in Word's place) for letters made outside a run: started when
// made, stopped at the end only when it was started here.
class TLetterSession {
public:
    TLetterSession();
    ~TLetterSession();
    TLetterSession(const TLetterSession &) = delete;
    TLetterSession &operator=(const TLetterSession &) = delete;

    bool Started() const { return m_running; }
    // What the user is told when the session cannot start.
    static QString NotStartedText();

private:
    bool m_running = false;
    bool m_startedHere = false;
};

// "Neu erzeugen" and "Neu erzeugen (nur geänderte)" of the data center: the letters below the
// selected nodes are made again through the letter engine, each run with its caches read again
// and a session of its own; the nodes lose their printed and sent state, the letters their
// changed flag.
class TDCRegenerate {
public:
    enum class TLetterResult { Made, Failed, NoSession };

    explicit TDCRegenerate(TDataCenter &center) : m_center(center) {}

    // The main window's bar; none by default.
    void SetProgress(kelmirad::Progress *progress) { m_progress = progress; }
    // Selects a node in the view as the walk reaches it; without one the walk selects nothing.
    std::function<void(TDCNode *)> SelectNode;

    // The selected nodes are siblings. all: every letter, else only the changed ones.
    void RegenerateDocs(const QList<TDCNode *> &selected, bool all);
    // The letters below the node, or the node's own letter; the progress bar is reset afterwards.
    void NodeRegenerate(TDCNode *node, bool all);
    // One letter of a run made again in a session of its own, the caches read again first.
    TLetterResult MakeLetter(int run, int dokID);
    // The node of a letter that was made again: it is neither printed nor sent any more, and its
    // ancestors count so.
    void LetterMadeAgain(TDCNode *letter);

    // The run becomes the current one; the paper, adviser and branch caches are read again and
    // the letter engine counts from 0.
    static void PrepareRun(int run);
    // Some template uses "Datum1", "Datum2" or "Datum3".
    static bool DatumUsed();

private:
    void Walk(TDCNode *node, bool all);
    void Step();

    TDataCenter &m_center;
    kelmirad::Progress *m_progress = nullptr;
    int m_visited = 0;
};
