#pragma once

#include "uModalDialog.h"
#include "uPapierKategorieEdit.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// One paper category in its controls; the administration dialog shows it read-only.
class TFramePapierKategrie : public QWidget {
    Q_OBJECT
public:
    explicit TFramePapierKategrie(QWidget *parent = nullptr);

    int LoadRec(const TrecPapierkategorie &rec);
    // -1 when the sheet count is no number.
    int SaveRec(TrecPapierkategorie &rec) const;

    QLabel *LabelID = nullptr;
    QLineEdit *EditName = nullptr;
    QSpinBox *SpinMaxSeiten = nullptr;
    QPlainTextEdit *MemoBeschreibung = nullptr;
};

// "Versandoptimierung": edits one paper category, or a new one.
class TFormPapierKategorie : public TModalDialog {
    Q_OBJECT
public:
    TFormPapierKategorie(TclsPapierkategorie &categories, QWidget *parent = nullptr);

    // An empty name edits a new category; afterwards `name` holds the edited record's name. The
    // result is Cancel when the category is missing or could not be stored.
    int MyShowModal(QString &name);
    // Reads the category into the dialog without showing it: false (after the message) when it
    // cannot be edited.
    bool Prepare(const QString &name);

    TFramePapierKategrie *Frame = nullptr;
    TPapierKategorieEdit xLogic;

protected:
    bool OnOk() override;
};
