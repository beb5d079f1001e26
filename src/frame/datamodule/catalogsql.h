#pragma once

#include <QString>

// The data module's own statements that the schema must answer, in one place so that the
// database tests run exactly the texts the client sends (":name" parameters are bound).
namespace CatalogSql {

// The login's user and role; sessions may not read password hashes, so the columns are listed.
inline QString UserInfo()
{
    return QStringLiteral(" Select U.id, U.username, U.logindomain, U.qx_userid, U.fullname, U.email, U.enabled, "
                          "U.external, U.restrictdomain, U.restrictuser, U.pool_id, U.location_id, "
                          "R.ID As RoleID, R.Role, R.Tabs, R.External As RoleExternal, R.Is_Admin As RoleIsAdmin "
                          "from App_Users U, App_Roles R, Apps A, App_Access AA "
                          "Where A.ID=AA.AppID And A.ID = :AppID And U.ID = AA.UserID And R.ID = AA.RoleID "
                          "And Upper(U.UserName)=Upper(:UserName) And Upper(U.LoginDomain)=Upper(:LoginDomain)");
}

// Today's auctions of the pool; exactly one row makes it the active auction.
inline QString CurrentAuction()
{
    return QStringLiteral("select * from pl_auction where pool_id = :pool_id and trunc(the_date) = "
                          "trunc(sysdate()) and (not (trim(upper(type))  in ('DIRECT SALE','NETWORK SALE')))");
}

// A user setting of one user or of all ('*').
inline QString UserSetting()
{
    return QStringLiteral("select value from app_user_settings where app_name=:app_name and "
                          "(user_name=:user_name or user_name='*') and domain_name=:domain_name and "
                          "value_name=:value_name and tab_name is null limit 1");
}

// The badge colour of a bidder: the licences of the bidder (object type 2) and of its company
// (object type 1) count.
inline QString BadgeColor()
{
    return QStringLiteral(
        " select badge_color from (  select upper(LC.sdesc) as badge_color  from pl_license L, qx_string LT, "
        "qx_string LC  where ( ((L.object_id=:entity_id)and(L.object_type=2)) or          "
        "((L.object_id=(select O.company_id from pl_orgbox O where O.id=:entity_id))and(L.object_type=1))  )  "
        "and LT.id=L.license_type  and LC.skey=LT.id::text  and LC.stringtype=23  "
        "and trunc(L.expiration_date)>trunc(sysdate())  and nvl(L.active,0)>0  order by LC.svalue) B limit 1");
}

} // namespace CatalogSql
