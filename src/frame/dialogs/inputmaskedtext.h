#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// A small box that reads a secret or scanned text: the prompt, an edit that shows "*" for each
// character (at most 255), OK (default) and Cancel.
class TdlgInputMasked : public QDialog
{
    Q_OBJECT

public:
    TdlgInputMasked(const QString &caption, const QString &prompt, QWidget *parent = nullptr);

    QLabel *lblPrompt;
    QLineEdit *edtText;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

// Shows the box centred on the screen; true with the text on OK, false on Cancel.
bool InputMaskedText(const QString &caption, const QString &prompt, QString &text, QWidget *parent = nullptr);
