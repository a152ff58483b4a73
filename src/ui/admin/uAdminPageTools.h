#pragma once

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

// Small builders the pages of "Administrative Aufgaben" share.
class TAdminPageTools {
public:
    // A button with the caption, added to the layout.
    static QPushButton *AddButton(const QString &caption, QWidget *parent, QLayout *layout)
    {
        auto *result = new QPushButton(caption, parent);
        layout->addWidget(result);
        return result;
    }

    // A line edit with a "..." button beside it that runs `choose`.
    static QHBoxLayout *WithChooser(QLineEdit *edit, QWidget *parent, const std::function<void()> &choose)
    {
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        auto *chooser = new QPushButton(QStringLiteral("..."), parent);
        chooser->setFixedWidth(30);
        QObject::connect(chooser, &QPushButton::clicked, parent, choose);
        row->addWidget(chooser);
        return row;
    }
};
