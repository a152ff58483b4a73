/*
 * Finds the catalogue row that belongs to a paper text and takes from it the wording, key date,
 * attachments and info texts of a letter. BestMatch ranks the candidates; findInQuery applies it
 * to the table and LocateInCache to the cached rows, and each leaves its source standing on the
 * winner. The readers take their columns from that current row, so nothing may move it between the
 * search and the read. Changes to a row are carried into the cache as well, and the Plausi methods
 * walk the whole table to check files and print counts.
 */
#include "clsUnterlage.h"

#include "CentralVar.h"
#include "FileLookup.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsIniBase.h"
#include "tools.h"
#include "uUnterlageTextReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TclsUnterlage *cUnterlage = nullptr;

namespace {

constexpr int UnitUnterlage = 17;
// Returned when no row matches or the read fails. An empty string is a different answer: the row
// exists but has nothing entered.
const QString Fail = QStringLiteral("@FAIL@");
const QString TextColumn = QStringLiteral("Unterlagentext");

// The best catalogue row for a paper text: the same text, then the same text in another case,
// then a pattern; within a rank the first in catalogue order (text order without regard to case,
// as the catalogue is listed), so that the database's collation does not decide.
class BestMatch {
public:
    BestMatch(const QString &paperText, bool wildcard) : m_paper(paperText), m_wildcard(wildcard) {}

    void offer(const QString &catalogueText, int index)
    {
        const int rank = rankOf(catalogueText);
        if (rank < 0)
            return;
        // A better rank replaces the candidate at once, an equal rank only if its text comes
        // earlier. For the paper ABC, the patterns A% and AB% both have rank 2 and A% wins,
        // because % sorts before B; the longer pattern gets no preference.
        if (m_index < 0 || rank < m_rank || (rank == m_rank && before(catalogueText, m_text))) {
            m_rank = rank;
            m_text = catalogueText;
            m_index = index;
        }
    }
    int index() const { return m_index; }
    QString text() const { return m_text; }
    // The same text as spelled: no other row can beat it (the texts are unique).
    bool settled() const { return m_rank == 0; }

private:
    // The lower the rank the better; -1 means no match. The rank for another case is tested before
    // the pattern rule, which would accept such a text too.
    int rankOf(const QString &catalogueText) const
    {
        if (catalogueText == m_paper)
            return 0;
        if (catalogueText.compare(m_paper, Qt::CaseInsensitive) == 0)
            return 1;
        return m_wildcard && TclsUnterlage::UnterlagenBezeichnungMatches(catalogueText, m_paper) ? 2 : -1;
    }
    static bool before(const QString &a, const QString &b)
    {
        // Texts that differ only in case are ordered by their exact spelling, so the winner does
        // not depend on the order in which rows are offered.
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    }

    QString m_paper;
    bool m_wildcard;
    int m_rank = -1;
    QString m_text;
    int m_index = -1;
};

// Gives the extension with its leading dot: docx becomes .docx and .docx stays. Without settings
// or with a blank entry it is empty, and the blank form is then looked up by its bare name.
QString wordExtension()
{
    const QString ext = SBIni ? SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed() : QString();
    return ext.isEmpty() || ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext;
}

// Creates a missing file as a copy of the blank form in the folder; false when there is no
// blank form or the copy cannot be written.
bool copyBlankForm(const QString &folder, const QString &blankName, const QString &target)
{
    const QString blank = kelmirad::FileLookup::find(folder, blankName + wordExtension());
    // QFile::copy does not overwrite, so an existing target makes this false and keeps its
    // content.
    return !blank.isEmpty() && QFile::copy(blank, target);
}

// The first column has no digit: kind 1 is Infotext, kind 2 is Infotext2, up to 6.
QString infotextColumn(int kind)
{
    return kind == 1 ? QStringLiteral("Infotext") : QStringLiteral("Infotext") + QString::number(kind);
}

// Counts from 0, to suit the arrays of TUnterlageRow, whereas GetUnterlagendokument counts from 1.
QString documentColumn(int index)
{
    return index == 0 ? QStringLiteral("Dokument") : QStringLiteral("Dokument2");
}

} // namespace

