#pragma once

#include "uDataCenter.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeView;

namespace kelmirad {
class Progress;
}

// The data center: the tree of runs and letters on the left, a page per kind of node on the
// right. The logic lives in TDataCenter; this frame shows its state and forwards the user's
// actions. The tabs of the pages follow the selected node only: clicking them changes nothing.
class TFrameDataCenter : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 52000;
    static const QString GridSettingsName;

    explicit TFrameDataCenter(QWidget *parent = nullptr);
    ~TFrameDataCenter() override;

    // Start-up: makes the logic over the program's objects; the progress reports go to the main
    // window's bar. The dialogs are the given ones, or the widgets when none is given.
    void MyInit(kelmirad::Progress *progress, IDataCenterDialogs *dialogs = nullptr);
    TDataCenter *Logic() const { return m_logic.get(); }

    void LoadAktion(bool auswahl);
    void DCDokSuche();
    void DCDokSucheNext();
    void ExpandAll();
    void CollapseAll();

    QPushButton *ButtonLetzteAktion = nullptr;
    QPushButton *ButtonAuswahlAktionen = nullptr;
    QToolButton *ButtonProfile = nullptr;
    QToolButton *ButtonSuchen = nullptr;
    QToolButton *ButtonWeitersuchen = nullptr;
    QToolButton *ButtonReload = nullptr;
    QToolButton *ButtonExpand = nullptr;
    QToolButton *ButtonCollapse = nullptr;
    QCheckBox *CheckUnbearbeitet = nullptr;
    QCheckBox *CheckGedruckt = nullptr;
    QCheckBox *CheckGesendet = nullptr;
    QCheckBox *CheckBlockiert = nullptr;
    QComboBox *ComboProfil = nullptr;
    QTreeView *TreeView = nullptr;
    QLabel *LabelMulti = nullptr;
    QTabWidget *Pages = nullptr;
    QTabWidget *AktionPages = nullptr;
    QPlainTextEdit *MemoProtokoll = nullptr;
    QPushButton *ButtonProtokollSpeichern = nullptr;
    QPushButton *ButtonProtokollKopieren = nullptr;
    QPushButton *ButtonAdresseAendern = nullptr;
    QCheckBox *CheckOriginaladresse = nullptr;
    QLabel *LabelMailGesperrt = nullptr;
    QPushButton *ButtonMemo = nullptr;
    QTableWidget *GridUnterlagen = nullptr;

    // The text field of a page by its caption, e.g. ("Berater", "Name").
    QWidget *field(TDCPage page, const QString &caption) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    QWidget *addField(TDCPage page, QWidget *owner, class QFormLayout *form, const QString &caption, bool memo = false);
    void setField(TDCPage page, const QString &caption, const QString &text, bool enabled = true);
    void syncQuickFilter();
    void onSelectionChanged();
    void showPageOfLogic();
    void selectNode(TDCNode *node);
    void saveGridLayout();
    void restoreGridLayout();
    void fillProfiles();

    std::unique_ptr<IDataCenterDialogs> m_widgetDialogs;
    std::unique_ptr<TDataCenter> m_logic;
    QHash<QString, QWidget *> m_fields;
    bool xAllowChange = false;
    // The stored layout is saved again only once it has been restored.
    bool m_gridRestored = false;
    bool m_restoringGrid = false;
};
