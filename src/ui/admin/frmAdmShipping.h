#pragma once

#include "uAdminSettings.h"

#include <QWidget>

class QCheckBox;
class QListWidget;
class TFramePapierKategrie;

// The page "Versandoptimierung " of the administration: the paper categories (stored at once),
// the one chosen shown read-only, and the duplex switch (stored with the dialog).
class TFrameAdminShipping : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAdminShipping(QWidget *parent = nullptr);

    void DataToGui(const TAdminSettings::Shipping &shipping);
    void GuiToData(TAdminSettings::Shipping &shipping) const;

    // Lists the categories and chooses the first.
    void FillCategories();
    void ShowCategory();
    void CategoryNew();
    void CategoryEdit();
    void CategoryDelete();

    QListWidget *ListCategories = nullptr;
    TFramePapierKategrie *FrameCategory = nullptr;
    QCheckBox *CheckDuplex = nullptr;
};
