/*
 * Creates the program-wide objects, stores each in its global pointer and takes them down again in
 * reverse order. The Create methods all go through own(), which wraps object and global in an
 * OwnedGlobal and appends it to m_objects. That vector is therefore the record of creation order,
 * and later objects may hold references to earlier ones. CreateSettings and CreateClasses
 * dereference the global data modules, so those must exist before the calls. Some objects depend
 * on the schema version, which is why code that uses them has to allow for a missing one.
 */
#include "uProgramClasses.h"

#include "CentralVar.h"
#include "clsBerater.h"
#include "clsBeraterChange.h"
#include "clsBeraterImport.h"
#include "clsBeraterliste.h"
#include "clsGST.h"
#include "clsPapierkategorie.h"
#include "clsPlausi.h"
#include "clsPreSQL.h"
#include "clsAktionDelete.h"
#include "clsAktionSuper.h"
#include "clsPrint.h"
#include "clsPrintEngine.h"
#include "clsUnterlage.h"
#include "clsAktionBerater.h"
#include "clsAktionBeraterLink.h"
#include "clsAktionCn.h"
#include "clsAktionen.h"
#include "clsArchiv.h"
#include "clsExport.h"
#include "clsAktionLog.h"
#include "clsAktionVorlage.h"
#include "clsAktionVorlageBerater.h"
#include "clsBriefeHost2.h"
#include "clsDokument.h"
#include "clsDokumentEmpfaenger.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeJoin.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEMailLog.h"
#include "clsEMailUser.h"
#include "clsEMemory.h"
#include "clsBeraterMail.h"
#include "clsKundenMail.h"
#include "clsMailModul.h"
#include "clsSMTPLog.h"
#include "clsEmpfaenger.h"
#include "clsKunde.h"
#include "clsFeld.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsLog.h"
#include "clsModule.h"
#include "clsPanicDetect.h"
#include "clsPerfMon.h"
#include "clsRegistryBasis.h"
#include "clsVorlage.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbSuper.h"
#include "clsrbUnterlagen.h"
#include "clsVorlageFeld.h"
#include "clsDCProfil.h"
#include "clsDCTree.h"
#include "clsDokSearch.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "uDBVersion.h"

// Ties one object to the global pointer that publishes it. The global is held by reference, so it
// must outlive this holder. The untyped base Owned lets holders of different T share one vector.
template <class T>
struct TProgramClasses::OwnedGlobal : Owned {
    OwnedGlobal(T *&global, std::unique_ptr<T> object) : global(global), object(std::move(object))
    {
        global = this->object.get();
    }
    ~OwnedGlobal() override
    {
        // The destructor body runs before the members are destroyed, so the global is already null
        // while the object itself is being torn down. The comparison leaves a global alone that
        // has meanwhile been pointed at something else.
        if (global == object.get())
            global = nullptr;
    }
    T *&global;
    std::unique_ptr<T> object;
};

// The OwnedGlobal constructor has set the global by the time this returns, so the result is the
// new object. Callers use it to configure the object or to pass it on to the next constructor.
template <class T>
T *TProgramClasses::own(T *&global, std::unique_ptr<T> object)
{
    m_objects.push_back(std::make_unique<OwnedGlobal<T>>(global, std::move(object)));
    return global;
}

TProgramClasses::~TProgramClasses()
{
    // The standard does not fix the order in which a vector destroys its elements, so popping from
    // the back is what guarantees newest first.
    while (!m_objects.empty())
        m_objects.pop_back();
}

void TProgramClasses::CreateErrorCollector(kelmirad::MessageSink &memo)
{
    own(cError, std::make_unique<TSBError>(1, &memo));
}

void TProgramClasses::CreateModules()
{
    own(QVModule, std::make_unique<TQVModule>());
}

bool TProgramClasses::CreateRegistry(const TMandantChooser &chooser)
{
    // The object stays owned and published even when the result is false. Registry() is only
    // called after BootupOk() has agreed.
    TSBRegistryBasis *basis = own(cRegistryBasis, std::make_unique<TSBRegistryBasis>(chooser));
    return basis->BootupOk() && basis->Registry();
}

