#pragma once

#include "clsBeraterChange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TBerater;

// The logic of the routing dialog "Beraterzuordnung" (unit 41): caption, pattern and adviser
// choice, and the check at "OK". The dialog never stores anything itself.
class TBeraterChangeEdit {
public:
    enum TMyShowMode { mAppend = 0, mEdit = 1 };
    static constexpr int Unit = 41;

    // Fills the texts for the mode; the advisers come from the adviser table.
    void Init(TMyShowMode mode, const TBeraterChangeRec &rec, TBerater *advisers);
    // Takes the typed pattern (ignored in mEdit) and the adviser's combo text: true with xRec
    // set; false after the report "Ungültiger Berater".
    bool OnOk(const QString &gst, const QString &sc, const QString &bp, const QString &adviser);

    // A typed pattern part: trimmed, "*" kept, else zero-filled and cut to its last `width`
    // characters.
    static QString PatternPart(const QString &text, int width);
    // The adviser number of a text that starts with the key "GGG SS BB"; 0 when it does not.
    static int NumberFromKey(const QString &text);

    TMyShowMode xMode = mAppend;
    QString xCaption;
    QString xGST;
    QString xSC;
    QString xBP;
    bool xPatternEnabled = true;
    // "GGG SS BB Name Vorname" per adviser, and the one of the rule's adviser (-1 for none).
    QStringList xAdvisers;
    int xSelected = -1;
    TBeraterChangeRec xRec;
};

// The routing rule list (unit 42): its rows and the actions "Neu", "Ändern", "Löschen", each
// stored at once. The dialog comes in as a callback.
class TBeraterChangeList {
public:
    static constexpr int Unit = 42;
    // Opens the dialog in the mode on the rule; true after "OK" with the dialog's rule in `rec`.
    using Dialog = std::function<bool(TBeraterChangeEdit::TMyShowMode mode, TBeraterChangeRec &rec)>;

    TBeraterChangeList(TclsBeraterChange &rules, TBerater *advisers) : m_rules(rules), m_advisers(advisers) {}

    static const QStringList &Titles();
    static const QList<int> &Widths();
    // The rules read again, one row each ("GST", "SC", "BP", adviser key, adviser name) and an
    // empty row below them.
    QList<QStringList> Rows();

    // True when a rule was added.
    bool New(const Dialog &dialog);
    // The rule of the row's cells; true when it was changed.
    bool Change(const QStringList &cells, const Dialog &dialog);
    // Asks first (warning, Yes/No); true when the rule was deleted.
    bool Delete(const QStringList &cells);

private:
    static TBeraterChangeRec RuleOf(const QStringList &cells);

    TclsBeraterChange &m_rules;
    TBerater *m_advisers;
};
