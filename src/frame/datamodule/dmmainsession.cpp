// The session that an accepted login verdict loads: the user and pool records, the active
// auction, the role's tabs and the user's restrictions.
#include "frame/datamodule/dmmain.h"

#include "frame/connection/qxapplication.h"
#include "frame/datamodule/astaclientdataset.h"
#include "contracts/printing.h"
#include "frame/startup/startupsettings.h"
#include "frame/tabs/seam.h"
#include "frame/ucl/ucl.h"
#include "frame/update/clocksync.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QAction>
#include <QLocale>
#include <QMenu>

namespace {

// A column missing from the result reads as an empty string instead of failing.
QString text(TAstaClientDataSet *ds, const char *field)
{
    const TField *f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

// A missing column reads as 0, so the flags below that compare with 0 come out false.
int number(TAstaClientDataSet *ds, const char *field)
{
    const TField *f = ds->FindField(QString::fromLatin1(field));
    return f ? int(f->AsInteger()) : 0;
}

void showError(const QString &message)
{
    Interaction().Error(QApplication::activeWindow(), QStringLiteral("Error"), message);
}

} // namespace

// The month name comes from the C locale, so it is English on every workstation. Code " A12 " on 7
// March 2024 gives "Deselect Active Auction: A12-07-Mar-2024...". The label is cut at 30
// characters; dash and date take 12, so a code of up to 18 characters keeps the whole date. The
// dots are added even when nothing was cut.
QString TdmMain::EndAuctionCaption(const QString &code, const QDateTime &date)
{
    const QString label = code.trimmed() + QLatin1Char('-') + QLocale::c().toString(date.date(), QStringLiteral("dd-MMM-yyyy"));
    return QStringLiteral("Deselect Active Auction: ") + label.left(30) + QStringLiteral("...");
}

// Fills Session step by step: the user record first, then the pool, the active auction, the tabs,
// the security rules and the clock. The order matters, since later steps use ids read by earlier
// ones. Each path that returns false has called EndProgram first, so the caller must not go on to
// open the session window.
bool TdmMain::LoadFirstSession()
{
    // This is a reference, so the fields are written straight into Session and the SessionWindow
    // hooks called further down already see the new values.
    TSession &session = Session;
    const QString domain = GetLoginDomain();
    const QString userName = GetLoginUserName();

    qryUserInfo->Close();
    qryUserInfo->ParamByName(QStringLiteral("AppID"))->SetValue(qxApplication().AppId);
    qryUserInfo->ParamByName(QStringLiteral("LoginDomain"))->SetValue(domain);
    qryUserInfo->ParamByName(QStringLiteral("UserName"))->SetValue(userName);
    RefreshDataSet(qryUserInfo);
    // Exactly one record must match the application, domain and user name. None is a failed login,
    // and several are refused because nothing would tell which account's rights apply.
    if (qryUserInfo->RecordCount() == 0) {
        showError(QStringLiteral("ERROR: Login Failed!!!"));
        EndProgram();
        return false;
    }
    if (qryUserInfo->RecordCount() > 1) {
        showError(QStringLiteral("ERROR: There are %1 entries of \"%2@%3\" account!!!")
                      .arg(qryUserInfo->RecordCount())
                      .arg(userName, domain));
        EndProgram();
        return false;
    }

    session.UserId = number(qryUserInfo, "id");
    session.RoleId = number(qryUserInfo, "roleid");
    session.QX_UserId = number(qryUserInfo, "qx_userid");
    session.LoginName = text(qryUserInfo, "username");
    session.FullName = text(qryUserInfo, "fullname");
    session.Role = text(qryUserInfo, "role");
    session.IsAdmin = number(qryUserInfo, "roleisadmin") != 0;
    session.Tabs = text(qryUserInfo, "tabs");
    session.RoleExternal = number(qryUserInfo, "roleexternal") != 0;
    session.RestrictDomain = number(qryUserInfo, "restrictdomain") != 0;
    session.RestrictUser = number(qryUserInfo, "restrictuser") != 0;

    // The pool is found by the login domain. It has to be read before the related pools and the
    // auction query below, which take their parameters from PoolId and VendorDomainId.
    qryPool->Close();
    qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(domain);
    RefreshDataSet(qryPool);
    session.PoolId = number(qryPool, "id");
    session.PoolCode = text(qryPool, "code");
    session.FaxSuffix = text(qryPool, "fax_suffix");
    session.FileCloseLabel = number(qryPool, "file_close_label");
    session.FileBeginLabel = number(qryPool, "file_begin_label");
    session.BuyerDomainId = number(qryPool, "buyer_domain_id");
    session.VendorDomainId = number(qryPool, "vendor_domain_id");
    session.DebitAccount = text(qryPool, "debit_account").trimmed();
    session.CreditAccount = text(qryPool, "credit_account").trimmed();
    session.BillAccount = text(qryPool, "bill_account");
    session.PoolName = text(qryPool, "name");
    // The pool's code as every reader compares it (string-table keys, settings, the file log).
    session.LoginDomain = domain.toUpper();
    session.WindowsUser = GetWindowsUserName();
    session.LoggedIn = true;

    // These two datasets only receive their parameters here; this method does not refresh them.
    qryAppUsers->ParamByName(QStringLiteral("appid"))->SetValue(qxApplication().AppId);
    qryAppUsers->ParamByName(QStringLiteral("logindomain"))->SetValue(domain);
    adsRelatedPools->ParamByName(QStringLiteral("id"))->SetValue(session.PoolId);
    adsRelatedPools->ParamByName(QStringLiteral("vendor_domain"))->SetValue(session.VendorDomainId);

    // One auction today (direct and network sales aside) becomes the active one; none or
    // several leave the choice to the user.
    session.ActiveAuctionId = 0;
    // Cleared before the query, so that no auction from an earlier load stays active when today
    // has none or several.
    session.ActiveAuctionCaption.clear();
    session.ActiveAuctionDate = QDateTime();
    adsCurrentAuction->Close();
    adsCurrentAuction->ParamByName(QStringLiteral("pool_id"))->SetValue(session.PoolId);
    RefreshDataSet(adsCurrentAuction);
    // With zero or two records the id stays 0 and the two menu hooks below are not called.
    if (adsCurrentAuction->RecordCount() == 1) {
        adsCurrentAuction->First();
        session.ActiveAuctionId = number(adsCurrentAuction, "id");
        session.ActiveAuctionCaption = text(adsCurrentAuction, "code");
        session.ActiveAuctionDate = adsCurrentAuction->FieldByName(QStringLiteral("the_date"))->AsDateTime();
        // The auction's own dataset is refreshed before the hooks run, so a menu built from it
        // finds the chosen auction.
        adsAuction->ParamByName(QStringLiteral("auction_id"))->SetValue(session.ActiveAuctionId);
        RefreshDataSet(adsAuction);
        // The SessionWindow hooks are optional: each is tested before it is called, and one that
        // is not set is passed over.
        if (SessionWindow.CreateVBMenu)
            SessionWindow.CreateVBMenu();
        if (SessionWindow.SetEndAuctionCaption)
            SessionWindow.SetEndAuctionCaption(EndAuctionCaption(session.ActiveAuctionCaption, session.ActiveAuctionDate));
    }

    // A blank tab list leaves the window's tabs untouched. Whether there is a tab to show is
    // checked later, in OpenSessionWindow.
    if (!session.Tabs.trimmed().isEmpty() && SessionWindow.SetTabs)
        SessionWindow.SetTabs(session.Tabs);

    // The rules must be in force before the user can touch anything: without them, no session.
    if (session.UserId > 0 && SessionWindow.ApplyUserSecurity
        && !SessionWindow.ApplyUserSecurity(session.UserId, session.RoleId)) {
        EndProgram();
        return false;
    }

    TSeam<TPrintingContract>::Get().LoadPrinterRouting(*this);
    QueryFtpInfo();
    // The clock matters for the FTP password, which is built from a time stamp, so without an FTP
    // address the comparison is skipped.
    if (!FtpAddress.trimmed().isEmpty()) {
        // The server's time is read once and serves both the test and the trace. The local time is
        // read anew for the trace, so the two can differ slightly.
        const QDateTime server = GetServerTime();
        if (ClocksNeedSync(server, NowUTC())) {
            DebugLog(QStringLiteral("The workstation clock differs from the server's by seconds:"),
                     QString::number(ClockDifferenceSeconds(server, NowUTC())));
            SynchronizeWorkstationTime();
        }
    }

    if (SessionWindow.BuildYardMenu)
        SessionWindow.BuildYardMenu();
    // The pool's dataset is still open here, and a missing column counts as no whole-car auction.
    const TField *wholeCar = qryPool->FindField(QStringLiteral("whole_car_auction"));
    session.WholeCarAuction = wholeCar && wholeCar->AsInteger() != 0;
    // Only the exact setting "2" selects kind 2; an empty or any other value gives 1.
    session.VBScreenKind = GetUserSetting(QStringLiteral("VBSCREEN")) == QLatin1String("2") ? 2 : 1;

    // The second security step ends the program on failure just as the first one does. It must
    // stay ahead of the line that enables data access.
    if (session.UserId > 0 && SessionWindow.ApplyFormSecurity
        && !SessionWindow.ApplyFormSecurity(session.UserId, session.RoleId)) {
        EndProgram();
        return false;
    }
    // The user record can be closed now because its fields have been copied into Session.
    qryAppInfo->Close();
    qryUserInfo->Close();

    AfterLogin(true);
    // Set only after both security steps have passed, so an early return above never switches data
    // access on.
    DataAccessEnabled = true;
    qxApplication().AddLog(QStringLiteral("- DMain: Login/Loading Initial Data Is Finished..."));
    // The administrator's menu is decided last, when the user's role and flags are already in
    // Session.
    if (SessionWindow.SetAdminMenuVisible)
        SessionWindow.SetAdminMenuVisible(IsPrivilegedUser());
    return true;
}

// Meant to run after LoadFirstSession has succeeded, since the tab count depends on the tabs and
// rules applied there.
bool TdmMain::OpenSessionWindow()
{
    // A TabCount hook that is not set counts as zero tabs and so ends the program like a user
    // without tabs.
    const int tabs = SessionWindow.TabCount ? SessionWindow.TabCount() : 0;
    if (tabs == 0) {
        showError(QStringLiteral("User was not properly configured: No Main TABs allowed at all!"));
        EndProgram();
        return false;
    }
    qxApplication().AddLog(QStringLiteral("- DMain: Openning The First TAB of the User..."));
    Q_EMIT statusPanelText(0, QStringLiteral("Zelto loading is finished..."));
    if (SessionWindow.SelectFirstTab)
        SessionWindow.SelectFirstTab();
    return true;
}

// Rebuilds the whole menu on each call: three fixed choices, the pool's own yards, up to two
// submenus of network yards and the save entry. A chosen fixed entry is handed to onYard as its
// action, which carries the value as text in its status tip and tool tip.
void TdmMain::BuildYardFilterMenu(QMenu *popup, const std::function<void(QAction *item)> &onYard,
                                  const std::function<void()> &onSaveView)
{
    const auto addFixed = [&](QMenu *menu, const QString &caption, const QString &value) {
        QAction *item = menu->addAction(caption);
        item->setStatusTip(value);
        item->setToolTip(value);
        // The callback is captured by value because the menu outlives this call. With the action
        // as context, the connection ends when the action is deleted.
        QObject::connect(item, &QAction::triggered, item, [onYard, item] { onYard(item); });
        return item;
    };
    popup->clear();
    addFixed(popup, QStringLiteral("ALL"), QStringLiteral("0"));
    addFixed(popup, QStringLiteral("ALL Non-Network"), QStringLiteral("-11"));
    addFixed(popup, QStringLiteral("ALL Network"), QStringLiteral("-22"));
    popup->addSeparator();

    const int poolId = Session.PoolId;
    // The condition fills the second marker. For pool 7 the first query reads "where pool_id=7 and
    // nvl(network_pool,0)=0 order by sDesc", and nvl makes an empty column count as 0.
    const QString yards = QStringLiteral("Select short_name as sDesc, id as sValue from pl_location where pool_id=%1 and %2 "
                                         "order by sDesc");
    FillPopupMenu(yards.arg(poolId).arg(QStringLiteral("nvl(network_pool,0)=0")), popup, onYard);
    popup->addSeparator();

    const auto addNetworkMenu = [&](const QString &caption, const QString &value, const QString &condition) {
        // The popup is given as parent because addMenu does not take ownership of a submenu.
        auto *sub = new QMenu(caption, popup);
        // The value sits on the action that opens the submenu. That action is not connected to
        // onYard here.
        sub->menuAction()->setStatusTip(value);
        FillPopupMenu(yards.arg(poolId).arg(condition), sub, onYard);
        // A group without yards is dropped before it is added, so neither an empty submenu nor a
        // doubled separator appears.
        if (sub->actions().isEmpty()) {
            delete sub;
            return;
        }
        popup->addMenu(sub);
        popup->addSeparator();
    };
    // The two conditions split the network yards by dovrel_pool_id: empty or 0 goes to the first
    // submenu, any other value to the second, so no yard is listed twice.
    addNetworkMenu(QStringLiteral("Network Yards"), QStringLiteral("-2"),
                   QStringLiteral("nvl(network_pool,0)<>0 and nvl(dovrel_pool_id,0)=0"));
    addNetworkMenu(QStringLiteral("Network Zelto Yards"), QStringLiteral("-3"),
                   QStringLiteral("nvl(network_pool,0)<>0 and nvl(dovrel_pool_id,0)<>0"));

    // Unlike the fixed choices, this entry's status tip is help text and not a value, and it calls
    // onSaveView instead of onYard.
    QAction *save = popup->addAction(QStringLiteral("Save Current View"));
    save->setStatusTip(QStringLiteral("To save the Current Locations View on the Current TAB..."));
    QObject::connect(save, &QAction::triggered, save, [onSaveView] { onSaveView(); });
}