void TProgramClasses::CreateSettings()
{
    own(SBIni, std::make_unique<TSBIni>(DataModuleDaten->QueryIni));
}

void TProgramClasses::CreateClasses(const QString &programFolder)
{
    const TCentralVar &cv = CentralVar();
    TDataModuleDaten &data = *DataModuleDaten;
    own(cLog, std::make_unique<TsbLog>(programFolder));
    // The template class works on the field inventory, so the inventory comes first.
    TFeld &feld = *own(Feld, std::make_unique<TFeld>(data.QueryFeld));
    // A chain of references: TVorlageFeld holds on to the inventory and TVorlage is given the
    // TVorlageFeld. Release in reverse order takes the users down before the objects they were
    // built on.
    TVorlageFeld &vorlageFeld = *own(VorlageFeld, std::make_unique<TVorlageFeld>(data.QueryVorlagefeld, feld));
    own(cVorlage, std::make_unique<TVorlage>(data.QueryVorlage, data.QueryDCVorlage, vorlageFeld));
    own(cGST, std::make_unique<TclsGST>(data.QueryGST));
    own(cKunde, std::make_unique<TKunde>(data));
    own(cAktion, std::make_unique<TAktion>(data.QueryAktion, data.QueryDCAktion));
    own(cAktionLog, std::make_unique<TAktionLog>(data.QueryAktionLog));
    own(cDokument, std::make_unique<TclsDokument>(data.QueryDokument));
    own(cDokumentKunde, std::make_unique<TclsDokumentKunde>(data.QueryDokumentKunde));
    own(cDokumentKundeUnterlage, std::make_unique<TclsDokumentKundeUnterlage>(data.QueryDokumentKundeUnterlage));
    own(DokumentEmpfaenger, std::make_unique<TDokumentEmpfaenger>(data.QueryDokEmpf));
    own(cUnterlage, std::make_unique<TclsUnterlage>(data.QueryUnterlagenTexte));
    own(PerfMon, std::make_unique<TPerfMon>())->SetEnabled(cv.PerfMode);
    // Advisers and clerks are rows of one table, each kind with an instance of its own.
    own(cBerater, std::make_unique<TBerater>(data.QueryBerater, data.QueryDCBerater));
    own(Sachbearbeiter, std::make_unique<TBerater>(data.QueryBerater, data.QueryDCBerater));
    own(cBeraterImport, std::make_unique<TclsBeraterImport>(data.DatabaseDaten));
    own(cEmpfaenger, std::make_unique<TclsEmpfaenger>(data));
    own(cBriefeHost2, std::make_unique<TclsBriefeHost2>(*DataModuleHost));
    own(cPlausi, std::make_unique<TPlausi>());
    // The version blocks build on each other: a 2.5.6 schema gets this block and the next but not
    // those for 2.6.1 and 2.6.2. Objects of a block that is skipped are not created, and their
    // globals are not set here. Move an object between blocks only together with the schema
    // version that brings its table.
    if (CheckDBMinVersion(QStringLiteral("2.5.2"))) {
        own(cAktionCn, std::make_unique<TclsAktionCn>(data.QueryAktionCn));
        own(cAktionBerater, std::make_unique<TAktionBerater>(data.QueryAktionBerater));
        own(AktionVorlage, std::make_unique<TAktionVorlage>(data.QueryAktionVorlage));
        own(AktionVorlageBerater, std::make_unique<TAktionVorlageBerater>(data.QueryAktionVorlageBerater));
        // The run overview reads these counts.
        own(AktionSuper, std::make_unique<TAktionSuper>());
    }
    if (CheckDBMinVersion(QStringLiteral("2.5.6"))) {
        own(cBeraterliste, std::make_unique<TclsBeraterliste>(data, mBeraterlisteBerater));
        own(cEMemory, std::make_unique<TclsEMemory>(data.QueryEMemory));
        own(cDokumentKundeJoin, std::make_unique<TclsDokumentKundeJoin>(data.QueryDokumentKundeJoin));
        own(cEMailUser, std::make_unique<TclsEMailUser>(data.QueryMailAdresse));
        own(cMailModul, std::make_unique<TclsMailModul>());
        own(cBeraterMail, std::make_unique<TclsBeraterMail>());
        own(cEMailLog, std::make_unique<TclsEMailLog>(data.QueryEMailLog, cv.ActualComputer, cv.ActualUser));
        own(cSMTPLog, std::make_unique<TclsSMTPLog>(data.QuerySMTPLog));
    }
    if (CheckDBMinVersion(QStringLiteral("2.6.1"))) {
        own(cBeraterChange, std::make_unique<TclsBeraterChange>(data.QueryBeraterChange));
        own(cPreSQL, std::make_unique<TclsPreSQL>(data.QueryPreSQL, *DataModuleHost));
        TclsPanicDetect *panic = own(cPanicdetect, std::make_unique<TclsPanicDetect>());
        // The limits come from the central settings as they stand now; a later change there does
        // not reach the detector through this code.
        panic->SetEnabled(cv.PanicDetectRec.Enabled);
        panic->SetMax(cv.PanicDetectRec.History);
        panic->SetGood(cv.PanicDetectRec.Good);
        panic->SetWarning(cv.PanicDetectRec.Warn);
    }
    if (CheckDBMinVersion(QStringLiteral("2.6.2"))) {
        own(cPapierKategorie, std::make_unique<TclsPapierkategorie>(data.QueryPapierKategorie, data.QueryDCPapkat));
        // Same class as cBeraterliste, created above from 2.5.6 on; only the mode value passed in
        // tells the two lists apart. The crb pairs below work the same way.
        own(cSBListe, std::make_unique<TclsBeraterliste>(data, mberaterlisteSB));
        // The report lists, in the order the administration and the run know them.
        own(crbUnterlagen, std::make_unique<TrbUnterlagen>(data));
        own(crbBeraterliste, std::make_unique<TrbBeraterliste>(data, mrbBeraterListeBerater));
        own(crbSBliste, std::make_unique<TrbBeraterliste>(data, mrbBeraterlisteSB));
        own(crbBeraterChange, std::make_unique<TrbBeraterChange>(data));
        own(crbStB, std::make_unique<TrbStB>(data));
        own(crbBeraterlisteKD, std::make_unique<TrbBeraterListeKD>(data, mrbBeraterListeKDBerater));
        own(crbSBListeKD, std::make_unique<TrbBeraterListeKD>(data, mrbBeraterlisteKDSB));
        own(crbSuper, std::make_unique<TrbSuper>(nullptr));
        own(cArchiv, std::make_unique<TclsArchiv>());
    }
    // From here on the objects are created for every schema version again.
    own(cAktionBeraterLink, std::make_unique<TAktionBeraterLink>(data.QueryAktionBeraterLink));
    own(cKundenMail, std::make_unique<TclsKundenMail>());
    own(cPrint, std::make_unique<TclsPrint>());
    if (crbStB)
        crbStB->xPrintCounted = [] {
            // cPrint is looked up at each call instead of being captured. It is created after
            // crbStB and so released before it; the callback then finds null and does nothing.
            if (cPrint)
                cPrint->IncPrintCount();
        };
    own(AktionDelete, std::make_unique<TAktionDelete>());
    // Must come after crbStB, which the callback set below uses without a check. Being newer, the
    // print engine is released first, so the callback does not outlive the list it calls.
    own(cPrintEngine, std::make_unique<TclsPrintEngine>());
    // Each "B" letter gets the tax-adviser list of its customers beside it.
    if (crbStB)
        cPrintEngine->SetSteuerberaterListe([](int run, int dokumentID) { return crbStB->CreateListe(run, dokumentID); });
    own(DCTree, std::make_unique<TDCTree>(data.DatabaseDaten));
    own(cDCProfil, std::make_unique<TclsDCProfil>(data.DatabaseDaten));
    own(cDokSearch, std::make_unique<TDokSearch>());
    // The text dump and the table import; the schema chain needs it from its first step on.
    own(MyExport, std::make_unique<TExport>(data.DatabaseDaten));
}
