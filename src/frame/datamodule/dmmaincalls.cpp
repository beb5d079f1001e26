// The data module's business calls: one-value lookups, user settings, comments, badges, bidder
// registration and the other single requests the windows make through it. Its life cycle (the
// connection, the login and the catalogue of datasets) is dmmain.cpp.
#include "frame/datamodule/dmmain.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/catalogsql.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/commatext.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

// ---- One-value lookups --------------------------------------------------------------------

namespace {

// Matches parameters by name, so the order of the list does not matter. Both callers' shared rule:
// the SQL text is set on the dataset before its parameters are looked up.
void bindParams(TAstaClientDataSet *ds, const ParamList &params)
{
    for (const ParamItem &item : params) {
        TParam *param = ds->ParamByName(item.name());
        param->SetValue(item.toVariant());
        // For a null the value itself says little about its type, so the item's declared type is
        // set as well, after SetValue so that it has the last word.
        if (item.isNull())
            param->SetDataType(item.type());
    }
}

} // namespace

// The result depends on the select list alone; fieldName has no influence on which column comes
// back.
QString TdmMain::GetSQLValue(const QString &sql, const QString &fieldName)
{
    Q_UNUSED(fieldName)
    return GetSQLValue(sql, ParamList());
}

// Returns the columns of the first row joined with commas: a row with 12 and ABC gives "12,ABC".
// Commas inside a value are not escaped, so a result of several columns splits cleanly only when
// the values hold none. No row, a single null or empty column and a failed query all give an empty
// string; a caller that must tell a failure from "nothing found" has to pass error.
QString TdmMain::GetSQLValue(const QString &sql, const ParamList &params, QString *error)
{
    QString result;
    // Emptied first, so that a string the caller uses for several lookups does not still hold an
    // earlier failure.
    if (error)
        error->clear();
    try {
        // A dataset of the call's own: while it waits for the server, the event loop runs timers
        // and bid events whose handlers look values up too, and a shared dataset would hand this
        // caller their answer instead of its own.
        TAstaClientDataSet query(nullptr, DataConnection());
        query.setObjectName(QStringLiteral("qrySQLValue"));
        query.SetSQL(sql);
        bindParams(&query, params);
        RefreshDataSet(&query);
        // Further rows are ignored; a statement that can match several needs its own order by or
        // limit to make the answer definite.
        if (!query.Eof()) {
            QStringList values;
            for (int i = 0; i < query.FieldCount(); ++i)
                values << query.Field(i)->AsString();
            result = values.join(u',');
        }
    } catch (const ZException &e) {
        // The exception ends here and does not reach the caller, who sees an empty string and, if
        // asked for, the message in error.
        DebugLog(QStringLiteral("GetSQLValue:"), e.message());
        result.clear();
        if (error)
            *error = e.message();
    } catch (const std::exception &e) {
        DebugLog(QStringLiteral("GetSQLValue:"), QString::fromUtf8(e.what()));
        result.clear();
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return result;
}

// Table, column and sequence names cannot be bound as parameters and have to be put into the SQL
// text, so they are checked here first. "pl_inventory" passes; an empty text, "1abc" and the
// qualified "a.b" do not.
bool TdmMain::IsPlainIdentifier(const QString &text)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return identifier.match(text).hasMatch();
}

// Blanks around a name are allowed, so "id, sdesc" passes. An empty part fails, which refuses
// "id,,sdesc" and also an empty text, since splitting that gives one empty part. Expressions and
// aliases such as "count(*)" or "a as b" are refused too.
bool TdmMain::IsIdentifierList(const QString &text)
{
    const QStringList parts = text.split(u',');
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) { return IsPlainIdentifier(part.trimmed()); });
}

// Unlike GetSQLValue this throws instead of returning an empty answer: a caller that gets a value
// back can rely on it being greater than zero. The connection is a parameter, so a key can be
// drawn on a connection other than the data module's.
qint64 TdmMain::DrawKey(TDataConnection *connection, const QString &sequenceName)
{
    // Must come before the statement is built, because the name is placed between quotes in its
    // text.
    if (!IsPlainIdentifier(sequenceName))
        throw EDatabaseError(QStringLiteral("Invalid sequence name: ") + sequenceName);
    TAstaClientDataSet next(nullptr, connection);
    next.SetSQL(QStringLiteral("select draw_key('%1') as nextid").arg(sequenceName));
    next.Open();
    bool ok = false;
    // With no row ok stays false, and a null or non-numeric cell makes toLongLong clear it; these
    // cases therefore end in the exception below, together with zero and negative numbers.
    const qint64 value = next.IsEmpty() ? 0 : next.CellValue(0, 0).toLongLong(&ok);
    if (!ok || value <= 0)
        throw EDatabaseError(QStringLiteral("The sequence ") + sequenceName + QStringLiteral(" gave no value"));
    return value;
}

