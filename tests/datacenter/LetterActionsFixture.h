#pragma once

#include "PrintRunFixture.h"
#include "uDCDocMove.h"
#include "uDCRegenerate.h"
#include "uDataCenter.h"
#include "uScriptedRunDialogs.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

namespace kelmirad::test {

// The data center's own dialogs in a test: the address dialog answers from `address`.
class CenterDialogs : public IDataCenterDialogs {
public:
    void EditProfiles() override {}
    std::optional<TDokSucheInput> DokSuche() override { return std::nullopt; }
    bool AdresseEdit(TAdresseEditData &data) override;

    std::optional<TAdresseEditData> address;
};

// The small run of the lists in the data center, its letters made by the letter engine with the
// text stand-in for LibreOffice: every letter names its recipient, adviser and clerk. Krüger and
// the tax office (type "B", customers Zimmermann and Becker) belong to adviser 101 01 01 Krüger
// and clerk 101 00 01 Hoffmann, Özkan to adviser 205 01 01 Weiß and clerk 205 00 01 Neumann.
// Lists are written as XLSX files. Regeneration and moving work on the tree of the data center.
class LetterActionsTest : public PrintRunTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the run into the data center's tree with these levels.
    void load(const QList<TDCGroup> &levels = {gAktion, gBerater, gVorlage, gEmpfaenger});
    // The first node (depth first) that passes.
    TDCNode *findNode(const std::function<bool(const TDCNoderec &)> &test) const;
    TDCNode *letterNode(const QString &name) const;
    TDCNode *personNode(TDCGroup kind, int number) const;
    // Drops a node on a node through the model, as the tree view does.
    bool drop(TDCNode *dragged, TDCNode *target);
    // The clock moves on; a letter made from now on carries the new time.
    QDateTime nextMoment();
    // When the letter was last made (invalid when never).
    QDateTime madeAt(const QString &name);
    // The letters made at that moment, by surname.
    QStringList madeSince(const QDateTime &moment);
    // The paragraphs of a letter's Word file, joined by "|".
    QString letterText(const QString &name);
    int letterValue(const QString &name, const QString &column);

    TScriptedRunDialogs dialogs;
    CenterDialogs centerDialogs;
    std::unique_ptr<TDataCenter> center;
    std::unique_ptr<TDCRegenerate> regenerate;
    std::unique_ptr<TDCDocMove> move;
    // Whether the document session can start.
    bool startable = true;
};

} // namespace kelmirad::test
