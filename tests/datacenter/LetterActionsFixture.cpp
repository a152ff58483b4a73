#include "LetterActionsFixture.h"

#include "CentralVar.h"
#include "DocxFixture.h"
#include "PrintEngineFixture.h"
#include "clsDCProfil.h"
#include "clsDCTree.h"
#include "clsDokSearch.h"
#include "DocumentSession.h"

#include <QMimeData>

namespace kelmirad::test {

bool CenterDialogs::AdresseEdit(TAdresseEditData &data)
{
    if (!address)
        return false;
    data = *address;
    return true;
}

void LetterActionsTest::SetUp()
{
    PrintRunTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    setTargets(1);
    ASSERT_EQ(ini->xBaseSettings.xBriefChangeErlaubt->Write(true), 1);
    db().exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_Folder) VALUES "
                             "(205, 0, 1, 2050001, 'Neumann', 'Petra', '')"));
    db().exec(QStringLiteral("UPDATE Dokument SET Sachbearbeiternr = 2050001 WHERE DokumentID = ?"), {letterOf(QStringLiteral("Özkan"))});
    // The adviser was inserted by plain SQL, so berater has to read its rows again to know the new
    // number.
    berater->Requery();

    loadFieldCatalogue();
    if (HasFatalFailure())
        return;
    const QString folder = folders.filePath(QStringLiteral("Vorlagen"));
    writeBlockFiles(folder);
    // The name, adviser and clerk placeholders let a test see from a letter's text which people it
    // was made for.
    const QString body = p(QStringLiteral("Brief an {Name}")) + p(QStringLiteral("Berater: {Beratername}"))
                         + p(QStringLiteral("Sachbearbeiter: {Sachbearbeitername}")) + p(QStringLiteral("@@@UnterlagenEinzel"));
    for (const QString &name : {QStringLiteral("KREDIT"), QStringLiteral("BILANZ")}) {
        writeLetterTemplate(*vorlage, folder, name, body);
        if (HasFatalFailure())
            return;
    }
    // Runs whenever the factory asks for a converter and reads startable at that moment. The
    // caller owns the result; layout only points at the latest one and must not be used after its
    // owner has released it.
    documentSession().factory().setStandIn([this] {
        auto converter = std::make_unique<TextLayout>(layoutCounters);
        converter->m_startable = startable;
        layout = converter.get();
        return converter;
    });
    SetRunDialogs(&dialogs);
    center = std::make_unique<TDataCenter>(db(), *DCTree, *cDCProfil, *cDokSearch, centerDialogs);
    center->MyInit();
    regenerate = std::make_unique<TDCRegenerate>(*center);
    move = std::make_unique<TDCDocMove>(*center, *regenerate);
    // move is looked up when a drop happens, not when the handler is set, so it must exist for as
    // long as nodes are dropped.
    center->Model()->SetDropHandler([this](TDCNode *dragged, TDCNode *target) { return move->DragDrop(dragged, target); });
}

void LetterActionsTest::TearDown()
{
    // Reverse order of creation, because move was given regenerate and center, and regenerate was
    // given center.
    move.reset();
    regenerate.reset();
    center.reset();
    SetRunDialogs(nullptr);
    PrintRunTest::TearDown();
}

void LetterActionsTest::load(const QList<TDCGroup> &levels)
{
    TFilterrecord &f = CentralVar().FilterRec;
    f.UnGedruckteAnzeigen = f.GedruckteAnzeigen = f.GesendetAnzeigen = f.NichtDruckbareAnzeigen = true;
    f.SimpleFilter = false;
    TDCTree &tree = center->Tree();
    tree.Reset(center->Model(), {QString::number(run)});
    for (const TDCGroup level : levels)
        tree.PushOrder(level);
    // A failure here returns only from load, so a caller that needs the tree has to check
    // HasFatalFailure.
    ASSERT_EQ(tree.FillTree(), 1) << memoText().toStdString();
}

TDCNode *LetterActionsTest::findNode(const std::function<bool(const TDCNoderec &)> &test) const
{
    const std::function<TDCNode *(TDCNode *)> walk = [&](TDCNode *node) -> TDCNode * {
        for (int i = 0; i < node->childCount(); ++i) {
            TDCNode *child = node->child(i);
            if (test(child->record()))
                return child;
            if (TDCNode *found = walk(child))
                return found;
        }
        return nullptr;
    };
    return walk(center->Model()->root());
}

TDCNode *LetterActionsTest::letterNode(const QString &name) const
{
    const int id = letterOf(name);
    return findNode([id](const TDCNoderec &rec) { return rec.DCtyp == gDokument && rec.dokID == id; });
}

TDCNode *LetterActionsTest::personNode(TDCGroup kind, int number) const
{
    return findNode([kind, number](const TDCNoderec &rec) {
        // Any kind other than gBerater is compared by sbnr, the clerk number.
        return rec.DCtyp == kind && (kind == gBerater ? rec.Info.beraternr : rec.Info.sbnr) == number;
    });
}

bool LetterActionsTest::drop(TDCNode *dragged, TDCNode *target)
{
    TDCTreeModel &model = *center->Model();
    const std::unique_ptr<QMimeData> data(model.mimeData({model.indexOf(dragged)}));
    const QModelIndex on = model.indexOf(target);
    // Asks the model first, as a view does during a drag. Row and column -1 mean a drop on the
    // target itself, not between its children. False can mean a refused or a failed drop.
    if (!model.canDropMimeData(data.get(), Qt::MoveAction, -1, -1, on))
        return false;
    return model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, on);
}

QDateTime LetterActionsTest::nextMoment()
{
    // The clock moves on before it is read, so the result lies after earlier readings and can
    // serve as the lower bound for madeSince.
    clock.advance(60 * 1000);
    return clock.now();
}

QDateTime LetterActionsTest::madeAt(const QString &name)
{
    const QVariant made = scalar(QStringLiteral("SELECT Erzeugt FROM Dokument WHERE DokumentID = ?"), {letterOf(name)});
    // The flag decides, not the date: a letter not marked as made gives an invalid time even if
    // ErzeugtAm holds a value.
    if (!Database::normalise(made, QMetaType::Bool).toBool())
        return {};
    return Database::normalise(scalar(QStringLiteral("SELECT ErzeugtAm FROM Dokument WHERE DokumentID = ?"), {letterOf(name)}), QMetaType::QDateTime)
        .toDateTime();
}

QStringList LetterActionsTest::madeSince(const QDateTime &moment)
{
    QStringList names;
    for (auto it = letterIds.cbegin(); it != letterIds.cend(); ++it)
        if (madeAt(it.key()) >= moment)
            names << it.key();
    return names;
}

QString LetterActionsTest::letterText(const QString &name)
{
    // Only the main document part is read; in a docx file, headers and footers are stored in parts
    // of their own.
    return storyText(DocxFixture::readPart(letterFile(name), QStringLiteral("word/document.xml")));
}

int LetterActionsTest::letterValue(const QString &name, const QString &column)
{
    // A column name cannot be bound as a parameter, so it is put into the SQL text and must be a
    // real column of Dokument. NULL comes back as 0, the same as a stored 0.
    return scalar(QStringLiteral("SELECT %1 FROM Dokument WHERE DokumentID = ?").arg(column), {letterOf(name)}).toInt();
}

} // namespace kelmirad::test
