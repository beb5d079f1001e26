// The sign-in desk's lists: the auction's register (read, filtered, located, one row re-read)
// and the finds over all buyers.
#include "parties/buyersignin.h"
#include "frame/bases/notavailable.h"

#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "parties/buyers.h"
#include "printing/documents/buyerlists.h"
#include "frame/interaction/interaction.h"

#include <algorithm>
#include <numeric>

#include <QComboBox>

namespace {

// The register filters of cmbFilter: which rows each keeps.
bool passesFilter(int filter, int bought, int willCalls)
{
    // The numbers are the positions of the entries in cmbFilter: 0 All, 1 Purchased Cars, 2 Will
    // Calls, 3 Ready To Go. A bidder with 3 cars bought and 1 will call passes 1 and 2 but not 3.
    // An index outside 1 to 3, such as the -1 of a box without a selection, keeps the row.
    switch (filter) {
    case 1:
        return bought > 0;
    case 2:
        return willCalls > 0;
    case 3:
        return bought > 0 && willCalls == 0;
    default:
        return true;
    }
}

} // namespace

// Reopens the register for AuctionId and returns to the bidder that was current, if that bidder is
// still listed. Without a connection nothing is touched.
void TfrmBuyerSignIn::RefreshRegister()
{
    if (!adsRegister->Connection())
        return;
    // Read before Close, because currentRegisterBuyer answers 0 for a closed dataset and the place
    // would be lost.
    const qint64 current = currentRegisterBuyer();
    adsRegister->Close();
    adsRegister->ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    adsRegister->Open();
    if (current > 0)
        locateRegister(current);
    updateActions();
}

// Hides rows in the grid but leaves them in the dataset, so Locate can still land on a bidder the
// filter hides. Grid row and dataset row share the same index, so the flags must be set again
// after rows are reordered or replaced.
void TfrmBuyerSignIn::ApplyRegisterFilter()
{
    if (!adsRegister->Active())
        return;
    TField *bought = adsRegister->FindField(QStringLiteral("car_num_bought"));
    TField *willCalls = adsRegister->FindField(QStringLiteral("car_num_willcall"));
    const int filter = cmbFilter->currentIndex();
    for (int row = 0; row < adsRegister->RecordCount(); ++row) {
        // A missing count column reads as 0, which hides the row under each filter except All.
        const int b = bought ? adsRegister->CellValue(row, bought->Index()).toInt() : 0;
        const int w = willCalls ? adsRegister->CellValue(row, willCalls->Index()).toInt() : 0;
        gridRegister->setRowHidden(row, !passesFilter(filter, b, w));
    }
    updateActions();
}

// Also answers true when the register is closed, has no buyer_id column or does not list the
// bidder, so true does not prove that a row exists.
bool TfrmBuyerSignIn::RegisterRowHidden(qint64 buyerId) const
{
    TField *buyer = adsRegister->Active() ? adsRegister->FindField(QStringLiteral("buyer_id")) : nullptr;
    if (!buyer)
        return true;
    for (int row = 0; row < adsRegister->RecordCount(); ++row) {
        if (adsRegister->CellValue(row, buyer->Index()).toLongLong() == buyerId)
            return gridRegister->isRowHidden(row);
    }
    return true;
}

// True means the dataset now stands on the bidder's row. The grid selection follows only if the
// filter shows that row.
bool TfrmBuyerSignIn::locateRegister(qint64 buyerId)
{
    if (!adsRegister->Active() || !adsRegister->Locate(QStringLiteral("buyer_id"), buyerId))
        return false;
    // RecNo counts from 1 and grid rows from 0, so record 5 is grid row 4.
    if (!gridRegister->isRowHidden(adsRegister->RecNo() - 1))
        gridRegister->selectRow(adsRegister->RecNo() - 1);
    return true;
}

// 0 stands for no current bidder, and callers test for a value above 0 before they locate.
qint64 TfrmBuyerSignIn::currentRegisterBuyer() const
{
    if (!adsRegister->Active() || adsRegister->IsEmpty())
        return 0;
    TField *buyer = adsRegister->FindField(QStringLiteral("buyer_id"));
    return buyer ? buyer->AsInteger() : 0;
}

bool TfrmBuyerSignIn::registerRow() const
{
    return adsRegister->Active() && !adsRegister->IsEmpty();
}

// The empty optional keeps "no row or no such field" apart from a stored 0.
std::optional<int> TfrmBuyerSignIn::registerValue(const char *field) const
{
    TField *f = registerRow() ? adsRegister->FindField(QLatin1String(field)) : nullptr;
    if (!f)
        return std::nullopt;
    return int(f->AsInteger());
}

// Updates one bidder without reloading the list: the row is read from the view, laid over the
// current register row, and the filter is applied again. Where that cannot work it falls back to
// RefreshRegister.
void TfrmBuyerSignIn::rereadRegisterRow(qint64 buyerId)
{
    if (!adsRegister->Active()) {
        RefreshRegister();
        return;
    }
    TAstaClientDataSet row(nullptr, adsRegister->Connection());
    row.SetSQL(QStringLiteral("select * from vw_pl_auction_buyers where auction_id = :auction_id and buyer_id = :buyer_id"));
    row.ParamByName(QStringLiteral("auction_id"))->SetValue(AuctionId);
    row.ParamByName(QStringLiteral("buyer_id"))->SetValue(buyerId);
    row.Open();
    // The locateRegister call in this test also moves the register to the row that
    // ReplaceCurrentRow overwrites below. The full reload serves a bidder gone from the view, one
    // not yet in the loaded list, and a view whose column count differs from the register's.
    if (row.IsEmpty() || !locateRegister(buyerId) || row.FieldCount() != adsRegister->FieldCount()) {
        RefreshRegister();
        locateRegister(buyerId);
        return;
    }
    QVariantList values;
    // ReplaceCurrentRow gets a plain list, so the values are put in the register's field order and
    // matched by name. A field the view lacks becomes an empty value.
    for (int i = 0; i < adsRegister->FieldCount(); ++i) {
        TField *f = row.FindField(adsRegister->Field(i)->FieldName());
        values << (f ? f->Value() : QVariant());
    }
    adsRegister->ReplaceCurrentRow(values);
    // New counts can change whether the row passes the filter, so this runs before the row is
    // located and selected again.
    ApplyRegisterFilter();
    locateRegister(buyerId);
}

