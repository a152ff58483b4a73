#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QTabWidget;
class TVorlage;
class TVorlageFeld;

// "Feldverwendung": the placeholders a template uses, per section.
class TFormFelderAnzeigen : public QDialog {
    Q_OBJECT
public:
    TFormFelderAnzeigen(TVorlage &vorlagen, TVorlageFeld &felder, QWidget *parent = nullptr);

    int MyShowModal(const QString &vorlagename);
    // Fills the dialog without showing it.
    void Prepare(const QString &vorlagename);

    QString xVorlageName;
    int xVorlageNr = 0;
    QLabel *LabelVorlage = nullptr;
    QTabWidget *Pages = nullptr;
    // The lists of the pages "Dokument", "Kopfzeile 1", "Fußzeile 1", "Kopfzeile ff", "Fußzeile ff".
    QList<QListWidget *> Lists;

private:
    TVorlage &m_vorlagen;
    TVorlageFeld &m_felder;
};
