#pragma once

#include "uFelderSelect.h"

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TFeld;
class TVorlage;

namespace kelmirad {
class Database;
}

// "Variablen": stays on top beside the office program while a template is edited there; copies
// a placeholder in braces and, on closing, inventories the template or puts the copy back.
class TFormFelderSelect : public QDialog {
    Q_OBJECT
public:
    TFormFelderSelect(kelmirad::Database &db, TFeld &felder, TVorlage &vorlagen, QWidget *parent = nullptr);

    // Opens the template for editing and shows the window without blocking: false when the
    // template could not be opened.
    bool Show(int vorlagenr, const QString &fileName);
    void Copy();

    int xVorlagenr = 0;
    QString xFileName;
    bool xIsAlreadyVisible = false;
    bool xIsWithoutSave = false;

    QTabWidget *Pages = nullptr;
    QList<QListWidget *> Lists;
    QPlainTextEdit *MemoDescription = nullptr;
    QPushButton *ButtonClose = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonCopy = nullptr;

signals:
    // The template's editing ended: the window counts as not visible.
    void Finished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // Closes with or without saving, unless the logic keeps the window.
    void Finish(bool save);
    QListWidget *CurrentList() const;
    void ShowDescription();

    kelmirad::Database &m_db;
    TFeld &m_felder;
    TFelderSelect m_logic;
};
