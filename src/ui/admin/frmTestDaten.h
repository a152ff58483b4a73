#pragma once

#include "uModalDialog.h"

#include "uTestdaten.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The fields of one demo customer: the six customer fields, papers 1 to 4 and their key dates.
struct TTestdatenKundeEdits {
    QList<QLineEdit *> fields;
    QList<QComboBox *> unterlagen;
    QList<QLineEdit *> stichtage;
};

// "Testdaten bereitstellen": edits the demo host letters before a test run. Created for each use,
// so it always starts from the stored demo rows; OK writes them back.
class TFormTestdaten : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormTestdaten(kelmirad::Database &db, QWidget *parent = nullptr);

    void OnChangeStateAbweichend();
    void ChangeBerater();
    void ChangeSachbearbeiter();
    void EinzelbriefTest();
    void SammelbriefTest();
    // Whether the chosen adviser or clerk is a demo one, so the run needs the demo advisers.
    bool fNeedstestdaten() const;

    QTabWidget *PageControl = nullptr;
    QTabWidget *PageControlSammel = nullptr;
    QList<QLineEdit *> EditEmpfaenger;   // in the order of TTestdaten::RecipientColumns()
    QComboBox *cbBerater = nullptr;
    QComboBox *cbSachbearbeiter = nullptr;
    QLabel *lbBerOE = nullptr;
    QLabel *lbSBOE = nullptr;
    QComboBox *cbBrieftypE = nullptr;
    QComboBox *cbBriefTypS = nullptr;
    QCheckBox *cbAbweichendKunde = nullptr;
    TTestdatenKundeEdits KundeEinzel;
    TTestdatenKundeEdits Kunde1;
    TTestdatenKundeEdits Kunde2;
    QPushButton *BtnEinzelbriefTest = nullptr;
    QPushButton *BtnSammelbriefTest = nullptr;

protected:
    bool OnOk() override;

private:
    void Formularstart();

    TTestdaten m_testdaten;
    QString xBerOe;
    QString xSBOe;
};
