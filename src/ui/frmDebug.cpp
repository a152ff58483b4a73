/*
 * Builds the dialog once and replaces only the text of its label later, so the same window can be
 * shown again for each new step; exec() in ShowModal blocks until "Weiter" or closing ends it.
 */
#include "frmDebug.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormDebug::TFormDebug(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDebug"));
    setWindowTitle(QStringLiteral("DEBUG-Mode"));
    LabelText = new QLabel(this);
    LabelText->setWordWrap(true);
    auto *next = new QPushButton(QStringLiteral("Weiter"), this);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelText, 1);
    layout->addWidget(next, 0, Qt::AlignRight);
    setMinimumWidth(360);
}

void TFormDebug::SetText(const QString &text)
{
    LabelText->setText(text);
}

int TFormDebug::ShowModal(const QString &text)
{
    SetText(text);
    return exec();
}
