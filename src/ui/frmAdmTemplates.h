#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The page "Vorlagen" of the administration: the active and inactive letter templates and the
// details of the one chosen, each change stored at once in table Vorlage.
class TFrameAdminTemplates : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAdminTemplates(QWidget *parent = nullptr);

    // The template folder as the dialog shows it (it may not be saved yet).
    std::function<QString()> TemplateFolder;

    void FillTemplates();
    // Shows the template chosen in either list: type, group template, dunning level, file date.
    void SelectTemplate(QListWidgetItem *item);
    void StoreBriefart();
    void StoreGroupIdentMahnstufe();
    void SwitchTemplate(bool toActive);
    void ImportTemplate();
    void InventoryTemplate();
    void InventoryAll();

    QListWidget *ListActive = nullptr;
    QListWidget *ListInactive = nullptr;
    // The template selected in either list; below 1 none.
    int xVorlageNr = 0;
    QComboBox *ComboBriefart = nullptr;
    QComboBox *ComboGroupIdent = nullptr;
    QLineEdit *EditMahnstufe = nullptr;
    QLabel *LabelVorlageDatum = nullptr;

private:
    // Set while the template details are filled, so that filling stores nothing.
    bool m_fillingTemplate = false;
};
