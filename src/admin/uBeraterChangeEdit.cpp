/*
 * Prepares and checks the input for one routing rule, which maps a GST/SC/BP pattern to an adviser
 * number, and carries out the list actions on the stored rules. Init fills the fields to show, and
 * OnOk turns the entered texts back into a rule in xRec without storing it. The list passes a rule
 * to its dialog callback, takes the edited rule back through the same reference and then writes it
 * to m_rules. Row cells are the link back: the strings built by Rows are what Change and Delete
 * later read to find the rule.
 */
#include "uBeraterChangeEdit.h"

#include "clsBerater.h"
#include "clsError.h"
#include "Interaction.h"
#include "tools.h"

#include <QRegularExpression>

void TBeraterChangeEdit::Init(TMyShowMode mode, const TBeraterChangeRec &rec, TBerater *advisers)
{
    xMode = mode;
    xRec = rec;
    // The pattern can be typed only for a new rule; when editing it identifies the stored rule.
    xPatternEnabled = mode == mAppend;
    xCaption = QStringLiteral("Beraterzuordnung") + (mode == mAppend ? QStringLiteral(" erstellen") : QStringLiteral(" bearbeiten"));
    xGST = mode == mAppend ? QString() : rec.gst;
    xSC = mode == mAppend ? QString() : rec.sc;
    xBP = mode == mAppend ? QString() : rec.bp;
    xAdvisers.clear();
    xSelected = -1;
    // Without an adviser table the choice stays empty and xSelected stays -1.
    if (!advisers)
        return;
    int gst = 0;
    int sc = 0;
    int bp = 0;
    QString name;
    QString vorname;
    for (int more = advisers->GetFirstberater(gst, sc, bp, name, vorname); more == 1;
         more = advisers->GetNextberater(gst, sc, bp, name, vorname)) {
        // The index is taken before the entry is appended, so a match on the first adviser gives
        // 0. Comparing numbers keeps the match independent of how the names are written.
        if (TBerater::CalcBeraterNr(gst, sc, bp) == rec.beraternr)
            xSelected = int(xAdvisers.size());
        // The key must come first in the text, because NumberFromKey reads the adviser back from
        // its start.
        xAdvisers << BuildBeraterKey(gst, sc, bp) + QLatin1Char(' ') + name + QLatin1Char(' ') + vorname;
    }
}

// With width 3, " 7 " becomes "007", while " * " becomes "*" and is not padded.
QString TBeraterChangeEdit::PatternPart(const QString &text, int width)
{
    const QString part = text.trimmed();
    return part == QLatin1String("*") ? part : FillLeadingZeroes(part, width);
}

int TBeraterChangeEdit::NumberFromKey(const QString &text)
{
    // Anchored only at the start, so the name may follow: "012 03 04 Name" matches, "12 3 4 Name"
    // does not.
    static const QRegularExpression key(QStringLiteral("^\\d{3} \\d{2} \\d{2}"));
    int gst = 0;
    int sc = 0;
    int bp = 0;
    if (!key.match(text).hasMatch() || SplitBeraterKey(text, gst, sc, bp) != 0)
        return 0;
    return TBerater::CalcBeraterNr(gst, sc, bp);
}

bool TBeraterChangeEdit::OnOk(const QString &gst, const QString &sc, const QString &bp, const QString &adviser)
{
    // Checked before xRec is touched, so a refused entry leaves the rule as it was.
    const int number = NumberFromKey(adviser);
    if (number == 0) {
        ReportLine(TSBError::sevError, Unit, 101, QStringLiteral("Ungültiger Berater"));
        return false;
    }
    // In mEdit the parts set by Init stay in xRec, since Exists and Edit look the rule up by them.
    if (xMode == mAppend) {
        xRec.gst = PatternPart(gst, 3);
        xRec.sc = PatternPart(sc, 2);
        xRec.bp = PatternPart(bp, 2);
    }
    xRec.beraternr = number;
    return true;
}

const QStringList &TBeraterChangeList::Titles()
{
    static const QStringList titles = {QStringLiteral("GST"), QStringLiteral("SC"), QStringLiteral("BP"), QStringLiteral("Beraternr"),
                                       QStringLiteral("Berater")};
    return titles;
}

