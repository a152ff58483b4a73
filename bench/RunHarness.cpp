/*
 * Lets a letter run go through without a user: the harness registers itself as the run dialogs and
 * hands itself to the driver as window and mail. Templates and settings have to be prepared before
 * the run, and prepareTemplates needs the global settings and template objects to exist.
 * Afterwards a sample of the written letters can be searched for placeholders left over.
 */
#include "RunHarness.h"

#include "CentralVar.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxStory.h"
#include "SampleTemplates.h"
#include "ShippedListTemplates.h"
#include "clsIni.h"
#include "clsVorlage.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>

namespace kelmirad::bench {

RunHarness::RunHarness(const QString &exportFolder) : m_exportFolder(exportFolder)
{
    // The registration is global, so one harness should live at a time: a second replaces the
    // first, and the destructor of either clears it.
    SetRunDialogs(this);
    m_driver = std::make_unique<TclsRunDriver>(*this, m_checks, *this);
}

RunHarness::~RunHarness()
{
    SetRunDialogs(nullptr);
}

void RunHarness::prepareTemplates(const QString &templateFolder)
{
    // Comes first because the separator sheets are copied from the Einzelbrief.docx written here.
    // QFile::copy does not overwrite, so sheets already in the folder stay.
    SampleTemplates::write(templateFolder);
    ShippedListTemplates::install(templateFolder);
    // The checks want the two separator sheets; until printing ships its own, a letter stands in.
    for (const QString &sheet : {QStringLiteral("Trennblatt.dotx"), QStringLiteral("TrennblattAktion.dotx")})
        QFile::copy(QDir(templateFolder).filePath(QStringLiteral("Einzelbrief.docx")), QDir(templateFolder).filePath(sheet));
    for (const QString &name : {QStringLiteral("Einzelbrief"), QStringLiteral("Sammelbrief")}) {
        // The inventory is taken under the number PutVorlage returns, so the name has to be
        // entered first.
        const int nr = cVorlage->PutVorlage(name);
        cVorlage->Inventar(nr, QDir(templateFolder).filePath(name + QStringLiteral(".docx")));
    }
    SBIni->xBaseSettings.xFolderVorlage->Write(templateFolder);
    SBIni->xBaseSettings.xBriefeAlsPDF->Write(true);
    for (TSBSingleIni *list : {SBIni->xBaseSettings.xLstDstUnterlagen, SBIni->xBaseSettings.xLstDstBeraterRouting,
                               SBIni->xBaseSettings.xLstDstBeraterListe, SBIni->xBaseSettings.xLstDstBeraterListeKD,
                               SBIni->xBaseSettings.xLstDstSBListe, SBIni->xBaseSettings.xLstDstSBListeKD})
        list->Write(0); // PDF
    SBIni->xBaseSettings.xPrintBeraterlisteEmpf->Write(true);
    SBIni->xBaseSettings.xPrintBeraterlisteKD->Write(true);
    SBIni->xSBModulSettings.xModulActive->Write(true);
    SBIni->xSBModulSettings.xSBListenEmpf->Write(true);
    SBIni->xSBModulSettings.xSBListenKD->Write(true);
    SBIni->xBaseSettings.xSpkName->Write(QStringLiteral("Sparkasse Nordhafen"));
    kelmirad::documentSession().setHasOffice(true);
}

QStringList RunHarness::unfilledPlaceholders(const QString &runFolder, int sample)
{
    const QDir folder(runFolder);
    const QStringList letters = folder.entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
    // The inner qMax prevents a division by zero, the outer one keeps the loop moving: 5 letters
    // with a sample of 10 give 0, raised to 1. 100 letters with a sample of 10 are read at 0, 10,
    // up to 90.
    const qsizetype step = qMax<qsizetype>(1, letters.size() / qMax(1, sample));
    QStringList unfilled;
    for (qsizetype i = 0; i < letters.size(); i += step) {
        try {
            auto letter = DocxDocument::open(folder.filePath(letters.at(i)));
            QList<DocxStory *> stories{&letter->body()};
            for (DocxSection section : {DocxSection::FirstPageHeader, DocxSection::FirstPageFooter, DocxSection::FollowingHeader,
                                        DocxSection::FollowingFooter})
                stories += letter->stories(section);
            for (DocxStory *story : std::as_const(stories))
                for (const QString &name : story->placeholders())
                    unfilled << letters.at(i) + QStringLiteral(": {") + name + QLatin1Char('}');
        } catch (const DocxError &error) {
            // A letter that fails to open becomes an entry of its own, and the loop goes on with
            // the next.
            unfilled << letters.at(i) + QStringLiteral(": ") + error.message();
        }
    }
    return unfilled;
}

bool RunHarness::ExecuteTransfer(int, bool)
{
    // The answer goes straight into the shared central variables; both arguments are ignored, and
    // true confirms the start.
    TExecute &run = CentralVar().myExecute;
    run.doEinzel = true;
    run.doSammel = true;
    run.doDBCompress = false;
    run.Aktionname = QStringLiteral("Lauf");
    return true;
}

} // namespace kelmirad::bench
