/*
 * Lets administrators export users to a spreadsheet, reset a password, switch a user on or off and
 * add a new one. ExportUsersWithDialog asks for a file name and hands it to the writer it was
 * given, which can build on ExportUsersToXls to open the query and write the rows. The export and
 * reset helpers turn a ZException into an error text for the caller to show. TdlgNewAppUser runs
 * from accept through MissingFields to store, and closes once the user row and the access row are
 * committed together.
 */
#include "frame/admin/users/usereditors.h"

#include "frame/connection/astaclientsocket.h"
#include "frame/connection/qxapplication.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/datafiles.h"
#include "frame/datamodule/dmmain.h"
#include "common/messages.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// The text ends right after the alias A, so a caller can append its clauses directly and may write
// A. before a column name, as ExportSQL does in its order by.
QString UserExportSelect()
{
    return QStringLiteral(
        "select A.ID, A.UserName \"User Name\", A.LoginDomain \"Login Domain\", A.QX_UserID \"QX User Id\", "
        "A.FullName \"Full Name\", A.EMAIL \"E-Mail\", A.Enabled, A.External, A.RestrictDomain \"Restrict Domain\", "
        "A.RestrictUser \"Restrict User\", FN_Get_User_Roles(A.ID) Roles from App_Users A");
}

// The names in params must match the :Name parameters in sql, because each one is looked up by
// name before the query is opened.
bool ExportUsersToXls(TDataConnection *connection, const QString &sql, const QList<std::pair<QString, QVariant>> &params,
                      const QString &fileName, QString *error)
{
    TAstaClientDataSet users(nullptr, connection);
    users.SetSQL(sql);
    for (const auto &[name, value] : params)
        users.ParamByName(name)->SetValue(value);
    try {
        users.Open();
    } catch (const ZException &e) {
        *error = e.message();
        return false;
    }
    // A failed export can leave its own reason in tooMany. If that stays empty, the general
    // message with the file name is used, so *error has a text on both paths.
    QString tooMany;
    const bool written = ExportDataSetToXls(&users, fileName, {}, false, &tooMany);
    users.Close();
    if (!written)
        *error = tooMany.isEmpty() ? QStringLiteral("The file could not be written: ") + fileName : tooMany;
    return written;
}

void ExportUsersWithDialog(QWidget *parent, const std::function<bool(const QString &fileName, QString *error)> &write)
{
    const QString fileName = Interaction().ChooseFile(parent, TInteraction::FileChoice::Save, QStringLiteral("Export to Excel"),
                                                      QString(), QStringLiteral("Excel files (*.xls)"));
    // An empty name means no file was chosen. That is not an error, so nothing is written and no
    // message appears.
    if (fileName.isEmpty())
        return;
    QString error;
    if (!write(fileName, &error)) {
        Interaction().Error(parent, QStringLiteral("Export to Excel"), error);
        return;
    }
    if (Interaction().AskYesNo(parent, qxApplication().Title, QStringLiteral("File created. Do you want to open it?")))
        Interaction().OpenFile(fileName);
}

TResetPassword ServerPasswordReset(TdmMain *dataModule)
{
    // The function keeps the bare dataModule pointer, so the data module must outlive it. The
    // socket is fetched at each call, so the answer depends on the connection at that moment and
    // not on the one at creation.
    return [dataModule](qint64 userId, QString *error) -> QString {
        TAstaClientSocket *socket = dataModule ? dataModule->GetClientSocket() : nullptr;
        if (!socket) {
            *error = QStringLiteral("Not connected");
            return {};
        }
        ParamList request;
        request.add(QStringLiteral("UserId"), userId);
        try {
            const QString password = socket->SendGetCodedParamList(Msg::ResetPassword, request).asString("Password");
            // An empty password counts as a failure even when the call itself succeeded, so a
            // caller can test the returned text alone.
            if (password.isEmpty())
                *error = QStringLiteral("The server gave no password");
            return password;
        } catch (const ZException &e) {
            *error = e.message();
            return {};
        }
    };
}

void ShowOneTimePassword(QWidget *parent, const QString &userName, const QString &password)
{
    // The two-argument arg() fills %1 and %2 in one pass. A user name that itself contains %2 is
    // therefore shown as it is and does not swallow the password.
    Interaction().InformSelectable(parent, QStringLiteral("One-Time Password"),
                                   QStringLiteral("The one-time password of %1 is:\n\n%2\n\nIt is shown only now. The user must "
                                                  "change it at the next login.")
                                       .arg(userName, password));
}

TfrmEditAppUser::TfrmEditAppUser(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditAppUser"));
    setWindowTitle(QStringLiteral("Edit Application User"));
    // Never the password hash: only the server reads it.
    adsMaster->SetSQL(QStringLiteral("select id, username, fullname, enabled from app_users where id = :Key"));
    // The select names the columns to show, while posts go to this table and find the row by the
    // id in PrimeFields. That is why id is selected although no field shows it.
    adsMaster->UpdateTableName = QStringLiteral("app_users");
    adsMaster->PrimeFields = {QStringLiteral("id")};
    auto *rows = new TFormRows(pnlClient);
    edtUserName = rows->AddField<TDBEdit>(QStringLiteral("User Name"), "edtUserName", adsMaster, QStringLiteral("username"));
    edtFullName = rows->AddField<TDBEdit>(QStringLiteral("Full Name"), "edtFullName", adsMaster, QStringLiteral("fullname"));
    chkEnabled = rows->AddField<TDBCheckBox>(QString(), "chkEnabled", adsMaster, QStringLiteral("enabled"));
    chkEnabled->setText(QStringLiteral("Enabled"));
    // With both names read only, the Enabled box is the one control here that changes the row.
    edtUserName->setReadOnly(true);
    edtFullName->setReadOnly(true);
    pnlClient->setLayout(rows);
}

