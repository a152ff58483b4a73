/*
 * Carries an employee number through an entry dialog: Init turns three starting numbers into
 * texts, FocusField picks the edit to start in, and OnOk reads the texts back and looks the number
 * up through cBerater. The texts are the state these steps share. The xResult fields are written
 * on the Ok path alone, so after StayOpen or Cancel they hold what they held before.
 */
#include "uBeraterAddNr.h"

#include "Interaction.h"
#include "clsBerater.h"
#include "tools.h"
#include "uQueryIntValue.h"

#include <optional>

namespace {

// 7 with 3 digits gives "007"; 0 is a real number here and is not left blank.
QString shown(int value, int digits)
{
    return value >= 0 ? FillZero(value, digits) : QString();
}

// Blank is 0; none when the text is no number.
std::optional<int> number(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    return IntValueFromText(text);
}

} // namespace

void TBeraterAddNr::Init(const QString &title, TGstOpen gstOpen, TAddCheck check, int gst, int sc, int bp, bool gstOpenFlag, bool scOpen,
                         bool bpOpen)
{
    xCaption = title;
    xCheck = check;
    xGST = shown(gst, 3);
    xSC = shown(sc, 2);
    xBP = shown(bp, 2);
    xGSTEnabled = gstOpenFlag;
    xSCEnabled = scOpen;
    xBPEnabled = bpOpen;
    xGSTReadOnly = gstOpen == mGSTReadOnly;
}

int TBeraterAddNr::FocusField() const
{
    if (xGSTEnabled && !xGSTReadOnly && xGST.trimmed().isEmpty())
        return 0;
    if (xSCEnabled && xSC.trimmed().isEmpty())
        return 1;
    if (xBPEnabled && xBP.trimmed().isEmpty())
        return 2;
    return -1;
}

TBeraterAddNr::TResult TBeraterAddNr::OnOk()
{
    const std::optional<int> gst = number(xGST);
    const std::optional<int> sc = number(xSC);
    const std::optional<int> bp = number(xBP);
    // Three blank edits pass this test as 0, 0, 0 and go on to the lookup.
    if (!gst || !sc || !bp || *gst < 0 || *sc < 0 || *bp < 0) {
        kelmirad::interaction().error(QStringLiteral("Neuer Mitarbeiter konnte nicht angelegt werden."));
        return TResult::Cancel;
    }
    // Without cBerater the number counts as missing, so mErrOnExist accepts it and mErrOnMissing
    // refuses it.
    const bool exists = cBerater && cBerater->Existberater(*gst, *sc, *bp);
    const QString key = BuildBeraterKey(*gst, *sc, *bp);
    if (xCheck == mErrOnExist && exists) {
        kelmirad::interaction().error(QStringLiteral("Mitarbeiter ") + key + QStringLiteral("\nbereits vorhanden."));
        return TResult::StayOpen;
    }
    if (xCheck == mErrOnMissing && !exists) {
        kelmirad::interaction().error(QStringLiteral("Mitarbeiter ") + key + QStringLiteral("\nexistiert nicht."));
        return TResult::StayOpen;
    }
    xResultGST = *gst;
    xResultSC = *sc;
    xResultBP = *bp;
    return TResult::Ok;
}