TclsUnterlage::TclsUnterlage(RecordSet &query)
    : TclsEntity(query, QStringLiteral("SELECT * FROM Unterlagentexte"), TextColumn, QStringLiteral("Unterlage"))
{
    AddOrder(TextColumn, false);
    BuildSQL();
    UnterlagenCache = std::make_unique<TDBCache>(query, TextColumn);
}

// Only a % at the end acts as a wildcard: Bescheid% matches "bescheid vom Mai", but %Bescheid
// matches nothing except itself. The rest is compared as a literal start of the text without
// regard to case, and a lone % matches every text that is not empty.
bool TclsUnterlage::UnterlagenBezeichnungMatches(const QString &catalogueText, const QString &paperText)
{
    if (catalogueText.compare(paperText, Qt::CaseInsensitive) == 0)
        return true;
    const QString pattern = catalogueText.trimmed();
    return pattern.endsWith(QLatin1Char('%')) && paperText.startsWith(pattern.chopped(1), Qt::CaseInsensitive);
}

bool TclsUnterlage::LocateInCache(const QString &AUnterlagenText, bool AUseWildcardCheck)
{
    TDBCache &cache = *UnterlagenCache;
    // The same text as spelled beats every other row, and the cache finds it by its key.
    if (cache.Locate(TextColumn, AUnterlagenText) >= 0)
        return true;
    BestMatch best(AUnterlagenText, AUseWildcardCheck);
    // The walk moves the cache's current row, which is why the winner is located again afterwards.
    // After a miss the earlier position is not restored, so GetFieldValue must not be used then.
    for (int ok = cache.GetFirst(); ok == 1 && !best.settled(); ok = cache.GetNext())
        best.offer(cache.FieldValue(TextColumn).toString(), cache.Current());
    // Cached texts are unique as they are spelled, so the exact text finds the very row.
    return best.index() >= 0 && cache.Locate(TextColumn, best.text()) >= 0;
}

// Runs through the rows twice: first to find the position of the best one, then to go back to it.
// When nothing matches, the query is left where the walk ended, so callers read fields only after
// true. Database errors pass through to the caller.
bool TclsUnterlage::findInQuery(const QString &text, bool wildcard)
{
    RecordSet &q = *xQuery;
    BestMatch best(text, wildcard);
    int index = 0;
    for (bool ok = q.first(); ok && !best.settled(); ok = q.next())
        best.offer(q.value(TextColumn).toString(), index++);
    if (best.index() < 0)
        return false;
    // Needed even after an exact match, because the loop steps on with next() before it tests
    // settled(), leaving the query one row too far. Position 0 needs no further step, position 3
    // needs three.
    q.first();
    for (int i = 0; i < best.index(); ++i)
        q.next();
    return true;
}

// A failed read looks like a miss here and is not reported.
bool TclsUnterlage::LocateInQuery(const QString &AUnterlagenText, bool AUseWildcardCheck)
{
    try {
        return findInQuery(AUnterlagenText, AUseWildcardCheck);
    } catch (const DatabaseError &) {
        return false;
    }
}

int TclsUnterlage::PutUnterlage(const QString &unterlagentext)
{
    // Only the same text counts in the cache: a pattern cached earlier must not hide a row of
    // the table that names this text itself.
    if (LocateInCache(unterlagentext, false))
        return 1;
    try {
        // A pattern is good enough here: if the table holds Lohn%, the paper "Lohnnachweis" gets
        // no row of its own.
        if (findInQuery(unterlagentext, true)) {
            // Update is given no text, so it depends on findInQuery having left the query on the
            // row.
            UnterlagenCache->Update();
            return 1;
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitUnterlage, 101, unterlagentext + QStringLiteral(" - ") + e.message());
    }
    return AddUnterlage(unterlagentext);
}

