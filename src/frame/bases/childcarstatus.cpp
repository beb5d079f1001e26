// The status actions of the vehicle lists: legal hold, the dates and their clearing, final title,
// internal status, comments and donations, and the assignment actions (empty assignments,
// acceptance, a duplicate of the vehicle).
#include "frame/bases/childcardata.h"
#include "frame/tabs/seam.h"
#include "frame/bases/childcarvalues.h"
#include "contracts/intake.h"

#include "common/money.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QApplication>

namespace {

using ChildCarValues::isBlankValue;

} // namespace

// Gives the date of an auction the vehicle is entered in, today or later, as MM/DD/YYYY text.
// Empty text means there is none, and actSetLegalHoldExecute relies on that to let the hold
// through.
QString TfrmChildCarData::FutureAuctionDate(qint64 inventoryId) const
{
    TdmMain *dm = Dm();
    if (!dm)
        return QString();
    ParamList params;
    params.add(QStringLiteral("id"), inventoryId);
    // Both sides are cut to whole days, so an auction counts for all of its day: one set for 09:00
    // today is still found at 15:00, which a comparison with the time included would miss.
    return dm->GetSQLValue(QStringLiteral(" select to_char(trunc(pl_auction.the_date),'MM/DD/YYYY') the_date  from pl_auction_inventory,pl_auction  "
                                          "where pl_auction_inventory.inventory_id=:id  and pl_auction.id=pl_auction_inventory.auction_id  "
                                          "and trunc(pl_auction.the_date) >= trunc(sysdate())  limit 1"),
                           params);
}

void TfrmChildCarData::actSetLegalHoldExecute()
{
    const QVariant key = CurrentKey();
    if (key.isNull())
        return;
    // The auction is checked before the comment is asked for, so nobody types a reason for a hold
    // that is then refused.
    const QString auction = FutureAuctionDate(key.toLongLong());
    if (!auction.isEmpty()) {
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("You cannot Set Legal Hold as this Vehicle is in Auction on %1!!!").arg(auction));
        return;
    }
    commentAction(QStringLiteral("Set Legal Hold"), QStringLiteral("LEGAL HOLD : "),
                  QStringLiteral("update pl_inventory set legal_hold=1 where id=:id"), 0);
}

// Shared path of the actions that change a vehicle and record why. The statement comes from the
// caller and names the vehicle as :id. Cancelling the prompt changes nothing, while an accepted
// blank text goes on with the prefix alone. The record is refreshed only when the update
// succeeded.
void TfrmChildCarData::commentAction(const QString &caption, const QString &prefix, const QString &sql, int privateFlag)
{
    const QVariant key = CurrentKey();
    if (key.isNull())
        return;
    const std::optional<QString> text = Interaction().PromptLine(this, caption, QStringLiteral("Please enter your comment"), QString());
    if (!text)
        return;
    // The comment follows the change in one transaction, so it never tells of a change that
    // was refused.
    if (updateWithComment(sql, key.toLongLong(), prefix + *text, privateFlag, false))
        RefreshEditedRecord();
}

void TfrmChildCarData::dateAction(const QString &caption, const QString &column)
{
    const QVariant key = CurrentKey();
    // A column name cannot be bound as a parameter and is written into the statement below, so
    // only a plain identifier is let through.
    if (key.isNull() || !TdmMain::IsPlainIdentifier(column))
        return;
    const std::optional<QDate> date = Interaction().PromptDate(this, caption);
    if (!date || !date->isValid())
        return;
    // The date is bound as text and has to fit the mask, for example 05-MAR-2024. The id is handed
    // over separately, and only the extra parameters are listed.
    if (execForRow(QStringLiteral("update pl_inventory set %1=to_date(:d,'DD-MON-YYYY') where id=:id").arg(column), key.toLongLong(),
                   {{QStringLiteral("d"), FilterDateText(*date)}}))
        RefreshEditedRecord();
}

