#pragma once

#include "uModalDialog.h"
#include "uReleaseLists.h"

#include <QDialog>

class QLineEdit;
class QToolButton;
class TDataModuleDaten;
class TFilteredList;

// "Bearbeiten": one blocked person's number and description.
class TFrmSperrPersonEdit : public TModalDialog {
    Q_OBJECT
public:
    explicit TFrmSperrPersonEdit(QWidget *parent = nullptr);

    qint64 Personennummer = 0;
    QString Bezeichnung;
    // Shows the properties.
    void Prepare();

    QLineEdit *EditPersonennummer = nullptr;
    QLineEdit *EditBezeichnung = nullptr;

protected:
    bool OnOk() override;
};

// "Person sperren (Datenschutz)": the blocked persons, whose data is anonymised when it arrives.
class TFrmSperrPerson : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSperrPerson(TDataModuleDaten &data, QWidget *parent = nullptr);

    void Refresh();
    void NewEntry();
    void EditEntry();
    void DeleteEntry();

    TFilteredList *List = nullptr;
    QToolButton *ButtonNew = nullptr;
    QToolButton *ButtonEdit = nullptr;
    QToolButton *ButtonDelete = nullptr;

private:
    void Edit(qint64 number, const QString &bezeichnung);

    TSperrPerson m_service;
    TSperrPersonList m_list;
    QList<TSperrPersonList::TRow> m_rows;
};
