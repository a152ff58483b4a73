/*
 * Declares the widget version of IDataCenterDialogs, so that code using the interface need not
 * know the dialog classes.
 */
#pragma once

#include "uDataCenter.h"

class QWidget;

// The data center's dialogs as widgets.
class TDataCenterDialogs : public IDataCenterDialogs {
public:
    explicit TDataCenterDialogs(QWidget *parent) : m_parent(parent) {}

    void EditProfiles() override;
    std::optional<TDokSucheInput> DokSuche() override;
    bool AdresseEdit(TAdresseEditData &data) override;

private:
    // Not owned; it becomes the parent of the dialogs.
    QWidget *m_parent;
};
