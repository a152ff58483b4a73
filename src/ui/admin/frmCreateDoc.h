#pragma once

#include "uCreateDoc.h"
#include "uModalDialog.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;

// "Dokument anlegen": a new Word document in xFolder, empty or as a copy of one there. After OK
// xFileName holds the new name without folder and extension.
class TFormCreateDoc : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormCreateDoc(QWidget *parent = nullptr);

    // Asks for a new document in folder; the chosen file's name, or nothing when cancelled.
    static std::optional<QString> Ask(QWidget *parent, const QString &folder);

    QString xFolder;
    QString xFileName;

    QLineEdit *EditName = nullptr;
    QCheckBox *CheckCopy = nullptr;
    QListWidget *ListDocuments = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool OnOk() override;

private:
    QString Extension() const;
};
