#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TclsBeraterImport;

// The two import files of the organisation data (settings 48 and 49) with a browse button each,
// the day of the last import (67) and "Jetzt importieren". Given no import, the frame only
// edits the paths and the button is hidden. The import always reads the stored settings, never
// the edits.
class TFrameImportBerater : public QWidget {
    Q_OBJECT
public:
    explicit TFrameImportBerater(QWidget *parent, TclsBeraterImport *import = nullptr);

    // The edits from settings 48 and 49, the label from 67.
    void ShowSettings();
    // Paths shown only: the edits disabled, the browse buttons hidden.
    void SetPathsReadOnly(bool readOnly);
    void OnImport();

    QLineEdit *EditGST = nullptr;
    QLineEdit *EditBerater = nullptr;
    QToolButton *ButtonGST = nullptr;
    QToolButton *ButtonBerater = nullptr;
    QLabel *LabelDatum = nullptr;
    QPushButton *ButtonImport = nullptr;

private:
    // The file-open dialog starting at the edit's file; a chosen file goes into the edit.
    void Browse(QLineEdit *edit, const QString &caption);

    TclsBeraterImport *m_import;
};
