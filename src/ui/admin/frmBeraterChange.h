#pragma once

#include "uBeraterChangeEdit.h"
#include "uModalDialog.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Beraterzuordnung": one routing rule, the OE pattern and the adviser who receives what
// matches. The pattern is fixed when a rule is changed.
class TFormBeraterChange : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormBeraterChange(QWidget *parent = nullptr);

    // The dialog's result; the dialog's rule is copied into `rec` (used by the caller after OK).
    int MyShowModal(TBeraterChangeEdit::TMyShowMode mode, TBeraterChangeRec &rec);
    // Fills the dialog without showing it.
    void Prepare(TBeraterChangeEdit::TMyShowMode mode, const TBeraterChangeRec &rec);

    QLineEdit *EditGST = nullptr;
    QLineEdit *EditSC = nullptr;
    QLineEdit *EditBP = nullptr;
    QComboBox *ComboBerater = nullptr;
    TBeraterChangeEdit xLogic;

protected:
    // Stays open while the adviser is not valid.
    bool OnOk() override;
};

// The routing rules in the grid `sgImport` with "Neu", "Ändern" and "Löschen"; each change is
// stored at once and the grid filled again.
class TFrameBeraterRouting : public QWidget {
    Q_OBJECT
public:
    TFrameBeraterRouting(TclsBeraterChange &rules, TBerater *advisers, QWidget *parent = nullptr);

    // Reads the rules again and fills the grid.
    void Fill();
    void New();
    void Change();
    void Delete();

    QTableWidget *sgImport = nullptr;
    QPushButton *ButtonNeu = nullptr;
    QPushButton *ButtonAendern = nullptr;
    QPushButton *ButtonLoeschen = nullptr;

private:
    QStringList CurrentCells() const;
    bool ShowDialog(TBeraterChangeEdit::TMyShowMode mode, TBeraterChangeRec &rec);

    TBeraterChangeList m_list;
};
