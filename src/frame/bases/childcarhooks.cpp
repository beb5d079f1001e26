// The windows of other subsystems that the vehicle lists open through their seams (the car
// editor, the comments editor, new assignments, the document manager), and the files dropped on
// a list.
#include "frame/bases/childcardata.h"
#include "contracts/intake.h"
#include "contracts/inventory.h"
#include "frame/datamodule/dmmain.h"

#include "frame/capture/dropfiles.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/tabs/seam.h"


// Opens the windows of other subsystems for the current vehicle and takes in files dropped on the
// list. Control leaves through TSeam contracts, which are called only once a data module or a
// place is at hand; without one the call is skipped. The two ways to a new assignment both end in
// showNewAssignment with the returned id. The document and comment windows take their vehicle from
// CurrentKey, so the right row must be current before they are called. Dropped files go on to
// StoreDroppedDocuments together with the permitted type codes.
void TfrmChildCarData::NewCarWizard()
{
    // The wizard is one for the run beside the main window, not over the list.
    if (TdmMain *dm = Dm())
        showNewAssignment(TSeam<TIntakeContract>::Get().NewAssignmentWizard({*dm, window()}));
}

// Unlike NewCarWizard this hands over the list's own place, and an empty place opens nothing. The
// id that comes back is judged in showNewAssignment.
void TfrmChildCarData::AddNewAssignment1Click()
{
    if (const auto place = Place())
        showNewAssignment(TSeam<TInventoryContract>::Get().AddCar(*place));
}

// Brings a newly added vehicle into view. An id of zero or less counts as nothing added, and only
// the list whose object name is frmNewAssignment reacts; other lists stay untouched.
void TfrmChildCarData::showNewAssignment(qint64 id)
{
    if (id <= 0 || objectName() != QLatin1String("frmNewAssignment"))
        return;
    // The refresh has to come first, as the new vehicle is not among the rows loaded before it was
    // added.
    RefreshList(true);
    LocateCar(id);
}

