#pragma once

#include "clsUnterlage.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QTabWidget;

// The page "Unterlagen" of the administration: one catalogue row of the required papers with its
// info texts and two attachments. The texts and the key-date rule are written when another
// paper is chosen or the dialog ends with OK; the info text and attachment actions write at once.
class TFrameAdminPapers : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAdminPapers(QWidget *parent = nullptr);

    // Lists the catalogue and shows its first paper.
    void Fill();
    // Writes the edited texts of the paper shown: 1, or -1 after the error was reported.
    int StoreFields();
    // Shows the paper of the list row, after writing the edits of the one shown before.
    void ShowPaper(int listRow);

    // Info texts: the grid row (1 to 6) chosen.
    void InfoAssign();
    void InfoNew();
    void InfoEdit();
    void InfoRelease();
    // Attachments of the sub-page shown.
    void AttachmentAssign();
    void AttachmentNew();
    void AttachmentEdit();
    void AttachmentRelease();

    QString InfotextFolder() const;
    QString AttachmentFolder() const;
    // The row shown; its Unterlagentext is empty when none is.
    const TUnterlageRow &Row() const { return m_row; }

    // "Dokument anlegen" in the folder: the new name without extension, or nothing when cancelled.
    std::function<std::optional<QString>(const QString &folder)> CreateDocument;

    QListWidget *ListPapers = nullptr;
    QPlainTextEdit *MemoUnterlage = nullptr;
    QPlainTextEdit *MemoStichtag = nullptr;
    QSpinBox *SpinEinmalDruckCn = nullptr;
    QCheckBox *CheckStichtag = nullptr;
    QSpinBox *SpinTag = nullptr;
    QSpinBox *SpinMonat = nullptr;
    QSpinBox *SpinJahr = nullptr;
    QTableWidget *GridInfo = nullptr;
    QTabWidget *PagesAnlage = nullptr;
    QLineEdit *EditDokument[2] = {};
    QLineEdit *EditSeiten[2] = {};
    QLineEdit *EditPfad[2] = {};

private:
    void showRow();
    int infoRow() const;
    int attachment() const;
    // Writes m_row at once; a failure is reported under the number and false comes back, with
    // m_row back at the stored row.
    bool post(int errorNumber);
    void assignInfo(int kind, const QString &name, int errorNumber);
    void askPageCount(int number);

    TUnterlageRow m_row;
    // The row as the database holds it.
    TUnterlageRow m_stored;
};