// Runs a caller's statement on the current vehicle after a yes. The key is tested first, so no
// question appears when there is no vehicle to change.
void TfrmChildCarData::clearAction(const QString &question, const QString &title, const QString &sql)
{
    const QVariant key = CurrentKey();
    if (key.isNull() || !Interaction().AskYesNo(this, title, question))
        return;
    if (execForRow(sql, key.toLongLong()))
        RefreshEditedRecord();
}

// Asks once for a date and a text, then applies them to each selected vehicle. Approval stores the
// text as the approver and marks the vehicle ready for sale; otherwise the sent date is set and
// the text becomes a comment.
void TfrmChildCarData::finalTitleAction(bool approved)
{
    if (!PromptFilterPage)
        return;
    TFilterAnswer answer;
    answer.Value = FilterDateText(QDate::currentDate());
    const QString dateLabel = approved ? QStringLiteral("Final Title Approved") : QStringLiteral("Final Title Out");
    const QString textLabel = approved ? QStringLiteral("Approved By") : QStringLiteral("Comment");
    // The last text is kept under its label, so an approver's name and a title-out comment are
    // remembered apart and neither is proposed for the other.
    answer.Value2 = m_finalTitleTexts.value(textLabel);
    if (!PromptFilterPage(9, QStringLiteral("Select..."), dateLabel, textLabel, QString(), true, answer))
        return;
    // Stored before the date is checked, so the text is proposed again even when an invalid date
    // ends the action here.
    m_finalTitleTexts.insert(textLabel, answer.Value2);
    if (!DateOfFilterText(answer.Value).isValid())
        return;
    // Trimmed and put in upper case once for all rows, so "05-mar-2024 " is bound as
    // "05-MAR-2024".
    const QString date = answer.Value.trimmed().toUpper();
    const QString text = answer.Value2;
    ForEachSelectedRow(QStringLiteral("Processing: %1 of %2..."), [&] {
        const qint64 id = CurrentKey().toLongLong();
        if (approved) {
            execForRow(QStringLiteral("update pl_inventory set  final_title_approved_date=to_date(:d,'DD-MON-YYYY'),  "
                                      "final_title_approved_by=:by,  readyforsale=1 where pool_id=:pool_id and id=:id"),
                       id, {{QStringLiteral("d"), date}, {QStringLiteral("by"), text}});
        } else {
            // The text travels with the date change as a comment, and the 1 makes it a private
            // one.
            updateWithComment(QStringLiteral("update pl_inventory set  title_buyer_sent_date=to_date(:d,'DD-MON-YYYY') "
                                             "where pool_id=:pool_id and id=:id"),
                              id, text, 1, false, {{QStringLiteral("d"), date}});
        }
    });
    RefreshEditedRecord();
}

// The filter page takes a finished statement without parameters, so the login domain is quoted
// into the text. The key is only a row number over the sorted names and shifts when names are
// added; callers therefore use the name in the answer's Value and never store the key.
QString TfrmChildCarData::InternalStatusLookupSql() const
{
    return QStringLiteral("select row_number() over (order by upper(sdesc)) as key,sdesc as display from qx_string "
                          "where stringtype=20 and skey=%1 order by upper(sdesc) ")
        .arg(QuoteString(Session().LoginDomain.toUpper(), QStringLiteral("'")));
}

// Finding by internal status makes sense only in a list whose data carries that column, since the
// filter is set on it.
bool TfrmChildCarData::InternalStatusFindEnabled() const
{
    return ListHasField(QStringLiteral("internal_status"));
}

void TfrmChildCarData::FindByInternalStatus()
{
    TFilterAnswer answer;
    // The callback is tested before it is called, because it may not be set. That case and a
    // cancelled page both leave the current filter as it is.
    if (!PromptFilterPage
        || !PromptFilterPage(0, QStringLiteral("Select..."), QStringLiteral("Internal Status"), QString(), InternalStatusLookupSql(),
                             false, answer))
        return;
    SetFieldFilter(QStringLiteral("INTERNAL_STATUS"), answer.Value, QString(), CarFilter::EqualsAnyCase, 1);
}