int TclsUnterlage::AddUnterlage(const QString &text)
{
    QStringList columns = {TextColumn,
                           QStringLiteral("Unterlage"),
                           QStringLiteral("Stichtag"),
                           QStringLiteral("Dokument"),
                           QStringLiteral("EinmalDruck"),
                           QStringLiteral("EinmalDruckCn"),
                           QStringLiteral("DokumentSeiten"),
                           QStringLiteral("Dokument2Seiten")};
    // The values belong to the columns by position, so both lists must grow together. The @@ in
    // the key date pattern is where GetUnterlage puts the date, so a new paper prints "per"
    // followed by it.
    QVariantList values = {text, QString(), QStringLiteral("per @@"), QString(), false, 999, 1, 1};
    for (int kind = 1; kind <= 6; ++kind) {
        columns << infotextColumn(kind);
        values << QString();
    }
    try {
        // Another workstation may have stored the text since the catalogue was read: its row
        // stands, and the catalogue is read again to hold it.
        xQuery->database().insertUnlessPresent(QStringLiteral("Unterlagentexte"), columns, values);
        // The statement is built again because the insert went past the open query. The search
        // excludes patterns, so that an existing wildcard row cannot pass for the new one, and it
        // puts the query on the row that the cache takes over below.
        if (BuildSQL() < 0 || !findInQuery(text, false))
            return ReportFatal(UnitUnterlage, 102, text);
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitUnterlage, 102, text + QStringLiteral(" - ") + e.message());
    }
    UnterlagenCache->Update();
    return 1;
}

bool TclsUnterlage::GetUnterlage(const QString &findunterlage, QString &unterlagentext, QString &stichtag)
{
    if (cError)
        cError->DUMP(1, QStringLiteral("Vor dem Holen der Unterlagentexte ") + findunterlage);
    // Set before the search, so that the caller has a printable text even when the result is
    // false.
    unterlagentext = findunterlage;
    try {
        if (!findInQuery(findunterlage, true))
            return false;
        unterlagentext = TUnterlageTextReplace::BuildUnterlageBezeichnung(findunterlage, xQuery->value(QStringLiteral("Unterlage")).toString());
        QString pattern = xQuery->value(QStringLiteral("Stichtag")).toString();
        // A row without a key date pattern leaves the caller's date as it came.
        if (pattern.trimmed().isEmpty())
            return true;
        ReplaceCR(pattern);
        // The date is both input and output. With the pattern "per @@", "30.06." becomes "per
        // 30.06.", while "aktuell" stays as it is. A pattern without @@ replaces the date
        // altogether, even "aktuell". Only the first @@ is filled in.
        const qsizetype at = pattern.indexOf(QStringLiteral("@@"));
        if (at < 0)
            stichtag = pattern;
        else if (stichtag.compare(QStringLiteral("aktuell"), Qt::CaseInsensitive) != 0)
            stichtag = pattern.left(at) + stichtag + pattern.mid(at + 2);
        return true;
    } catch (const DatabaseError &e) {
        ReportFatal(UnitUnterlage, 104, findunterlage + QStringLiteral(" - ") + e.message());
        return false;
    }
}

