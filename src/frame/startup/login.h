#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// The borderless login dialog: domain (pool code), user name and password.
class TfrmLoginBase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLoginBase(QWidget *parent = nullptr);

    // Declared (and so created) in tab order: domain, user, password, OK, Cancel.
    QComboBox *cboDomain;
    QLineEdit *txtUser;
    QLineEdit *txtPassword;
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TfrmLogin : public TfrmLoginBase
{
    Q_OBJECT

public:
    using TfrmLoginBase::TfrmLoginBase;
};

using LoginFormClass = std::function<TfrmLoginBase *()>;

// The profile section that remembers the answers of this program, port and host.
QString LoginSectionName();

// Runs the login dialog (modally at start), remembers the domain and user name on OK and keeps
// the typed values for the session whatever the answer. True only for OK.
bool Login(const LoginFormClass &formClass, QWidget *splash, bool modal);
