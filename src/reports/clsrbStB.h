#pragma once

#include "clsrbListe.h"

#include <functional>

class TDataModuleDaten;

// The enclosure list of a letter of type "B" for the tax adviser (view vStBListe).
class TrbStB : public TrbListe {
public:
    TrbStB(TDataModuleDaten &data);

    // 1 whether or not the letter has rows (a list only with rows), -1 failed.
    int CreateListe(int run, int dokumentID) { return CreateListeIntern(run, dokumentID, QString()); }
    int PrintListe(int run, int dokumentID, const QString &printer) { return CreateListeIntern(run, dokumentID, printer); }
    // The list of every letter of type "B" of the run; -1 at the first that fails.
    int CreateListeAll(int run);
    int AnyData(int run, int dokumentID);
    QString GetFilename(int run, int dokumentID);

    // Told of every list handed to a printer, so that the print job counts it.
    std::function<void()> xPrintCounted;

private:
    int CreateListeIntern(int run, int dokumentID, const QString &printer);
};

extern TrbStB *crbStB;
