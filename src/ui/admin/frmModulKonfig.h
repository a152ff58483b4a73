#pragma once

#include "uModalDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TFrameBeraterRouting;
class TFrameMailtext;

// "Modulkonfiguration": switches the optional modules on and off and holds their settings. The
// routing rules are stored at once by their frame; everything else only by OK.
class TFormModulKonfig : public TModalDialog {
    Q_OBJECT
public:
    static constexpr int HelpContextFirstPage = 55100;

    explicit TFormModulKonfig(QWidget *parent = nullptr);

    // 1 after OK, 2 after "Abbrechen".
    int MyShowModal();

    // The page shown shortly after the window opens (0 to 3).
    int xPageIndex = 0;

    QTabWidget *PageControlModulKonfig = nullptr;
    QTabWidget *PageControlMail = nullptr;
    QCheckBox *cbModulImport = nullptr;
    TFrameBeraterRouting *FrameRouting = nullptr;
    QCheckBox *cbMailversandKundenAktiv = nullptr;
    QLineEdit *edtEMailSubjectKunden = nullptr;
    QPlainTextEdit *edtEMailBodyKunden = nullptr;
    QLineEdit *edtAbsenderEMailKunde = nullptr;
    QCheckBox *cbModulMail = nullptr;
    QLineEdit *edtAbsenderEMailBerater = nullptr;
    QLineEdit *edMailTage = nullptr;
    TFrameMailtext *FrameMailtext = nullptr;
    QLabel *LabelServerKunden = nullptr;
    QLabel *LabelServerBerater = nullptr;
    QCheckBox *cbModulStb = nullptr;
    QCheckBox *cbModulSb = nullptr;
    QCheckBox *cbSBListeErstellen = nullptr;
    QCheckBox *cbSBKDListeErstellen = nullptr;

protected:
    bool OnOk() override;
    void showEvent(QShowEvent *event) override;

private:
    void Formularstart();
    void OnChangeModulSb();
    void OnChangeKundenAktiv();

    bool m_pageShown = false;
};
