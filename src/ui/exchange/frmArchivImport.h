#pragma once

#include "clsArchiv.h"
#include "uModalDialog.h"

#include <QList>

class QLineEdit;
class QListWidget;

// "Archive einlesen": the archived runs, the highest first; choosing one shows its info file.
class TFormArchivImport : public TModalDialog, public IArchivImportDialog {
    Q_OBJECT
public:
    explicit TFormArchivImport(QWidget *parent = nullptr);

    // Lists the runs and shows the dialog: the chosen row on OK, else -1.
    int Execute(const QList<TArchivListItem> &items) override;
    void Fill(const QList<TArchivListItem> &items);

    QListWidget *ListBoxArchive = nullptr;
    // "Archiviert am", "Archiviert von", "Aktionsnummer", "Name", "Datum", "Dokumente",
    // "Benutzer", "Computer", in this order.
    QList<QLineEdit *> Fields;

protected:
    bool OnOk() override;

private:
    void ShowInfo(int row);

    QList<TArchivListItem> m_items;
};