// Passes on DrawKey's exceptions, so the caller has to be ready for EDatabaseError.
qint64 TdmMain::NextSequenceValue(const QString &sequenceName)
{
    return DrawKey(DataConnection(), sequenceName);
}

// The values come back in the order of fieldList, joined as GetSQLValue does it. Only the id is
// bound; the names become part of the statement and must pass both checks.
QString TdmMain::GetFieldsById(qint64 id, const QString &tableName, const QString &fieldList)
{
    // A refusal returns the same empty string as a missing row; the debug log is where the two can
    // be told apart.
    if (!IsPlainIdentifier(tableName) || !IsIdentifierList(fieldList)) {
        DebugLog(QStringLiteral("GetFieldsById: refused names"), tableName + QStringLiteral(" / ") + fieldList);
        return QString();
    }
    ParamList params;
    params.add(QStringLiteral("id"), id);
    return GetSQLValue(QStringLiteral("select %1 from %2 where id = :id").arg(fieldList, tableName), params);
}

// ---- User settings ------------------------------------------------------------------------

namespace {

// The key of a setting's row; every part upper-cased as stored.
ParamList settingKey(const QString &user, const QString &domain, const QString &name)
{
    // Reading and writing both build their key here, which is what makes them meet at the same
    // row. Upper-casing makes names case-insensitive: "Grid" and "GRID" are one setting. The item
    // names must stay equal to the ":name" parameters of the statements that use the key.
    ParamList key;
    key.add(QStringLiteral("app_name"), GetAppName().toUpper());
    key.add(QStringLiteral("user_name"), user.toUpper());
    key.add(QStringLiteral("domain_name"), domain.toUpper());
    key.add(QStringLiteral("value_name"), name.toUpper());
    return key;
}

} // namespace

// An empty answer can mean that the setting does not exist or that the lookup failed, so callers
// should treat it as "use the default".
QString TdmMain::GetUserSetting(const QString &name, const QString &userName)
{
    if (name.trimmed().isEmpty()) {
        Interaction().Inform(QApplication::activeWindow(), QStringLiteral("Information"),
                             QStringLiteral("You are trying to get Blank User Setting!!!"));
        return QString();
    }
    // An empty userName stands for the logged-in user. The domain is that of the current login
    // even when another user is named.
    const QString user = userName.isEmpty() ? LoginName() : userName;
    return GetSQLValue(CatalogSql::UserSetting(), settingKey(user, LoginDomain(), name));
}

// Chooses between three statements: a blank value deletes the row, a row already there is updated,
// otherwise one is inserted. The result is 1 when the statement succeeded and 0 when it failed or
// the name was blank; it does not count rows.
int TdmMain::SetUserSetting(const QString &name, const QString &value, const QString &userName)
{
    if (name.trimmed().isEmpty()) {
        Interaction().Inform(QApplication::activeWindow(), QStringLiteral("Information"),
                             QStringLiteral("You are trying to set Blank User Setting!!!"));
        return 0;
    }
    const QString user = userName.isEmpty() ? LoginName() : userName;
    ParamList key = settingKey(user, LoginDomain(), name);
    // Restricts every statement to rows without a tab. The insert below writes null into tab_name
    // for the same reason: otherwise the next call would not find the row it had added.
    const QString where = QStringLiteral(" where app_name=:app_name and user_name=:user_name and domain_name=:domain_name "
                                         "and value_name=:value_name and tab_name is null");
    bool done = false;
    // Trimming serves the test only: a value of blanks deletes the setting, while " x " is stored
    // with its blanks.
    if (value.trimmed().isEmpty()) {
        done = ExecSQL(QStringLiteral("delete from app_user_settings") + where, key);
    } else {
        // The marker lets a row whose value is null count as present.
        const QString present = GetSQLValue(QStringLiteral("select nvl(value,'ZELTO_BLANK') from app_user_settings") + where
                                                + QStringLiteral(" limit 1"),
                                            key);
        // Added only now because the lookup above binds the same list and its statement has no
        // :value parameter.
        key.add(QStringLiteral("value"), value);
        if (!present.isEmpty())
            done = ExecSQL(QStringLiteral("update app_user_settings set value=:value") + where, key);
        else
            done = ExecSQL(QStringLiteral("insert into app_user_settings  (app_name,user_name,domain_name,tab_name,value_name,value) "
                                          "values  (:app_name,:user_name,:domain_name,null,:value_name,:value)"),
                           key);
    }
    return done ? 1 : 0;
}

