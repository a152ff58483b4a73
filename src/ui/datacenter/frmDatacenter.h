#pragma once

#include "uDataCenter.h"
#include "uDataCenterActions.h"

#include <QMenu>
#include <QPointer>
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
class TBeraterMailWindow;
class TDCActionMenu;
class TDCBeraterMail;
class TDCBlockActions;
class TDCKundenMail;
class TDCLetterActions;
class TDCListActions;
class TDCPaperActions;
class TDCOpenAction;
class TDCPrintAction;
class TDCRunActions;
class TKundenMailWindows;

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
    // window's bar, the mail protocols into its message memo. The dialogs are the given ones, or
    // the widgets when none is given.
    void MyInit(kelmirad::Progress *progress, IDataCenterDialogs *dialogs = nullptr, QPlainTextEdit *memo = nullptr);
    TDataCenter *Logic() const { return m_logic.get(); }
    // Why MyInit left the frame without its logic; empty when it started.
    QString StartFailure() const { return m_startFailure; }
    // The context menus' actions; their handlers connect here.
    TDataCenterActions *Actions() const { return m_actions.get(); }
    // The context menu opened last (tree or paper grid), while it exists.
    QMenu *ContextMenu() const { return m_contextMenu; }

    void LoadAktion(bool auswahl);
    void DCDokSuche();
    void DCDokSucheNext();
    // "Mails senden" of the adviser list on the selected node, when the menu would offer it.
    void KontextListeBeraterMail();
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
    // The tree's context menu: the node under the mouse becomes the current node (the selection
    // stays when it is one of the selected nodes).
    void onTreeContextMenu(const QPoint &pos);
    // The paper grid's context menu: the row under the mouse becomes the current row.
    void onGridContextMenu(const QPoint &pos);
    // A double-click in "unterdr. (man.)" suppresses the paper or lifts it, without the note.
    void onGridDoubleClick(int row, int column);
    TDCSelection treeSelection() const;
    void popup(QMenu *menu, const QPoint &globalPos);
    // While a job runs no other starts: no menus, no dragging, no loading.
    void onBusyChanged(bool busy);

    std::unique_ptr<IDataCenterDialogs> m_widgetDialogs;
    QString m_startFailure;
    std::unique_ptr<TDataCenter> m_logic;
    std::unique_ptr<TDataCenterActions> m_actions;
    std::unique_ptr<TDCActionMenu> m_actionMenu;
    std::unique_ptr<TDCBlockActions> m_blockActions;
    std::unique_ptr<TDCPrintAction> m_printAction;
    std::unique_ptr<TDCRunActions> m_runActions;
    std::unique_ptr<TDCOpenAction> m_openAction;
    std::unique_ptr<TBeraterMailWindow> m_beraterMailWindow;
    std::unique_ptr<TDCBeraterMail> m_beraterMail;
    std::unique_ptr<TDCListActions> m_listActions;
    std::unique_ptr<TDCPaperActions> m_paperActions;
    std::unique_ptr<TKundenMailWindows> m_kundenMailWindows;
    std::unique_ptr<TDCKundenMail> m_kundenMail;
    std::unique_ptr<TDCLetterActions> m_letterActions;
    QPointer<QMenu> m_contextMenu;
    QHash<QString, QWidget *> m_fields;
    bool xAllowChange = false;
    // The stored layout is saved again only once it has been restored.
    bool m_gridRestored = false;
    bool m_restoringGrid = false;
};
