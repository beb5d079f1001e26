#pragma once

#include "frame/bases/editdata.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QComboBox;
class QLineEdit;
class TDBCheckBox;
class TDBEdit;
class TDataConnection;

// Gives a user a one-time password on the server (administrators only); the password, or an
// empty text with *error set.
using TResetPassword = std::function<QString(qint64 userId, QString *error)>;
// The server's reset over the data module's connection.
TResetPassword ServerPasswordReset(TdmMain *dataModule);
// Tells the administrator the one-time password, the only time it is shown.
void ShowOneTimePassword(QWidget *parent, const QString &userName, const QString &password);

// The users' export: every column but the password hash, with the roles; a where and order
// clause follow.
QString UserExportSelect();
// Opens the users' query with its bound values and writes it as a spreadsheet; false with
// *error set when it cannot.
bool ExportUsersToXls(TDataConnection *connection, const QString &sql, const QList<std::pair<QString, QVariant>> &params,
                      const QString &fileName, QString *error);
// Asks for the file, writes it through write, and offers to open it.
void ExportUsersWithDialog(QWidget *parent, const std::function<bool(const QString &fileName, QString *error)> &write);

// "Edit Application User": the names (read only) and whether the user may log in.
class TfrmEditAppUser : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmEditAppUser(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TDBEdit *edtUserName;
    TDBEdit *edtFullName;
    TDBCheckBox *chkEnabled;
};

// "Add User": a new user of the pool logged in to, with a role; nothing is written until the
// user name, login domain, role and pool are all there, and then the user row and the access
// row are written together.
class TdlgNewAppUser : public QDialog
{
    Q_OBJECT

public:
    TdlgNewAppUser(TDataConnection &connection, int appId, int poolId, const QString &loginDomain,
                   QWidget *parent = nullptr);

    QLineEdit *edtUserName;
    QLineEdit *edtLoginDomain;
    QLineEdit *edtFullName;
    QLineEdit *edtEmail;
    QComboBox *cboRole;

    // The id of the user written; 0 until then.
    qint64 NewUserId() const { return m_newId; }
    // What is missing before anything can be written; empty when nothing is.
    QStringList MissingFields() const;

    void accept() override;

private:
    bool store(QString *error);

    TDataConnection &m_connection;
    int m_appId;
    int m_poolId;
    qint64 m_newId = 0;
};
