#pragma once

#include "uAdminSettings.h"

#include <QWidget>

class QLineEdit;

// The hidden page "Office" of the administration: the file extensions of the letters and lists.
class TFrameAdminOffice : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAdminOffice(QWidget *parent = nullptr);

    void DataToGui(const TAdminSettings::Office &office);
    void GuiToData(TAdminSettings::Office &office) const;
    // The extensions as they were stored: with a leading ".".
    void ShowStoredExtensions();

    QLineEdit *EditWordExt = nullptr;
    QLineEdit *EditExcelExt = nullptr;
};