const QList<int> &TBeraterChangeList::Widths()
{
    static const QList<int> widths = {75, 75, 75, 120, 300};
    return widths;
}

QList<QStringList> TBeraterChangeList::Rows()
{
    m_rules.Requery();
    QList<QStringList> rows;
    TBeraterChangeRec rec;
    for (int more = m_rules.GetFirst(rec); more == 1; more = m_rules.GetNext(rec))
        rows << QStringList{rec.gst, rec.sc, rec.bp, BuildBeraterKey2(rec.beraternr),
                            m_advisers ? m_advisers->GetBeratername(rec.beraternr, false) : QString()};
    // Clicking this row is harmless: its empty cells give a rule with three empty parts, which
    // Change and Delete turn away.
    rows << QStringList(Titles().size(), QString());
    return rows;
}

// The indexes must follow the column order of Rows. value() gives an empty string for a missing
// cell, so a short row ends as an empty rule instead of an invalid access.
TBeraterChangeRec TBeraterChangeList::RuleOf(const QStringList &cells)
{
    TBeraterChangeRec rec;
    rec.gst = cells.value(0);
    rec.sc = cells.value(1);
    rec.bp = cells.value(2);
    return rec;
}

bool TBeraterChangeList::New(const Dialog &dialog)
{
    TBeraterChangeRec rec;
    if (!dialog(TBeraterChangeEdit::mAppend, rec))
        return false;
    // Read again after the dialog closes, as the rules may have changed while it was open; the
    // duplicate test then sees the current state.
    m_rules.Requery();
    if (m_rules.Exists(rec) == 1) {
        ReportLine(TSBError::sevError, Unit, 104, QStringLiteral("Beraterzuordnung ist bereits vorhanden"));
        return false;
    }
    if (m_rules.Append(rec) != 1) {
        ReportLine(TSBError::sevError, Unit, 103, QStringLiteral("Berater konnte nicht gespeichert werden: ") + rec.gst + QLatin1Char(' ')
                                                      + rec.sc + QLatin1Char(' ') + rec.bp);
        return false;
    }
    return true;
}

bool TBeraterChangeList::Change(const QStringList &cells, const Dialog &dialog)
{
    TBeraterChangeRec rec = RuleOf(cells);
    const QString key = cells.value(3);
    if (rec.gst.isEmpty() && rec.sc.isEmpty() && rec.bp.isEmpty())
        return false;
    // RuleOf fills only the pattern, so the adviser number is recovered from the key in the fourth
    // column.
    rec.beraternr = TBeraterChangeEdit::NumberFromKey(key);
    // An unreadable key is only reported. The dialog still opens with number 0, so that another
    // adviser can be chosen.
    if (rec.beraternr == 0)
        ReportLine(TSBError::sevError, Unit, 102, QStringLiteral("Berater konnte nicht ermittelt werden: ") + key);
    if (!dialog(TBeraterChangeEdit::mEdit, rec))
        return false;
    // A rule another workstation deleted meanwhile is reported, not silently left out.
    m_rules.Requery();
    // Edit runs only when the rule still exists; both failures end in the same message, which
    // names the adviser key the row had before the dialog.
    if (m_rules.Exists(rec) != 1 || m_rules.Edit(rec) != 1) {
        ReportLine(TSBError::sevError, Unit, 103, QStringLiteral("Berater konnte nicht gespeichert werden: ") + key);
        return false;
    }
    return true;
}

bool TBeraterChangeList::Delete(const QStringList &cells)
{
    const TBeraterChangeRec rec = RuleOf(cells);
    if (rec.gst.isEmpty() && rec.sc.isEmpty() && rec.bp.isEmpty())
        return false;
    if (!kelmirad::interaction().confirm(QStringLiteral("Wollen Sie den Eintrag ") + rec.gst + QLatin1Char(' ') + rec.sc + QLatin1Char(' ') + rec.bp
                                             + QStringLiteral(" wirklich löschen?"),
                                         kelmirad::Interaction::QuestionType::Warning))
        return false;
    if (m_rules.Delete(rec) != 1) {
        ReportLine(TSBError::sevError, Unit, 101, QStringLiteral("Beraterzuordnung konnte nicht gelöscht werden"));
        return false;
    }
    return true;
}