// ---- Comments -----------------------------------------------------------------------------

bool TdmMain::AddComment(const QString &table, int assignmentId, const QString &comment, int privateFlag,
                         const QString &userName)
{
    // Nothing to write counts as success, so callers can pass an optional remark without testing
    // it first.
    if (comment.trimmed().isEmpty())
        return true;
    ParamList params;
    params.add(QStringLiteral("assignment_id"), assignmentId);
    // The id is that of the session even when userName names someone else; the argument replaces
    // only the stored name.
    params.add(QStringLiteral("user_id"), Session.UserId);
    params.add(QStringLiteral("username"), userName.isEmpty() ? LoginName() : userName);
    params.add(QStringLiteral("cmts"), comment);
    params.add(QStringLiteral("private"), privateFlag);
    // The table name goes into the text as given, so it must be a constant of the program, as in
    // the two wrappers below. sysdate() dates the comment by the database's clock, not the
    // workstation's.
    return ExecSQL(QStringLiteral("insert into ") + table
                       + QStringLiteral("   (assignment_id, user_id, added_date, username, cmts, private) values "
                                        "(:assignment_id, :user_id, sysdate(), :username, :cmts, :private)"),
                   params);
}

// The inventory id is stored in the column assignment_id; the tow call comments use the same
// column name for their own id.
bool TdmMain::AddInventoryComment(int inventoryId, const QString &comment, int privateFlag, const QString &userName)
{
    return AddComment(QStringLiteral("pl_inventory_comment"), inventoryId, comment, privateFlag, userName);
}

bool TdmMain::AddTowCallComment(int towCallId, const QString &comment, int privateFlag, const QString &userName)
{
    return AddComment(QStringLiteral("pl_tow_call_comment"), towCallId, comment, privateFlag, userName);
}

// ---- Badge colours ------------------------------------------------------------------------

QColor TdmMain::BadgeColorByName(const QString &name)
{
    static const QHash<QString, QColor> colours{
        {QStringLiteral("GREEN"), QColor(0, 128, 0)},   {QStringLiteral("YELLOW"), QColor(255, 255, 0)},
        {QStringLiteral("RED"), QColor(255, 0, 0)},     {QStringLiteral("BLUE"), QColor(0, 0, 255)},
        {QStringLiteral("WHITE"), QColor(255, 255, 255)}, {QStringLiteral("GRAY"), QColor(128, 128, 128)},
    };
    // Case and surrounding blanks do not matter. An unknown or empty name yields a default QColor,
    // which is invalid; callers test isValid() to fall back.
    return colours.value(name.trimmed().toUpper());
}

// Gives all three values or none: after false the outputs are empty. The user has then already
// been told, so the caller need not show a message of its own.
bool TdmMain::DecodeZip(const QString &zip, QString &city, QString &county, QString &state)
{
    city.clear();
    county.clear();
    state.clear();
    const std::optional<ParamList> answer = RequestZipDecode(zip);
    // Tests that the items are present, not that they are filled; an answer with an empty county
    // still counts as decoded.
    if (answer && answer->contains("city") && answer->contains("county") && answer->contains("state")) {
        city = answer->asString("city");
        county = answer->asString("county");
        state = answer->asString("state");
        return true;
    }
    Interaction().Inform(QApplication::activeWindow(), QStringLiteral("Information"),
                         QStringLiteral("Cannot decode ZIP: %1").arg(zip));
    return false;
}

// A missing row, a failed lookup and a name without a known colour all lead to the default colour,
// so the result is always valid.
QColor TdmMain::GetBadgeColor(int entityId)
{
    ParamList params;
    params.add(QStringLiteral("entity_id"), entityId);
    const QString name = GetSQLValue(CatalogSql::BadgeColor(), params);
    const QColor colour = BadgeColorByName(name);
    return colour.isValid() ? colour : GetDefaultBadgeColor();
}