// Builds the path of an attachment from a row's folder and file name. An empty name gives an empty
// path, and a blank folder means the general attachment folder. A file that is not found still
// gets its expected path, which checkAttachment names in its message and uses as the target for a
// blank form; a path returned here is therefore no proof that the file exists.
QString TclsUnterlage::CreateDokumentFilePath(const QString &folder, const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return QString();
    QString dir = folder.trimmed();
    if (dir.isEmpty())
        dir = CentralVar().MyAddPath(mfDokumentanhang, QString());
    const QString found = kelmirad::FileLookup::find(dir, name);
    if (!found.isEmpty())
        return found;
    // Avoids a doubled slash when the folder already ends in one.
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

QString TclsUnterlage::GetUnterlagendokument(const QString &AUnterlage, int ANumber, int &anzseiten, QString &AUnterlagenBez)
{
    // Stays 0 unless the row names a document, so callers get no page count left over from an
    // earlier call.
    anzseiten = 0;
    if (ANumber != 1 && ANumber != 2) {
        ReportFatal(UnitUnterlage, 105, AUnterlage + QStringLiteral(" - Dokument ") + QString::number(ANumber));
        return Fail;
    }
    try {
        if (!findInQuery(AUnterlage, true))
            return Fail;
        const QString column = ANumber == 1 ? QStringLiteral("Dokument") : QStringLiteral("Dokument2");
        // The caller gets the catalogue's text, which may be a pattern or another spelling than
        // the one asked for. It is set even when the row has no document.
        AUnterlagenBez = xQuery->value(TextColumn).toString();
        const QString name = xQuery->value(column).toString().trimmed();
        if (name.isEmpty())
            return QString();
        // The column name serves as a stem: for the second document it gives Dokument2Seiten and
        // Dokument2Pfad.
        anzseiten = xQuery->value(column + QStringLiteral("Seiten")).toInt();
        return CreateDokumentFilePath(xQuery->value(column + QStringLiteral("Pfad")).toString(), name);
    } catch (const DatabaseError &e) {
        ReportFatal(UnitUnterlage, 105, AUnterlage + QStringLiteral(" - ") + e.message());
        return Fail;
    }
}

// Collects the attachment files for the papers of one document, in the order of its customers and
// their lines. A failure of the item query is reported, and the files gathered up to then are
// still returned.
kelmirad::IWGListPtr<QString> TclsUnterlage::GetDokumentUnterlagenAnhaenge(int ADokumentID)
{
    kelmirad::IWGListPtr<QString> files = kelmirad::TWGList<QString>::Create();
    try {
        // A statement of its own, since GetUnterlagendokument moves the catalogue query for each
        // item and would upset a walk over it.
        QSqlQuery items = xQuery->database().exec(
            QStringLiteral("SELECT Unterlagentext, Ersetzt, ErsetztManuell FROM DokumentKundeUnterlagen WHERE DokumentID=? "
                           "ORDER BY DokumentKundeLnr, Lnr"),
            {ADokumentID});
        while (items.next()) {
            // Replaced papers, whether by the program or by hand, bring no attachments.
            if (items.value(1).toBool() || items.value(2).toBool())
                continue;
            for (int number = 1; number <= 2; ++number) {
                int pages = 0;
                QString catalogueText;
                const QString path = GetUnterlagendokument(items.value(0).toString(), number, pages, catalogueText);
                // Leaves out papers without a document, paths with no file behind them and files
                // already listed, so two papers that share a form attach it once.
                if (path.isEmpty() || path == Fail || !QFileInfo(path).isFile() || files->Contains(path))
                    continue;
                files->Add(path);
            }
        }
    } catch (const DatabaseError &e) {
        ReportFatal(UnitUnterlage, 105, QString::number(ADokumentID) + QStringLiteral(" - ") + e.message());
    }
    return files;
}

QString TclsUnterlage::GetInfotext(const QString &unterlage, int kind)
{
    // There are six info text columns; another kind would name a column that does not exist.
    if (kind < 1 || kind > 6) {
        ReportFatal(UnitUnterlage, 106, unterlage + QStringLiteral(" - Infotext ") + QString::number(kind));
        return Fail;
    }
    try {
        if (!findInQuery(unterlage, true))
            return Fail;
        return xQuery->value(infotextColumn(kind)).toString().trimmed();
    } catch (const DatabaseError &e) {
        ReportFatal(UnitUnterlage, 106, unterlage + QStringLiteral(" - ") + e.message());
        return Fail;
    }
}

// Checks the current row and does not move the query, because Plausi is walking it. A row without
// a document passes.
bool TclsUnterlage::checkAttachment(const QString &text, bool allowcreate)
{
    const QString name = xQuery->value(QStringLiteral("Dokument")).toString().trimmed();
    if (name.isEmpty())
        return true;
    const QString path = CreateDokumentFilePath(xQuery->value(QStringLiteral("DokumentPfad")).toString(), name);
    if (QFileInfo(path).isFile())
        return true;
    const QString missing = QStringLiteral("  Bei Unterlage ") + text + QStringLiteral(" ist das Anhangsdokument ") + path
                            + QStringLiteral(" in der Unterlagen-Tabelle hinterlegt, aber nicht vorhanden.");
    // The blank form comes from the general attachment folder, but the copy goes to the row's own
    // path. The gap is reported as a warning even when it could be filled; only the result
    // differs.
    if (allowcreate && copyBlankForm(CentralVar().GetDataPath(mfDokumentanhang), QStringLiteral("Vordruck VSA"), path)) {
        ReportLine(TSBError::sevWarning, UnitUnterlage, 110, missing + QStringLiteral(" -> Dokument erzeugt."));
        return true;
    }
    ReportLine(TSBError::sevWarning, UnitUnterlage, 109, missing);
    return false;
}

bool TclsUnterlage::checkInfotexts(const QString &text, bool allowcreate)
{
    bool complete = true;
    const QString folder = CentralVar().GetDataPath(mfInfotext);
    // Goes on after a missing text, so that one run reports every gap of the row.
    for (int kind = 1; kind <= 6; ++kind) {
        const QString name = xQuery->value(infotextColumn(kind)).toString().trimmed();
        if (name.isEmpty() || !kelmirad::FileLookup::find(folder, name).isEmpty())
            continue;
        const QString missing = QStringLiteral("  Bei Unterlage ") + text + QStringLiteral(" ist der Infotext ") + name
                                + QStringLiteral(" in der Unterlagen-Tabelle hinterlegt, aber nicht vorhanden.");
        if (allowcreate && copyBlankForm(folder, QStringLiteral("Infotext VSA"), CentralVar().MyAddPath(mfInfotext, name))) {
            ReportLine(TSBError::sevWarning, UnitUnterlage, 112, missing + QStringLiteral(" -> Dokument erzeugt."));
            continue;
        }
        // Unlike a missing attachment, a missing info text that could not be created is an error
        // and not a warning.
        ReportLine(TSBError::sevError, UnitUnterlage, 111, missing);
        complete = false;
    }
    return complete;
}

int TclsUnterlage::Plausi(bool allowcreate)
{
    // One gap makes the result -1, but the walk continues, and both checks run for each row
    // whatever the first one finds.
    int result = 1;
    try {
        for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
            const QString text = xQuery->value(TextColumn).toString();
            // Only the first attachment document is checked; the second one is optional.
            if (!checkAttachment(text, allowcreate))
                result = -1;
            if (!checkInfotexts(text, allowcreate))
                result = -1;
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitUnterlage, 107, e.message());
    }
    return result;
}

