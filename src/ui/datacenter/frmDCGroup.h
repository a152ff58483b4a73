#pragma once

#include "frmDCProfil.h"
#include "uDCTypes.h"

#include <QDialog>
#include <QHash>
#include <QListWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class TclsDCProfil;

namespace kelmirad {
class Database;
}

// A list of grouping levels that levels are dragged from and dropped onto. A drop only reports
// which level came from which list and at which row it landed; the dialog decides and moves it.
class TLevelList : public QListWidget {
public:
    using Drop = std::function<void(const QListWidget *source, TDCGroup level, int row)>;

    TLevelList(const QString &name, QWidget *parent);
    void setPartner(const QListWidget *partner) { m_partner = partner; }
    // A drop of the mime data at the position in the viewport; false for data of no level list.
    bool DropLevel(const QMimeData *mime, const QPoint &position);
    Drop onDrop;

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static void acceptLevel(QDropEvent *event);
    const QListWidget *m_partner = nullptr;
};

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
    // Moves a level between the lists (by double-click or drag and drop); false when refused.
    // The used list takes it at the given row, or at its end.
    bool MoveToUsed(int availableRow, int at = -1);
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
    TLevelList *ListAvailable = nullptr;
    TLevelList *ListUsed = nullptr;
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