QColor TdmMain::GetDefaultBadgeColor()
{
    QColor colour;
    // The pool query may be closed or empty, and its column may be absent; each case leaves the
    // colour invalid and ends in the fixed green, the same shade as "GREEN" in the name table.
    if (qryPool->Active() && !qryPool->IsEmpty()) {
        if (TField *field = qryPool->FindField(QStringLiteral("default_buyer_badge_color")))
            colour = BadgeColorByName(field->AsString());
    }
    return colour.isValid() ? colour : QColor(0, 128, 0);
}

// ---- Title types, registration, fees, repossession ----------------------------------------

QString TdmMain::GetTitleTypesText(int licenseTypeId)
{
    // The stored text names title types by id in parentheses, which are replaced by descriptions:
    // with a row 3 / Salvage, "A(3)" becomes "A:Salvage". Ids without a row stay as they are.
    QString text = GetFieldsById(licenseTypeId, QStringLiteral("QX_STRING"), QStringLiteral("svalue"));
    adsTitleTypes->ParamByName(QStringLiteral("buyer_domain"))->SetValue(Session.BuyerDomainId);
    RefreshDataSet(adsTitleTypes);
    for (adsTitleTypes->First(); !adsTitleTypes->Eof(); adsTitleTypes->Next()) {
        // The parentheses belong to the search text, so id 1 looks for "(1)" and leaves "(12)"
        // alone.
        text.replace(QLatin1Char('(') + adsTitleTypes->FieldByName(QStringLiteral("id"))->AsString() + QLatin1Char(')'),
                     QLatin1Char(':') + adsTitleTypes->FieldByName(QStringLiteral("sdesc"))->AsString(), Qt::CaseSensitive);
    }
    return text;
}

// Turns the procedure's answer round: a filled SRESULT means success there, while here an empty
// string means success and any other text is the message for the user. The %1 in what receives the
// number, as in "This Paddle #12 Cannot Be Registered!".
QString TdmMain::RegisterWith(TAstaClientDataSet *dataSet, const QString &numberParam, qint64 auctionId, qint64 number,
                              int online, const QString &what)
{
    try {
        // The dataset is kept between calls, so it is closed before it gets new parameters.
        dataSet->Close();
        dataSet->ParamByName(QStringLiteral("IAUCTIONID"))->SetValue(auctionId);
        dataSet->ParamByName(numberParam)->SetValue(number);
        dataSet->ParamByName(QStringLiteral("IONLINE"))->SetValue(online);
        dataSet->ExecProc();
        // Success is a non-empty answer; its text does not matter.
        if (dataSet->ParamByName(QStringLiteral("SRESULT"))->AsString().isEmpty())
            return what.arg(number) + QStringLiteral(" Cannot Be Registered!");
        return QString();
    } catch (const ZException &e) {
        DebugLog(dataSet->objectName(), e.message());
        return what.arg(number) + QStringLiteral(" Cannot Be Registered (Exception)!");
    }
}

QString TdmMain::RegisterBidder(qint64 auctionId, qint64 bidderId, int online)
{
    return RegisterWith(adsRegisterBidder, QStringLiteral("IBIDDERID"), auctionId, bidderId, online,
                        QStringLiteral("This Bidder ID %1"));
}

QString TdmMain::RegisterPaddle(qint64 auctionId, int paddleNumber, int online)
{
    return RegisterWith(adsRegisterPaddle, QStringLiteral("IPADDLENUM"), auctionId, paddleNumber, online,
                        QStringLiteral("This Paddle #%1"));
}

// FEE goes in and comes out of the procedure. It has to be reset to zero on each call, or the fee
// of the previous vehicle could return as this one's when no schedule applies. Database errors are
// not caught here.
Money TdmMain::CalculateBuyerFee(qint64 auctionId, qint64 saleLineId, qint64 inventoryId, qint64 bidderId, Money saleAmount)
{
    adsCalculateBuyerFee->Close();
    adsCalculateBuyerFee->ParamByName(QStringLiteral("AUCTIONID"))->SetValue(auctionId);
    adsCalculateBuyerFee->ParamByName(QStringLiteral("SALELINEID"))->SetValue(saleLineId);
    adsCalculateBuyerFee->ParamByName(QStringLiteral("INVENTORYID"))->SetValue(inventoryId);
    adsCalculateBuyerFee->ParamByName(QStringLiteral("BIDDERID"))->SetValue(bidderId);
    adsCalculateBuyerFee->ParamByName(QStringLiteral("SALEAMOUNT"))->SetAsMoney(saleAmount);
    // The procedure hands the fee back unchanged when no schedule applies.
    adsCalculateBuyerFee->ParamByName(QStringLiteral("FEE"))->SetAsMoney(Money());
    adsCalculateBuyerFee->ExecProc();
    const QVariant fee = adsCalculateBuyerFee->ParamByName(QStringLiteral("FEE"))->Value();
    // A null fee means zero; a value that cannot be read as an amount throws instead, so that it
    // does not pass for "no fee".
    if (fee.isNull())
        return Money();
    const std::optional<Money> exact = Money::fromVariant(fee);
    if (!exact)
        throw EDatabaseError(QStringLiteral("The buyer fee \"%1\" is not an amount.").arg(fee.toString()));
    return *exact;
}

