#pragma once

#include "uModalDialog.h"
#include "uReleaseLists.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QToolButton;
class TDataModuleDaten;
class TFilteredList;

// "Bearbeiten": one entry of the mail release list; checks at "Speichern" through the list.
class TFrmEmpfaengerDefaultEdit : public TModalDialog {
    Q_OBJECT
public:
    TFrmEmpfaengerDefaultEdit(TEmpfaengerDefaultList &list, QWidget *parent = nullptr);

    void DataToGui(const IEmpfaengerDefaultData &data);
    void GuiToData(IEmpfaengerDefaultData &data) const;
    qint64 OpenedWith() const { return m_opened; }

    QLineEdit *EditPersonennummer = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditAn = nullptr;
    QLineEdit *EditCC = nullptr;
    QLineEdit *EditBCC = nullptr;
    QLineEdit *EditBeraternummer = nullptr;
    QCheckBox *CheckGesperrt = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool OnOk() override;

private:
    TEmpfaengerDefaultList &m_list;
    qint64 m_opened = 0;
};

// "Import Mailadressen": the file and what the import may do.
class TFrmEmpfaengerDefaultImportQuery : public TModalDialog {
    Q_OBJECT
public:
    explicit TFrmEmpfaengerDefaultImportQuery(QWidget *parent = nullptr);

    QString ImportFilename() const;
    bool ImportNew() const;
    bool ImportExisting() const;

    QLineEdit *EditFile = nullptr;
    QCheckBox *CheckNew = nullptr;
    QCheckBox *CheckExisting = nullptr;

protected:
    bool OnOk() override;
};

// "Freigabe Mailversand": the mail release list with filter row, multiple selection, hideable
// columns, export and import.
class TFrmEmpfaengerDefault : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEmpfaengerDefault(TDataModuleDaten &data, QWidget *parent = nullptr);

    void Refresh();
    void NewEntry();
    void EditEntry();
    void DeleteEntries();
    void ExportEntries();
    void ImportEntries();

    TFilteredList *List = nullptr;
    QToolButton *ButtonNew = nullptr;
    QToolButton *ButtonEdit = nullptr;
    QToolButton *ButtonDelete = nullptr;
    QToolButton *ButtonMenu = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // The editor on the entry of the row `id` (0 for a new entry); stores after "Speichern".
    void Edit(const IEmpfaengerDefaultDataPtr &data, int id);

    TEmpfaengerDefault m_service;
    TEmpfaengerDefaultList m_list;
    QList<TEmpfaengerDefaultList::TRow> m_rows;
    bool m_placed = false;
};