// Returns old row numbers in their new order and moves nothing itself. The names "bob", "Al",
// "carl" give 1, 0, 2. Equal texts keep their present order, and an unknown field returns the
// order unchanged.
std::vector<int> TfrmBuyerSignIn::SortedRows(TAstaClientDataSet *rows, const QString &field)
{
    std::vector<int> order(size_t(rows->RecordCount()));
    std::iota(order.begin(), order.end(), 0);
    TField *f = rows->FindField(field);
    if (!f)
        return order;
    const int column = f->Index();
    std::stable_sort(order.begin(), order.end(), [rows, column](int a, int b) {
        // Numbers are compared as text too, so "10" comes before "9".
        return rows->CellValue(a, column).toString().compare(rows->CellValue(b, column).toString(), Qt::CaseInsensitive) < 0;
    });
    return order;
}

QList<std::pair<QString, QString>> TfrmBuyerSignIn::LookupColumns(const QString &sortField)
{
    QList<std::pair<QString, QString>> columns{{QStringLiteral("num"), QStringLiteral("Buyer #")},
                                               {QStringLiteral("name"), QStringLiteral("Bidder Name")},
                                               {QStringLiteral("company_name"), QStringLiteral("Company Name")},
                                               {QStringLiteral("orgbox_active"), QStringLiteral("Active")},
                                               {QStringLiteral("bidder_notes"), QStringLiteral("Bidder Notes")}};
    // The case is ignored because callers pass names such as COMPANY_NAME. That one gives
    // company_name, num, name, orgbox_active, bidder_notes: the others keep their order, and an
    // unknown field changes nothing.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).first.compare(sortField, Qt::CaseInsensitive) == 0)
            columns.move(i, 0);
    return columns;
}

void TfrmBuyerSignIn::FindBuyer(const QString &field)
{
    openAllBuyers();
    if (!adsAllBuyers->Active())
        return;
    // ChooseBuyer expects the rows already sorted. This reorders the shared adsAllBuyers itself,
    // so row numbers taken earlier no longer fit.
    adsAllBuyers->ReorderRows(SortedRows(adsAllBuyers, field));
    adsAllBuyers->First();
    LookupSortField = field;
    const QString caption = field == QLatin1String("NUM")    ? QStringLiteral("Lookup By Bidder #")
                          : field == QLatin1String("NAME") ? QStringLiteral("Lookup By Bidder Name")
                                                           : QStringLiteral("Lookup By Buyer Company Name");
    // The empty list asks for all rows. A cancelled choice gives 0, and nobody is processed.
    const qint64 id = ChooseBuyer ? ChooseBuyer(caption, adsAllBuyers, {}) : 0;
    if (id > 0)
        ProcessBuyer(id);
}

void TfrmBuyerSignIn::SearchBuyer(const QString &field)
{
    static const QHash<QString, std::pair<const char *, const char *>> prompts{
        {QStringLiteral("COMPANY_NAME"), {"Enter Part of Buyer Company Name", "Buyer Name"}},
        {QStringLiteral("NAME"), {"Enter Part of Bidder Name", "Bidder Name"}},
        {QStringLiteral("BIDDER_NOTES"), {"Enter Part of Bidder Notes", "Bidder Notes"}}};
    static const QHash<QString, const char *> captions{{QStringLiteral("COMPANY_NAME"), "Search by %1 in Buyer Company Name"},
                                                       {QStringLiteral("NAME"), "Search by %1 in Bidder Name"},
                                                       {QStringLiteral("BIDDER_NOTES"), "Search by %1 in Bidder Notes"}};
    if (!prompts.contains(field))
        return;
    const QString start = SearchField == field ? SearchText : QString();
    SearchField = field;
    const std::optional<QString> typed = Interaction().PromptLine(this, QLatin1String(prompts.value(field).first),
                                                                  QLatin1String(prompts.value(field).second), start);
    if (!typed)
        return;
    // Upper case here and on the cell text below makes the match ignore case. An empty entry is
    // contained in every text and so matches all rows.
    SearchText = typed->toUpper();
    openAllBuyers();
    if (!adsAllBuyers->Active())
        return;
    adsAllBuyers->ReorderRows(SortedRows(adsAllBuyers, field));
    adsAllBuyers->First();
    LookupSortField = field;
    // The row numbers are collected after the reorder, so they point at the rows as the chooser
    // sees them.
    QList<int> shown;
    TField *f = adsAllBuyers->FindField(field);
    for (int row = 0; f && row < adsAllBuyers->RecordCount(); ++row) {
        if (adsAllBuyers->CellValue(row, f->Index()).toString().toUpper().contains(SearchText))
            shown << row;
    }
    // An empty list would mean "show all", so a search without a match passes -1, a number no row
    // has.
    const qint64 id = ChooseBuyer ? ChooseBuyer(QString::fromLatin1(captions.value(field)).arg(SearchText), adsAllBuyers,
                                                shown.isEmpty() ? QList<int>{-1} : shown)
                                  : 0;
    if (id > 0)
        ProcessBuyer(id);
}