// The connection is kept by reference and used again in store, so it must outlive the dialog.
TdlgNewAppUser::TdlgNewAppUser(TDataConnection &connection, int appId, int poolId, const QString &loginDomain,
                               QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , m_appId(appId)
    , m_poolId(poolId)
{
    setObjectName(QStringLiteral("dlgNewAppUser"));
    setWindowTitle(QStringLiteral("Add User"));
    auto *rows = new TFormRows(this);
    edtUserName = rows->Add(QStringLiteral("User Name"), Named("edtUserName", new QLineEdit(this)));
    edtLoginDomain = rows->Add(QStringLiteral("Login Domain"), Named("edtLoginDomain", new QLineEdit(loginDomain, this)));
    // The domain comes from the caller and cannot be typed here. If it is empty, MissingFields
    // reports it and OK does not go through.
    edtLoginDomain->setReadOnly(true);
    edtFullName = rows->Add(QStringLiteral("Full Name"), Named("edtFullName", new QLineEdit(this)));
    edtEmail = rows->Add(QStringLiteral("E-Mail"), Named("edtEmail", new QLineEdit(this)));
    cboRole = rows->Add(QStringLiteral("Role"), Named("cboRole", new QComboBox(this)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    // OK leads to the overridden accept, so the checks and the writing happen before the dialog
    // can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgNewAppUser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(buttons);

    TAstaClientDataSet roles(nullptr, &m_connection);
    roles.SetSQL(QStringLiteral("select id, role from app_roles where appid = :AppID order by upper(role)"));
    roles.ParamByName(QStringLiteral("AppID"))->SetValue(appId);
    try {
        // A failure to load the roles is shown as a warning, and the dialog still opens.
        roles.Open();
    } catch (const ZException &e) {
        Interaction().Warn(this, windowTitle(), e.message());
    }
    // Starting with no role selected makes the administrator pick one on purpose; MissingFields
    // treats a current index below 0 as a missing role.
    FillComboBox(cboRole, &roles, QStringLiteral("role"), QStringLiteral("id"), {.NoneSelected = true});
}

// Texts are trimmed here just as in store, so a user name of three blanks counts as missing
// instead of being written as an empty name.
QStringList TdlgNewAppUser::MissingFields() const
{
    QStringList missing;
    if (edtUserName->text().trimmed().isEmpty())
        missing << QStringLiteral("User Name");
    if (edtLoginDomain->text().trimmed().isEmpty())
        missing << QStringLiteral("Login Domain");
    if (cboRole->currentIndex() < 0)
        missing << QStringLiteral("Role");
    // The pool has no field in the dialog. It is the number given to the constructor, and 0 or
    // less means there is none.
    if (m_poolId <= 0)
        missing << QStringLiteral("Pool");
    return missing;
}

// The base accept, which closes the dialog, is reached after a successful store. On missing fields
// or a failed write the dialog stays open with what was typed.
void TdlgNewAppUser::accept()
{
    const QStringList missing = MissingFields();
    if (!missing.isEmpty()) {
        Interaction().Warn(this, windowTitle(), QStringLiteral("Please enter: ") + missing.join(QStringLiteral(", ")));
        return;
    }
    QString error;
    if (!store(&error)) {
        Interaction().Error(this, windowTitle(), error);
        return;
    }
    QDialog::accept();
}

bool TdlgNewAppUser::store(QString *error)
{
    try {
        // The transaction covers both inserts. An exception before commit leaves this scope
        // uncommitted, so no user is left without an access row.
        TScopedTransaction transaction(m_connection);
        // The key is drawn before the first insert because both rows need it: as ID of the user
        // and as UserID of the access row.
        const qint64 id = TdmMain::DrawKey(&m_connection, QStringLiteral("seq_app_users"));
        ParamList user;
        user.add(QStringLiteral("ID"), id);
        user.add(QStringLiteral("UserName"), edtUserName->text().trimmed());
        // The domain is stored in upper case, so "corp" is written as "CORP".
        user.add(QStringLiteral("Domain"), edtLoginDomain->text().trimmed().toUpper());
        user.add(QStringLiteral("FullName"), edtFullName->text().trimmed());
        user.add(QStringLiteral("Email"), edtEmail->text().trimmed());
        user.add(QStringLiteral("PoolID"), m_poolId);
        m_connection.ExecSQL(QStringLiteral("insert into app_users (id, username, logindomain, fullname, email, enabled, pool_id) "
                                            "values (:ID, :UserName, :Domain, :FullName, :Email, 1, :PoolID)"),
                             user);
        ParamList access;
        access.add(QStringLiteral("AppID"), m_appId);
        access.add(QStringLiteral("UserID"), id);
        access.add(QStringLiteral("RoleID"), cboRole->currentData().toLongLong());
        m_connection.ExecSQL(QStringLiteral("insert into app_access (appid, userid, roleid) values (:AppID, :UserID, :RoleID)"),
                             access);
        transaction.commit();
        // Set after the commit, so NewUserId stays 0 when either insert or the commit fails.
        m_newId = id;
        return true;
    } catch (const ZException &e) {
        *error = e.message();
        return false;
    }
}