// Asks for one status and writes it to each selected vehicle, using the same lookup as
// FindByInternalStatus.
void TfrmChildCarData::actSetInternalStatusExecute()
{
    if (!PromptFilterPage)
        return;
    TFilterAnswer answer;
    if (!PromptFilterPage(0, QStringLiteral("Select..."), QStringLiteral("Internal Status"), QString(), InternalStatusLookupSql(),
                          false, answer))
        return;
    const QString status = answer.Value;
    ForEachSelectedRow(QStringLiteral("Setting Car Internal Status: %1 of %2..."), [&] {
        // At most 50 characters are stored, so a 60-character status loses its last 10.
        execForRow(QStringLiteral("update pl_inventory set internal_status=:status where id=:id and pool_id=:pool_id"),
                   CurrentKey().toLongLong(), {{QStringLiteral("status"), status.left(50)}});
    });
    RefreshList(false);
}

// Asks twice on purpose: once before the vendor page and again when the count is known, since the
// second question can name how many assignments will be made.
void TfrmChildCarData::CreateEmptyAssignments()
{
    if (!PromptFilterPage)
        return;
    const QString title = QStringLiteral("Create Empty Assignments");
    if (!Interaction().AskYesNo(this, title, QStringLiteral("Do You Want To Create Empty Assignment(s)?")))
        return;
    TFilterAnswer answer;
    // Value goes in as the caption of the vendor field and comes back as the chosen vendor's name,
    // which is what the call to EmptyAssignments passes on.
    answer.Value = QStringLiteral("Vendor Name");
    const QString sql = QStringLiteral("select v.id as key,v.name as display from vw_pl_company_vendor v where v.domain_id=%1 "
                                       "and nvl(v.active,0)>0 order by upper(v.name) ")
                            .arg(Session().VendorDomainId);
    if (!PromptFilterPage(13, QStringLiteral("Select..."), QStringLiteral("Number Of assignments"), QString(), sql, false, answer))
        return;
    bool isId = false, isCount = false;
    // The lookup page answers the chosen name and, as its second value, the key.
    const qint64 dealerId = answer.Value2.toLongLong(&isId);
    // The count comes back in Label. Text such as "12" gives 12, while blank or "1.5" leaves
    // isCount false, and the check below ends the action without creating anything.
    const int count = answer.Label.trimmed().toInt(&isCount);
    if (!isId || dealerId <= 0 || !isCount || count <= 0)
        return;
    if (!Interaction().AskYesNo(this, title, QStringLiteral("Are You Sure You Want To Create %1 New Assignment(s)?").arg(count)))
        return;
    // Place() can come back empty, and then no assignments are requested.
    if (const auto place = Place())
        TSeam<TIntakeContract>::Get().EmptyAssignments(*place, dealerId, answer.Value, count);
    RefreshList(false);
}