int TclsUnterlage::PlausiDruckCn(QStringList &mystringlist)
{
    try {
        for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
            const QVariant count = xQuery->value(QStringLiteral("EinmalDruckCn"));
            // Only a stored 0 is raised to 1; a row without a value is left alone.
            if (count.isNull() || count.toInt() != 0)
                continue;
            xQuery->edit();
            xQuery->setValue(QStringLiteral("EinmalDruckCn"), 1);
            xQuery->post();
            const QString text = xQuery->value(TextColumn).toString();
            // Noted only after the post succeeded, so even when a later row fails the list names
            // just the rows that were changed.
            mystringlist << text;
            // A cached copy with 0 would still mark every item as replaced.
            if (UnterlagenCache->KeyExist(text))
                UnterlagenCache->Update();
        }
        return 1;
    } catch (const DatabaseError &e) {
        // Closes the edit of the row that failed; rows posted earlier stay changed as far as this
        // method is concerned.
        xQuery->cancel();
        return ReportFatal(UnitUnterlage, 107, e.message());
    }
}

// Ends an open edit or insert: 1 posts it, 2 discards it. With nothing open it returns 1 at once,
// and another type also returns 1 but leaves the record open.
int TclsUnterlage::CloseRecord(int mytype)
{
    const RecordSet::State state = xQuery->state();
    if (state != RecordSet::State::Edit && state != RecordSet::State::Insert)
        return 1;
    try {
        if (mytype == 1)
            xQuery->post();
        else if (mytype == 2)
            xQuery->cancel();
        return 1;
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitUnterlage, 108, e.message());
    }
}

// Compares in the program and with regard to case, so that editing "Pass" never touches a row
// "PASS". It returns before stepping on, which leaves the query on the row found, ready for
// ReadRow and WriteRow.
bool TclsUnterlage::findExact(const QString &text)
{
    for (bool ok = xQuery->first(); ok; ok = xQuery->next())
        if (xQuery->value(TextColumn).toString() == text)
            return true;
    return false;
}

