#pragma once

#include "uModalDialog.h"

class QLabel;
class QLineEdit;

// "Abfrage": one value typed as text, as an integer or as a decimal number.
class TFrm_InputBox : public TModalDialog {
    Q_OBJECT
public:
    enum TEditType { etText = 0, etInteger = 1, etFloat = 2 };

    explicit TFrm_InputBox(QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    void SetValueCaption(const QString &caption);
    void SetValue(const QString &value);
    QString GetValue() const;
    // 0 text, 1 integer, 2 decimal number; any other value gives text.
    void SetEditType(int type);
    TEditType EditType() const { return m_type; }

    QLabel *lblValueCaption = nullptr;
    QLineEdit *edtValue = nullptr;

protected:
    // A number box refuses a value that is no number.
    bool OnOk() override;

private:
    TEditType m_type = etText;
};

class TGuiUtilities {
public:
    // Asks for a whole number in the input box; true with the value changed on OK, false with it
    // unchanged on cancel.
    static bool QueryIntValue(const QString &title, const QString &caption, int &value, QWidget *parent = nullptr);
};