void TfrmChildCarData::AcceptAssignment()
{
    TdmMain *dm = Dm();
    if (!dm || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // Every selected vehicle in turn: a sold one is only named, each other one opens for acceptance.
    ForEachSelectedRow(QStringLiteral("Accepting assignments: %1 of %2..."), [&] {
        const QVariant key = CurrentKey();
        // This return leaves only the callback for this row; the remaining selected vehicles still
        // get their turn.
        if (!key.isValid() || key.isNull())
            return;
        ParamList params;
        params.add(QStringLiteral("id"), key.toLongLong());
        // The year serves only as a sign that a sale date exists: a sold vehicle gives text such
        // as "2023", an unsold one gives none. Asking the database rather than the list also
        // catches a sale made since the list was loaded.
        if (!dm->GetSQLValue(QStringLiteral("select to_char(sale_date,'YYYY') from pl_inventory where id=:id"), params).isEmpty()) {
            const QString stock = dm->GetSQLValue(QStringLiteral("select ctrl_num from pl_inventory where id=:id"), params);
            Interaction().Inform(this, QStringLiteral("Accept Assignment"),
                                 QStringLiteral("Stock # %1 is sold!!! You cannot accept/edit this assignment.").arg(stock));
            return;
        }
        // An editor that fails says why; the other vehicles still follow.
        try {
            // The editor is one for the run beside the main window, not over the list.
            TSeam<TIntakeContract>::Get().AcceptAssignment({*dm, window()}, key.toLongLong());
        } catch (const ZException &e) {
            // Only a ZException is handled for the single vehicle. An exception of another type
            // leaves the callback and is not caught in this method.
            Interaction().Error(this, QStringLiteral("Accept Assignment"), e.message());
        }
    });
    actRefreshDataExecute();
}

void TfrmChildCarData::addCommentsExecute(int privateFlag)
{
    TdmMain *dm = Dm();
    if (!dm)
        return;
    const std::optional<QString> text = Interaction().PromptLine(this, QStringLiteral("Car Comment"), QStringLiteral("Please enter you comment"), QString());
    // Blank text is turned away here, unlike in commentAction, because the comment is the whole
    // point of this action and there is no prefix to stand alone.
    if (!text || text->trimmed().isEmpty())
        return;
    const QString comment = text->trimmed();
    ForEachSelectedRow(privateFlag ? QStringLiteral("Setting Private Car Comment: %1 of %2...")
                                   : QStringLiteral("Setting Public Car Comment: %1 of %2..."),
                       [&] {
                           // A failed comment is thrown out of the callback instead of being shown
                           // here, which leaves its handling to ForEachSelectedRow or to the
                           // caller above it.
                           if (!dm->AddInventoryComment(CurrentKey().toInt(), comment, privateFlag))
                               throw ZException(dm->LastSQLError());
                       });
    RefreshEditedRecord();
}

// Has the database procedure make the copy, then copies the photos and opens the new vehicle for
// editing. The photo copy needs the new id, so it can only follow the procedure.
void TfrmChildCarData::DuplicateVehicle()
{
    TdmMain *dm = Dm();
    TDataConnection *connection = adsMaster->Connection();
    const QVariant key = CurrentKey();
    if (!dm || !connection || key.isNull())
        return;
    if (!Interaction().AskYesNo(this, QApplication::applicationName(),
                                QStringLiteral("Are You Sure You Want To DUPLICATE Stock #%1 ?").arg(CurrentStockNumber())))
        return;
    ParamList params;
    params.add(QStringLiteral("IINVENTORYID"), key.toLongLong());
    const ParamList answer = connection->CallProc(QStringLiteral("QUENDRIX.PL_DUPLICATE_INVENTORY"), params);
    const qint64 copy = answer.asInteger(QStringLiteral("OINVENTORYID"), 0);
    // Both the new stock number and the new id have to be positive. A missing output reads as 0
    // and so ends the method as well.
    if (answer.asInteger(QStringLiteral("OCTRLNUM"), 0) <= 0 || copy <= 0)
        return;
    // The duplicate already exists at this point, so a failed photo copy only warns and the new
    // vehicle is still opened.
    if (!dm->CopyCarPhotos(key.toString(), QString::number(copy)))
        Interaction().Warn(this, QApplication::applicationName(),
                           QStringLiteral("The photos of the vehicle could not be copied to its duplicate."));
    // The copy is shown on the Locate tab, in the car editor.
    if (!isVisible() || !SelectVehicleTab)
        return;
    if (TfrmChildCarData *locate = SelectVehicleTab(QStringLiteral("Locate"))) {
        // The filter goes first so that the Locate list holds the copy when LocateCar looks for
        // it, and the editor opens only when it was found.
        locate->SetFieldFilter(QStringLiteral("ID"), QString::number(copy), QString(), CarFilter::Equals, 0);
        if (locate->LocateCar(copy))
            locate->EditCar(copy);
    }
}

// Checks the balance before cancelling: an unreadable one stops the action, one other than zero
// needs a second confirmation, and zero goes straight on.
void TfrmChildCarData::donationCancelExecute()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || key.isNull())
        return;
    const std::optional<QString> reason = Interaction().PromptLine(this, QStringLiteral("Cancel Donation"), QStringLiteral("Please Enter Cancel Reason"), QString());
    if (!reason)
        return;
    // A balance that cannot be read is not a balance of 0: the donation is not cancelled then.
    std::optional<Money> balance;
    QString failure;
    try {
        // A separate dataset on the list's connection reads the balance, so the list's own rows
        // and position stay untouched. It goes away at the end of the block, also when Open
        // throws.
        TAstaClientDataSet state(nullptr, adsMaster->Connection());
        state.SetSQL(QStringLiteral("select pl_get_fin_result_current(id) as fin_result from pl_inventory where id=:id and pool_id=:pool_id"));
        state.ParamByName(QStringLiteral("id"))->SetValue(key);
        state.ParamByName(QStringLiteral("pool_id"))->SetValue(PoolId());
        state.Open();
        // When no row comes back, balance stays unset and the check below turns that into a
        // failure message.
        if (!state.IsEmpty()) {
            const QVariant value = state.FieldByName(QStringLiteral("fin_result"))->Value();
            // A row with a blank result counts as balanced and becomes zero, whereas a value that
            // does not convert leaves balance unset. So null passes without a question, 12.50 asks
            // for confirmation and unreadable text stops the cancellation.
            balance = isBlankValue(value) ? std::optional<Money>(Money()) : Money::fromVariant(value);
        }
        if (!balance)
            failure = QStringLiteral("The balance of the vehicle could not be read.");
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        Interaction().Error(this, QStringLiteral("Cancel Donation"),
                            QStringLiteral("The donation was not cancelled.\n") + failure);
        return;
    }
    const bool unbalanced = !balance->isZero();
    const QString stock = CurrentStockNumber();
    if (unbalanced &&
        Interaction().Box(
            this, QMessageBox::Warning, QApplication::applicationName(),
            QStringLiteral("The Vehicle (Stock # %1) Is UnBalanced!\r\nDo You Want To Cancel This Donation Anyway?").arg(stock),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The condition on pickup_date keeps a vehicle that was already picked up from being
    // cancelled. An existing closed_date is kept, and only an empty one takes the current time.
    if (updateWithComment(QStringLiteral("update pl_inventory set   never_pickedup = 1,   action_pending = 0,   closed_date    = "
                                         "coalesce(closed_date,sysdate()) where id=:id and pickup_date is null"),
                          key.toLongLong(), QStringLiteral("CANCEL REASON: ") + *reason, 0, false))
        RefreshEditedRecord();
}

void TfrmChildCarData::donationReactivateExecute()
{
    const QVariant key = CurrentKey();
    if (key.isNull())
        return;
    const std::optional<QString> reason =
        Interaction().PromptLine(this, QStringLiteral("Reactivate Donation"), QStringLiteral("Please Enter Reactivate Reason"), QString());
    if (!reason)
        return;
    // The reverse of the cancellation: the mark and the closed date are cleared and the action is
    // pending again. Null and 0 in never_pickedup both mean not cancelled, so such a vehicle is
    // not matched. The closed date is emptied even if it was set before the cancellation.
    if (updateWithComment(QStringLiteral("update pl_inventory set   never_pickedup = null,   action_pending = 1,   closed_date    = null "
                                         "where id=:id and nvl(never_pickedup,0)<>0"),
                          key.toLongLong(), QStringLiteral("REACTIVATE REASON: ") + *reason, 0, false))
        RefreshEditedRecord();
}
