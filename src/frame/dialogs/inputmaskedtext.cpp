/*
 * Builds a modal box with a masked edit and runs it for one answer. InputMaskedText creates the
 * dialog on the stack, waits in exec() and reads the edit only after OK, so the caller's text
 * stays untouched on Cancel.
 */
#include "frame/dialogs/inputmaskedtext.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TdlgInputMasked::TdlgInputMasked(const QString &caption, const QString &prompt, QWidget *parent)
    : QDialog(parent)
    , lblPrompt(new QLabel(prompt, this))
    , edtText(new QLineEdit(this))
    , btnOk(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("dlgInputMasked"));
    setWindowTitle(caption);
    setModal(true);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edtText->setObjectName(QStringLiteral("edtText"));
    // Password echo changes the display only; text() still returns the characters as typed.
    edtText->setEchoMode(QLineEdit::Password);
    edtText->setMaxLength(255);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(edtText);
    layout->addLayout(buttons);
    resize(300, 100);
    // The resize must come first, because rect() supplies the half size to subtract: a 300 by 100
    // box has its centre at (149, 49). Without a primary screen the default placement stands.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    edtText->setFocus();
}

bool InputMaskedText(const QString &caption, const QString &prompt, QString &text, QWidget *parent)
{
    TdlgInputMasked box(caption, prompt, parent);
    if (box.exec() != QDialog::Accepted)
        return false;
    text = box.edtText->text();
    return true;
}
