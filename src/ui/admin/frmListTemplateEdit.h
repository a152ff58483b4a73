#pragma once

#include "uListTemplateEdit.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TrbListe;

// A small window on top of the office program while a list template is edited there: "Prüfen",
// "Reservekopie" and "Schließen". It stays while the template is still open there or faulty.
class TFormListTemplateEdit : public QDialog {
    Q_OBJECT
public:
    TFormListTemplateEdit(TrbListe &list, const QString &listName, QWidget *parent = nullptr);

    // Takes the copy and opens the template for editing: false after the message.
    bool Open();
    // Escape is no way out of an open template: only "Schließen" and the close box end it.
    void reject() override;

    QLabel *LabelFile = nullptr;
    QPushButton *ButtonCheck = nullptr;
    QPushButton *ButtonRestore = nullptr;
    QPushButton *ButtonClose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Finish();

    TListTemplateEdit m_logic;
};
