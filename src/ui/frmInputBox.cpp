/*
 * Asks for a single value and checks it in two stages: a validator limits what can be typed, and
 * OnOk tests whether the finished text converts. SetEditType selects both stages through m_type.
 * QueryIntValue wraps the whole sequence for integers and converts the accepted text.
 */
#include "frmInputBox.h"

#include "Interaction.h"
#include "uQueryIntValue.h"

#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFrm_InputBox::TFrm_InputBox(QWidget *parent) : TModalDialog(parent, QStringLiteral("Abfrage"))
{
    setObjectName(QStringLiteral("Frm_InputBox"));
    lblValueCaption = new QLabel(QStringLiteral("Wert eingeben:"), this);
    lblValueCaption->setObjectName(QStringLiteral("lblValueCaption"));
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    lblValueCaption->setBuddy(edtValue);
    Contents()->addWidget(lblValueCaption);
    Contents()->addWidget(edtValue);
    setMinimumWidth(300);
}

void TFrm_InputBox::SetTitle(const QString &title)
{
    setWindowTitle(title);
}

void TFrm_InputBox::SetValueCaption(const QString &caption)
{
    lblValueCaption->setText(caption);
}

void TFrm_InputBox::SetValue(const QString &value)
{
    edtValue->setText(value);
}

QString TFrm_InputBox::GetValue() const
{
    return edtValue->text();
}

void TFrm_InputBox::SetEditType(int type)
{
    m_type = type == etInteger ? etInteger : type == etFloat ? etFloat : etText;
    // The pattern also lets an empty text, a lone minus and any number of digits through, so the
    // conversion in OnOk is still needed.
    if (m_type == etInteger) {
        // Only digits can be typed (and a leading minus).
        edtValue->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edtValue));
    } else if (m_type == etFloat) {
        auto *validator = new QDoubleValidator(edtValue);
        // The German locale makes the comma the decimal sign; OnOk has to use the same locale, or
        // it would read the text differently.
        validator->setLocale(QLocale(QLocale::German, QLocale::Germany));
        edtValue->setValidator(validator);
    } else {
        // Removes the limit left by an earlier number type.
        edtValue->setValidator(nullptr);
    }
}

bool TFrm_InputBox::OnOk()
{
    if (m_type == etInteger && !IntValueFromText(GetValue())) {
        kelmirad::interaction().error(QStringLiteral("\"%1\" ist keine gültige ganze Zahl.").arg(GetValue()));
        edtValue->setFocus();
        return false;
    }
    if (m_type == etFloat) {
        bool ok = false;
        // "1.234,5" converts to 1234.5, and blanks around the number are ignored. Empty text does
        // not convert and is refused.
        QLocale(QLocale::German, QLocale::Germany).toDouble(GetValue().trimmed(), &ok);
        if (!ok) {
            kelmirad::interaction().error(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(GetValue()));
            edtValue->setFocus();
            return false;
        }
    }
    return true;
}

// The etInteger type is what allows the unchecked dereference at the end: only with it does OnOk
// refuse text for which IntValueFromText gives nothing.
bool TGuiUtilities::QueryIntValue(const QString &title, const QString &caption, int &value, QWidget *parent)
{
    TFrm_InputBox box(parent);
    box.SetTitle(title);
    box.SetValueCaption(caption);
    box.SetEditType(TFrm_InputBox::etInteger);
    box.SetValue(IntValueText(value));
    if (box.exec() != QDialog::Accepted)
        return false;
    // The box accepts only a value that converts.
    value = *IntValueFromText(box.GetValue());
    return true;
}
