/*
 * Sets password echo and marks the input as sensitive for input methods.
 */
#include "Classes/widgets/CustomSecureTextField.h"

CustomSecureTextField::CustomSecureTextField(QWidget* parent) : CustonTextField(parent)
{
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(inputMethodHints() | Qt::ImhSensitiveData);
}