// Clears without asking; ConfirmClearBid is a separate step for the caller. Mind the argument
// order: auction first here, inventory first there, and as both are int the compiler does not
// notice a swap.
void TdmMain::ClearBid(int auctionId, int inventoryId)
{
    adsClearBid->Close();
    adsClearBid->ParamByName(QStringLiteral("AUCTIONID"))->SetValue(auctionId);
    adsClearBid->ParamByName(QStringLiteral("INVENTORYID"))->SetValue(inventoryId);
    adsClearBid->ExecProc();
}

// Returns the control number of the new record, not its id; the id serves only to copy the files.
// 0 means that nothing was created or that the procedure failed, and only an exception shows a
// message.
qint64 TdmMain::CreateRepossession(int inventoryId)
{
    try {
        adsTowRepossession->Close();
        adsTowRepossession->ParamByName(QStringLiteral("IINVENTORYID"))->SetValue(inventoryId);
        adsTowRepossession->ExecProc();
        const qint64 newId = adsTowRepossession->ParamByName(QStringLiteral("OINVENTORYID"))->AsInteger();
        if (newId <= 0)
            return 0;
        // The new record exists by now, so a failed copy is logged and the control number still
        // returned.
        if (!CopyCarFiles(QString::number(inventoryId), QString::number(newId)))
            DebugLog(QStringLiteral("Repossession: the stored files were not copied:"),
                     QStringLiteral("%1 -> %2").arg(inventoryId).arg(newId));
        return adsTowRepossession->ParamByName(QStringLiteral("OCTRLNUM"))->AsInteger();
    } catch (const ZException &e) {
        Interaction().Error(QApplication::activeWindow(), GetAppName(),
                            QStringLiteral("Problem Handling PL_TOW_REPOSSESSION: #13#10 %1").arg(e.message()));
        return 0;
    }
}

// Same routine of the file store as CopyCarFiles, narrowed to names that match *.jpg.
bool TdmMain::CopyCarPhotos(const QString &fromIds, const QString &toIds)
{
    return FileStore().CopyCarFiles(fromIds, toIds, QStringLiteral("*.jpg"));
}

bool TdmMain::CopyCarFiles(const QString &fromIds, const QString &toIds)
{
    return FileStore().CopyCarFiles(fromIds, toIds, QStringLiteral("*.*"));
}

// Type, name, folder and prefix are stored upper-cased, but application, domain, user and action
// as they come; queries on this table have to compare accordingly.
void TdmMain::LogFileAction(const QString &action, qint64 ownerId, const QString &fileType, const QString &fileName,
                            qint64 fileSize, const QString &folder, const QString &prefix)
{
    ParamList params;
    params.add(QStringLiteral("ProgName"), GetAppName());
    params.add(QStringLiteral("Domain"), LoginDomain());
    params.add(QStringLiteral("UserName"), LoginName());
    params.add(QStringLiteral("Oper"), action);
    params.add(QStringLiteral("CarID"), ownerId);
    params.add(QStringLiteral("FileType"), fileType.toUpper());
    params.add(QStringLiteral("FileName"), fileName.toUpper());
    params.add(QStringLiteral("FileSize"), fileSize);
    params.add(QStringLiteral("Directory"), folder.toUpper());
    params.add(QStringLiteral("DirPrefix"), prefix.toUpper());
    const bool logged = ExecSQL(
        QStringLiteral("insert into app_scanned_images (app_name,domain_name,user_name,action,car_id,file_type,file_name,"
                       "  file_size,directory,directory_prefix,action_date) values (:ProgName,:Domain,:UserName,:Oper,"
                       ":CarID,:FileType,:FileName,  :FileSize,:Directory,:DirPrefix,sysdate())"),
        params);
    // A missing log row is only noted in the debug log, as the method has no result to report it
    // with. The three strings are filled in by one arg() call, so a "%2" inside a file name is not
    // taken for a placeholder.
    if (!logged)
        DebugLog(QStringLiteral("Failed to log the file upload operation...: %1, %2, %3, %4")
                     .arg(ownerId)
                     .arg(fileType, fileName, folder));
}

