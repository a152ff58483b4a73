/*
 * Offers the placeholders on tabs while a template is open for editing, and ends that editing.
 * Show opens the template through m_logic and fills the lists; from then on selecting a row shows
 * its description and Copy puts the placeholder on the clipboard. The editing ends through Finish
 * or closeEvent, both of which ask m_logic.Close first and emit Finished only if it agrees.
 */
#include "frmFelderSelect.h"

#include "clsFeld.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

TFormFelderSelect::TFormFelderSelect(kelmirad::Database &db, TFeld &felder, TVorlage &vorlagen, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_db(db), m_felder(felder), m_logic(vorlagen)
{
    setObjectName(QStringLiteral("FormFelderSelect"));
    setWindowTitle(QStringLiteral("Variablen"));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    for (const QString &page : TFelderSelect::Pages()) {
        auto *list = new QListWidget(Pages);
        Pages->addTab(list, page);
        Lists << list;
        connect(list, &QListWidget::currentRowChanged, this, &TFormFelderSelect::ShowDescription);
        connect(list, &QListWidget::itemDoubleClicked, this, &TFormFelderSelect::Copy);
    }
    // Connected only after the tabs are added: adding the first one changes the current tab, and
    // ShowDescription would then use MemoDescription before it exists.
    connect(Pages, &QTabWidget::currentChanged, this, &TFormFelderSelect::ShowDescription);
    layout->addWidget(Pages, 1);
    MemoDescription = new QPlainTextEdit(this);
    MemoDescription->setReadOnly(true);
    MemoDescription->setMaximumHeight(80);
    layout->addWidget(MemoDescription);
    auto *buttons = new QHBoxLayout;
    ButtonClose = new QPushButton(QStringLiteral("Schließen"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCopy = new QPushButton(QStringLiteral("Kopieren"), this);
    ButtonCopy->setDefault(true);
    for (QPushButton *b : {ButtonClose, ButtonCancel, ButtonCopy})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { Finish(false); });
    connect(ButtonCopy, &QPushButton::clicked, this, &TFormFelderSelect::Copy);
    resize(280, 420);
}

bool TFormFelderSelect::Show(int vorlagenr, const QString &fileName)
{
    // Opening comes first, so a failure leaves the fields, the lists and the window as they were.
    if (!m_logic.Open(vorlagenr, fileName))
        return false;
    xVorlagenr = vorlagenr;
    xFileName = fileName;
    xIsWithoutSave = false;
    const QList<QStringList> names = TFelderSelect::PageNames(m_db);
    for (int p = 0; p < Lists.size(); ++p) {
        Lists[p]->clear();
        Lists[p]->addItems(names.value(p));
    }
    MemoDescription->clear();
    // Near the right edge of the usable screen area: with a right edge of 1919 and a width of 280
    // the window starts at x = 1599.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().right() - frameGeometry().width() - 40, 150);
    xIsAlreadyVisible = true;
    show();
    return true;
}

QListWidget *TFormFelderSelect::CurrentList() const
{
    // value() gives null when no tab is current, which the callers check.
    return Lists.value(Pages->currentIndex());
}

void TFormFelderSelect::ShowDescription()
{
    const QListWidgetItem *item = CurrentList() ? CurrentList()->currentItem() : nullptr;
    QString text;
    if (item)
        m_felder.GetDescr(item->text(), text);
    MemoDescription->setPlainText(text);
}

void TFormFelderSelect::Copy()
{
    const QListWidgetItem *item = CurrentList() ? CurrentList()->currentItem() : nullptr;
    QGuiApplication::clipboard()->setText(TFelderSelect::CopyText(item ? item->text() : QString()));
}

void TFormFelderSelect::Finish(bool save)
{
    // Set before Close runs, and it keeps the new value even if Close refuses and the window
    // stays.
    xIsWithoutSave = !save;
    if (!m_logic.Close(save))
        return;
    xIsAlreadyVisible = false;
    // hide() sends no close event, so closeEvent does not call m_logic.Close a second time. The
    // flag is cleared before Finished, so receivers already see the window as not visible.
    hide();
    emit Finished();
}

void TFormFelderSelect::closeEvent(QCloseEvent *event)
{
    // The close box saves.
    xIsWithoutSave = false;
    if (!m_logic.Close(true)) {
        // An ignored event keeps the window open, and Finished is not sent.
        event->ignore();
        return;
    }
    xIsAlreadyVisible = false;
    // Not QDialog's: that would reject, which the window refuses.
    QWidget::closeEvent(event);
    emit Finished();
}

void TFormFelderSelect::reject()
{
    // Escape is no way out of an open template: only the buttons and the close box end it.
}
