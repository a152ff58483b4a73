#pragma once

#include "frmDCProfil.h"
#include "uDCTypes.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class TclsDCProfil;

namespace kelmirad {
class Database;
}

// "Profileinstellungen": grouping levels, filters and sort orders of the data-center profiles.
// Every change marks the profile as changed; choosing another profile, creating one, saving and
// closing first offer to save the changes.
class TFormDCGroup : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 52100;

    TFormDCGroup(kelmirad::Database &db, TclsDCProfil &profil, QWidget *parent = nullptr);

    // Asks for a profile name; the name dialog unless replaced (tests script it).
    std::function<std::optional<QString>(TFormDCProfil::Mode)> AskName;

    void ChooseProfil(const QString &name);
    void ProfilAnlegen();
    void ProfilSpeichern();
    void ProfilLoeschen();
    // "Schließen": false when a filter is switched on without entries.
    bool Schliessen();
    // Moves a level between the lists; false when refused.
    bool MoveToUsed(int availableRow);
    bool MoveToAvailable(int usedRow);
    void MoveUsed(int row, int delta);
    bool IsChanged() const { return m_changed; }

    struct FilterPanel {
        QCheckBox *Check = nullptr;
        QListWidget *Available = nullptr;
        QListWidget *Selected = nullptr;
    };

    QComboBox *cbProfil = nullptr;
    QPushButton *ButtonAnlegen = nullptr;
    QPushButton *ButtonSpeichern = nullptr;
    QPushButton *ButtonLoeschen = nullptr;
    QPushButton *ButtonSchliessen = nullptr;
    QTabWidget *Pages = nullptr;
    QListWidget *ListAvailable = nullptr;
    QListWidget *ListUsed = nullptr;
    QCheckBox *CheckDatum = nullptr;
    QDateEdit *DateVon = nullptr;
    QDateEdit *DateBis = nullptr;
    FilterPanel PanelVorlage;
    FilterPanel PanelBerater;
    FilterPanel PanelSB;
    QComboBox *SortAktion = nullptr;
    QCheckBox *DescAktion = nullptr;
    QComboBox *SortVorlage = nullptr;
    QCheckBox *DescVorlage = nullptr;
    std::array<QComboBox *, 3> SortBerater{};
    QCheckBox *DescBerater = nullptr;
    std::array<QComboBox *, 3> SortSB{};
    QCheckBox *DescSB = nullptr;
    std::array<QComboBox *, 3> SortEmpf{};
    QCheckBox *DescEmpf = nullptr;

    static QString LevelCaption(TDCGroup level);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildGrouping(QWidget *page);
    void buildFilter(QWidget *page);
    void buildSorting(QWidget *page);
    FilterPanel makePanel(QWidget *parent, const QString &title, const QString &switchText);
    void fillBoxes();
    void fillProfiles(const QString &current);
    void LoadValues();
    void StoreValues();
    void SaveIfChanged();
    void saveUnderNewName();
    bool save(const QString &name, bool quiet);
    void setChanged();

    kelmirad::Database &m_db;
    TclsDCProfil &m_profil;
    QHash<QString, int> m_templateNumbers;
    bool m_changed = false;
    bool m_loading = false;
    bool m_shown = false;
};
