#pragma once

#include "uModalDialog.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;

// "Notiz eingeben": a note or reason of several lines under a headline.
class TFormMemo : public TModalDialog {
    Q_OBJECT
public:
    explicit TFormMemo(QWidget *parent = nullptr);

    // 1 with the memo's lines in `lines`; 2 when cancelled, `lines` unchanged.
    int MyShowModal(const QString &headline, QStringList &lines);

    QLabel *lbHeadline = nullptr;
    QPlainTextEdit *MyMemo = nullptr;
};
