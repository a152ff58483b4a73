/*
 * Edits a list of lines as one text, joined for the memo and split again only when the dialog is
 * accepted.
 */
#include "frmMemo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFormMemo::TFormMemo(QWidget *parent) : TModalDialog(parent, QStringLiteral("Notiz eingeben"))
{
    setObjectName(QStringLiteral("FormMemo"));
    lbHeadline = new QLabel(QStringLiteral("Memo"), this);
    lbHeadline->setObjectName(QStringLiteral("lbHeadline"));
    MyMemo = new QPlainTextEdit(this);
    MyMemo->setObjectName(QStringLiteral("MyMemo"));
    Contents()->addWidget(lbHeadline);
    Contents()->addWidget(MyMemo, 1);
    resize(420, 300);
}

int TFormMemo::MyShowModal(const QString &headline, QStringList &lines)
{
    lbHeadline->setText(headline);
    MyMemo->setPlainText(lines.join(QLatin1Char('\n')));
    if (exec() != QDialog::Accepted)
        return 2;
    const QString text = MyMemo->toPlainText();
    // Splitting an empty text would give one empty line, so it becomes an empty list; blank lines
    // between others are kept.
    lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    return 1;
}