// Gives 1 for a row, 0 when there is none and -1 on failure. The failure text is set only for -1
// and nothing is reported here; that is left to the caller. After a failure the row may be partly
// filled.
int TclsUnterlage::ReadRow(const QString &unterlagentext, TUnterlageRow &row, QString &failure)
{
    try {
        if (!findExact(unterlagentext))
            return 0;
        const RecordSet &q = *xQuery;
        row.Unterlagentext = q.value(TextColumn).toString();
        row.Unterlage = q.value(QStringLiteral("Unterlage")).toString();
        row.Stichtag = q.value(QStringLiteral("Stichtag")).toString();
        row.EinmalDruckCn = q.value(QStringLiteral("EinmalDruckCn")).toInt();
        row.StichtagActive = q.value(QStringLiteral("StichtagActive")).toBool();
        row.StichtagTag = q.value(QStringLiteral("StichtagTag")).toInt();
        row.StichtagMonat = q.value(QStringLiteral("StichtagMonat")).toInt();
        row.StichtagJahr = q.value(QStringLiteral("StichtagJahr")).toInt();
        // Kinds 1 to 6 go to array places 0 to 5.
        for (int kind = 1; kind <= 6; ++kind)
            row.Infotext[kind - 1] = q.value(infotextColumn(kind)).toString().trimmed();
        for (int number = 0; number < 2; ++number) {
            const QString column = documentColumn(number);
            row.Dokument[number] = q.value(column).toString().trimmed();
            row.DokumentSeiten[number] = q.value(column + QStringLiteral("Seiten")).toInt();
            row.DokumentPfad[number] = q.value(column + QStringLiteral("Pfad")).toString().trimmed();
        }
        return 1;
    } catch (const DatabaseError &e) {
        failure = unterlagentext + QStringLiteral(" - ") + e.message();
        return -1;
    }
}

// Saves an edited row under its unchanged text. The text only serves to find the row and is not
// among the columns written, so a paper cannot be renamed this way. In contrast to ReadRow, a
// missing row counts as a failure.
int TclsUnterlage::WriteRow(const TUnterlageRow &row, QString &failure)
{
    try {
        if (!findExact(row.Unterlagentext)) {
            failure = row.Unterlagentext + QStringLiteral(" - nicht im Katalog");
            return -1;
        }
    } catch (const DatabaseError &e) {
        failure = row.Unterlagentext + QStringLiteral(" - ") + e.message();
        return -1;
    }
    // Edits the row findExact made current. A refused write comes back as a value and not as an
    // exception, hence the separate test below.
    const std::optional<DatabaseError> refused = xQuery->write(RecordSet::Write::Edit, [&] {
        RecordSet &q = *xQuery;
        q.setValue(QStringLiteral("Unterlage"), row.Unterlage);
        q.setValue(QStringLiteral("Stichtag"), row.Stichtag);
        q.setValue(QStringLiteral("EinmalDruckCn"), row.EinmalDruckCn);
        q.setValue(QStringLiteral("StichtagActive"), row.StichtagActive);
        q.setValue(QStringLiteral("StichtagTag"), row.StichtagTag);
        q.setValue(QStringLiteral("StichtagMonat"), row.StichtagMonat);
        q.setValue(QStringLiteral("StichtagJahr"), row.StichtagJahr);
        for (int kind = 1; kind <= 6; ++kind)
            q.setValue(infotextColumn(kind), row.Infotext[kind - 1]);
        for (int number = 0; number < 2; ++number) {
            const QString column = documentColumn(number);
            q.setValue(column, row.Dokument[number]);
            // A page count of 0 or less is stored as no value, which ReadRow turns back into 0.
            q.setValue(column + QStringLiteral("Seiten"), row.DokumentSeiten[number] > 0 ? QVariant(row.DokumentSeiten[number]) : QVariant());
            q.setValue(column + QStringLiteral("Pfad"), row.DokumentPfad[number]);
        }
    });
    if (refused) {
        failure = row.Unterlagentext + QStringLiteral(" - ") + refused->message();
        return -1;
    }
    // Letters read the cached copy: it must not keep the old texts.
    if (UnterlagenCache->KeyExist(row.Unterlagentext))
        UnterlagenCache->Update();
    return 1;
}

// Reads from the cache's current row, so a successful LocateInCache must come first, with no other
// move of the cache in between.
QVariant TclsUnterlage::GetFieldValue(const QString &AField) const
{
    return UnterlagenCache->FieldValue(AField);
}