// Collects the vehicle's parties and pictures from the current row and passes them on with its
// key. It needs a usable key and an open, filled data set, because the fields are read from there.
void TfrmChildCarData::DocManagement()
{
    const QVariant key = CurrentKey();
    if (!key.isValid() || key.isNull() || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // Each party only when the list has its column; empty or odd values count as unknown.
    const auto number = [this](const char *field) -> qint64 {
        const TField *column = adsMaster->FindField(QLatin1String(field));
        bool ok = false;
        // A text of " 15 " gives 15, while a missing column, an empty text or "15a" gives 0.
        const qint64 value = column ? column->AsString().trimmed().toLongLong(&ok) : 0;
        return ok ? value : 0;
    };
    QStringList photos;
    for (int slot = 1; slot <= 6; ++slot) {
        // A column that exists but is empty still adds an entry, so the later pictures keep their
        // places: "a", empty and "c" become "a,,c". A missing column adds nothing.
        if (const TField *column = adsMaster->FindField(QStringLiteral("picture%1").arg(slot)))
            photos << column->AsString();
    }
    // The document manager opens as a window of its own.
    if (TdmMain *dm = Dm())
        TSeam<TInventoryContract>::Get().Documents({*dm}, key.toLongLong(), number("adjuster_id"), number("filing_id"),
                                                   number("buyer_id"), photos.join(QLatin1Char(',')));
}

bool TfrmChildCarData::HasCommentsEditor() const
{
    return true;
}

// Applies the OnlyOne rule with no further condition of its own.
bool TfrmChildCarData::CommentsEditable() const
{
    return RuleHolds(TActionRule::OnlyOne, {});
}

void TfrmChildCarData::EditComments()
{
    const QVariant key = CurrentKey();
    if (!key.isValid() || key.isNull())
        return;
    // The comments open as a window of their own.
    if (TdmMain *dm = Dm())
        TSeam<TInventoryContract>::Get().Comments({*dm}, key.toLongLong());
    // Runs after the Comments call has returned, and also when there was no data module to open
    // the window with.
    RefreshEditedRecord();
}

// False means either that there was no place to open the editor in or that the editor itself
// returned false; callers cannot tell the two apart. The open mode is passed through unread.
bool TfrmChildCarData::EditCar(qint64 inventoryId, int openMode)
{
    const auto place = Place();
    return place && TSeam<TInventoryContract>::Get().EditCar(*place, inventoryId, openMode);
}

// ---- Dropped files --------------------------------------------------------------------------

QString TfrmChildCarData::DropDocumentTypes()
{
    // The adjacent literals join into one comma-separated string, so each line but the last must
    // end with a comma, or two codes would run together. No blanks belong around the commas.
    return QStringLiteral("AdvanceCharges,OriginalTitles,SalvageTitles,PowerOfAtty,LienRelease,ConditionReport,"
                          "RepoAffadavit,StatementOfFact,SalvTitlePreSale,SalvTitlePostSale,DocTransmitForm,"
                          "CheckInSheet,Settlement,TitleApproval,(P)Enhancement,Enhancement,LetterOfGuarantee,"
                          "Odometer,ProofOfLoss,Donation,(P)Internal,GatePass,FloorPlan,Registration,Bid,Misc,"
                          "TitleOnly,PersonalsRelease,VehicleRelease,Abandonment,TowReceipt,"
                          "ReqOfLetterOfGuarantee");
}

// Pairs the label shown to the user with a document type code. Every code here is also spelled in
// DropDocumentTypes, odd spellings such as RepoAffadavit included, so a renamed code has to change
// in both places.
const QList<QPair<QString, QString>> &TfrmChildCarData::SubFilterDocumentTypes()
{
    // Built once on the first call and kept for the whole run, which is why returning a reference
    // is valid.
    static const QList<QPair<QString, QString>> types = {
        {QStringLiteral("Salvage Title"), QStringLiteral("SalvageTitles")},
        {QStringLiteral("Original Title"), QStringLiteral("OriginalTitles")},
        {QStringLiteral("Advance Charges Invoice"), QStringLiteral("AdvanceCharges")},
        {QStringLiteral("Power Of Atty"), QStringLiteral("PowerOfAtty")},
        {QStringLiteral("Lien Release"), QStringLiteral("LienRelease")},
        {QStringLiteral("Conditional Report"), QStringLiteral("ConditionReport")},
        {QStringLiteral("Repo Affadavit"), QStringLiteral("RepoAffadavit")},
        {QStringLiteral("Statement Of Fact"), QStringLiteral("StatementOfFact")},
        {QStringLiteral("Salvage Title Pre-Sale"), QStringLiteral("SalvTitlePreSale")},
        {QStringLiteral("Salvage Title Post-Sale"), QStringLiteral("SalvTitlePostSale")},
        {QStringLiteral("Document Transmit Form"), QStringLiteral("DocTransmitForm")},
        {QStringLiteral("Misc. Document"), QStringLiteral("Misc")},
        {QStringLiteral("Check-In Sheet"), QStringLiteral("CheckInSheet")},
        {QStringLiteral("Settlement"), QStringLiteral("Settlement")},
        {QStringLiteral("Title Approval"), QStringLiteral("TitleApproval")},
        {QStringLiteral("(Private) Enhancement"), QStringLiteral("(P)Enhancement")},
        {QStringLiteral("Enhancement"), QStringLiteral("Enhancement")},
        {QStringLiteral("Request Of Letter Of Guaranteee"), QStringLiteral("ReqOfLetterOfGuarantee")},
        {QStringLiteral("Letter Of Guaranteee"), QStringLiteral("LetterOfGuarantee")},
        {QStringLiteral("Odometer Statement"), QStringLiteral("Odometer")},
        {QStringLiteral("Proof Of Loss"), QStringLiteral("ProofOfLoss")},
        {QStringLiteral("Donation"), QStringLiteral("Donation")},
        {QStringLiteral("(Private) Internal"), QStringLiteral("(P)Internal")},
        {QStringLiteral("Gate Pass"), QStringLiteral("GatePass")},
        {QStringLiteral("Floor Plan"), QStringLiteral("FloorPlan")},
        {QStringLiteral("Registration"), QStringLiteral("Registration")},
        {QStringLiteral("Bid"), QStringLiteral("Bid")},
        {QStringLiteral("Title Only"), QStringLiteral("TitleOnly")},
        {QStringLiteral("Personals Release"), QStringLiteral("PersonalsRelease")},
        {QStringLiteral("Vehicle Release"), QStringLiteral("VehicleRelease")},
        {QStringLiteral("Abandonment"), QStringLiteral("Abandonment")},
    };
    return types;
}

bool TfrmChildCarData::StoreDroppedFiles(const QStringList &files)
{
    // The list itself is passed along, so the shared routine works on the vehicle list that
    // received the drop.
    return StoreDroppedDocuments(this, files, DropDocumentTypes(), QStringLiteral("Zelto.CarPhotos"));
}