// ---- Popup menus --------------------------------------------------------------------------

void TdmMain::FillPopupMenu(const QString &sql, QMenu *menu, const std::function<void(QAction *item)> &onClick,
                            const ParamList &params)
{
    // A dataset of the call's own, as for GetSQLValue: while it waits for the server the event
    // loop may run another caller of the shared scratch query.
    TAstaClientDataSet query(nullptr, DataConnection());
    query.setObjectName(QStringLiteral("qryPopupMenu"));
    query.SetSQL(sql);
    for (const ParamItem &param : params)
        query.ParamByName(param.name())->SetValue(param.toVariant());
    // Runs before the menu is touched: if opening throws, the exception goes to the caller and no
    // items have been added.
    query.Open();

    // Works on the row the query stands on, so it may be called only while Eof() is false. The
    // statement has to supply sDesc for the caption and sValue for the hint.
    const auto addItem = [&](QMenu *parent) {
        QAction *item = parent->addAction(query.FieldByName(QStringLiteral("sDesc"))->AsString());
        const QString hint = query.FieldByName(QStringLiteral("sValue"))->AsString();
        item->setStatusTip(hint);
        item->setToolTip(hint);
        // onClick is copied into the connection because the click comes after this method has
        // returned. By then the query is gone too, so a handler finds the row's sValue in the
        // item's status tip. With the item as context, the connection ends when the item is
        // deleted.
        if (onClick)
            connect(item, &QAction::triggered, item, [item, onClick] { onClick(item); });
    };

    // The column's presence decides the layout: without sValue1 the menu is flat, with it the rows
    // are gathered into submenus.
    TField *groupField = query.FindField(QStringLiteral("sValue1"));
    query.First();
    if (!groupField) {
        for (; !query.Eof(); query.Next())
            addItem(menu);
        return;
    }
    // Only neighbouring rows form a group, so the statement must sort by sValue1: the groups A, A,
    // B, A would give three submenus, A twice. Rows with a blank group go straight into the menu.
    while (!query.Eof()) {
        const QString group = groupField->AsString().trimmed();
        QMenu *parent = menu;
        if (!group.isEmpty()) {
            parent = menu->addMenu(group);
            parent->menuAction()->setStatusTip(group);
            parent->menuAction()->setToolTip(group);
        }
        // The group was read from the current row, so this loop takes at least one row and the
        // outer loop moves on. Eof() is tested before the field is read.
        while (!query.Eof() && groupField->AsString().trimmed() == group) {
            addItem(parent);
            query.Next();
        }
    }
}

// ---- Bid clearing -------------------------------------------------------------------------

bool TdmMain::ConfirmClearBid(int inventoryId, int auctionId)
{
    // True means that the bid may be cleared. The question appears only for a vehicle that is sold
    // in this auction and has a vendor billing date; it does not clear anything itself.
    ParamList params;
    params.add(QStringLiteral("inventory_id"), inventoryId);
    params.add(QStringLiteral("auction_id"), auctionId);
    // The vehicle must still belong to the given auction, and a null is_sold counts as not sold.
    // An unsold vehicle gives no row and an unbilled one a null date; both arrive here as an empty
    // string.
    const QString billed = GetSQLValue(
        QStringLiteral("select vendor_billed_date from pl_inventory I, pl_auction_inventory AI where I.id=:inventory_id and "
                       "I.auction_id=:auction_id and AI.inventory_id=I.id and AI.auction_id=I.auction_id and "
                       "nvl(AI.is_sold,0)>0"),
        params);
    if (billed.isEmpty())
        return true;
    return Interaction().AskYesNo(
        QApplication::activeWindow(), QStringLiteral("Confirm"),
        QStringLiteral("This Vehicle has been SOLD and Vendor has been BILLED!!!\r\nClearing the BID may "
                       "cause WRONG Financial Result of the Vehicle!!!\r\n\r\nAre You sure You want to "
                       "CLEAR this BID?"));
}
