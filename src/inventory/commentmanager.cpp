/*
 * Runs one comment editor over several owners by changing its query with the tab. kCommentPages,
 * the Page enum and the key list in PageKey are matched by index, so a page must stand at the same
 * place in all three. The caller's keys must be set before the window shows: showEvent picks the
 * visible tabs from them and opens the first through openPage. From then on m_page names the
 * loaded page, and OwnerId answers with its key.
 */
#include "inventory/commentmanager.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"

#include <QBoxLayout>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// Where one page finds its comments: the table, the column holding the owner's id, and the string
// type passed to OwnerCommentSource.
struct TCommentPageSource
{
    const char *caption;
    const char *table;
    const char *keyColumn;
    int stringType;
};

// Pages may share a table and differ only by key, as the vehicle, DPV and network pages do.
const TCommentPageSource kCommentPages[TfrmCommentManager::PageCount] = {
    {"Vehicle", "pl_inventory_comment", "assignment_id", 16},
    {"Vendor", "pl_company_comment", "company_id", 19},
    {"Representative", "pl_orgbox_comment", "orgbox_id", 19},
    {"Office", "pl_orgbox_comment", "orgbox_id", 19},
    {"Buyer", "pl_company_comment", "company_id", 19},
    {"Bidder", "pl_orgbox_comment", "orgbox_id", 19},
    {"DPV Vehicle", "pl_inventory_comment", "assignment_id", 16},
    {"Network Vehicle", "pl_inventory_comment", "assignment_id", 16},
};

} // namespace

TfrmCommentManager::TfrmCommentManager(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCarComments(parent, dataModule)
    , PageControl1(new QTabBar(this))
{
    setObjectName(QStringLiteral("frmCommentManager"));
    setWindowTitle(QStringLiteral("Comment Manager"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const TCommentPageSource &page : kCommentPages)
        PageControl1->addTab(QLatin1String(page.caption));
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(1, PageControl1);
    SetColumns(OwnerCommentColumns());
    connect(PageControl1, &QTabBar::currentChanged, this, &TfrmCommentManager::PageControl1Change);
}

qint64 TfrmCommentManager::PageKey(int page) const
{
    // This follows the order of Page, not that of the fields: the representative comes before the
    // office.
    const qint64 keys[PageCount] = {VehicleId, VendorId, RepresentativeId, OfficeId,
                                    BuyerCompanyId, BidderId, DpvVehicleId, NetworkVehicleId};
    return page >= 0 && page < PageCount ? keys[page] : 0;
}

void TfrmCommentManager::ClearKeys()
{
    VehicleId = VendorId = OfficeId = RepresentativeId = BuyerCompanyId = BidderId = 0;
    DpvVehicleId = NetworkVehicleId = 0;
}

qint64 TfrmCommentManager::OwnerId() const
{
    return PageKey(m_page);
}

void TfrmCommentManager::showEvent(QShowEvent *event)
{
    // Cleared first, so the partners of an earlier vehicle do not keep their tabs when this one
    // has none.
    DpvVehicleId = NetworkVehicleId = 0;
    if (VehicleId > 0 && DataModule()) {
        const QStringList values = DataModule()
                                       ->GetFieldsById(VehicleId, QStringLiteral("PL_INVENTORY"),
                                                       QStringLiteral("DPV_ORIGINAL_ID,DPV_NEW_ID,DOVREL_INVENTORY_ID"))
                                       .split(QLatin1Char(','));
        // A short or empty answer counts as 0, which hides the page.
        const auto value = [&values](int index) { return index < values.size() ? values.at(index).trimmed().toLongLong() : 0; };
        // The original id wins and the new id is used only when that is 0: "0,512,0" gives DPV
        // vehicle 512 and no network vehicle.
        DpvVehicleId = value(0) != 0 ? value(0) : value(1);
        NetworkVehicleId = value(2);
    }
    TfrmEditCarComments::showEvent(event);
    int first = -1;
    {
        // Hiding tabs and setting the index can emit currentChanged, which would open pages before
        // the first one is known. The loop runs backwards so that first ends on the lowest page
        // with a key.
        const QSignalBlocker quiet(PageControl1);
        for (int page = PageCount - 1; page >= 0; --page) {
            const bool shown = PageKey(page) != 0;
            PageControl1->setTabVisible(page, shown);
            // The DPV and network pages are never the first one: their vehicle's page is.
            if (shown && page < pgDpvVehicle)
                first = page;
        }
        PageControl1->setCurrentIndex(first < 0 ? 0 : first);
    }
    // Called directly because the signal was blocked. Without a key first is still -1, and the
    // comments are closed.
    openPage(first);
}

void TfrmCommentManager::PageControl1Change(int page)
{
    if (page == m_page)
        return;
    // The comment being written belongs to the page it was started on.
    if (!PostRow()) {
        // The tab bar has already moved when the signal arrives, so after a refused post it goes
        // back to the page still loaded.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(m_page);
        return;
    }
    openPage(page);
}

void TfrmCommentManager::openPage(int page)
{
    // Set before the source changes, so OwnerId already answers for the new page during the steps
    // below.
    m_page = page;
    if (page < 0 || page >= PageCount || PageKey(page) == 0) {
        adsMaster->Close();
        PageControl1->setToolTip(QString());
        return;
    }
    const TCommentPageSource &source = kCommentPages[page];
    SetSource(OwnerCommentSource(QLatin1String(source.table), QLatin1String(source.keyColumn), source.stringType));
    PageControl1->setToolTip(QStringLiteral("%1 ID: %2").arg(PageControl1->tabText(page).trimmed()).arg(PageKey(page)));
    FillCannedComments(true);
    // The parameter belongs to the statement set by SetSource, so it can be filled only after that
    // call and must be filled before Open.
    adsMaster->ParamByName(QStringLiteral("id"))->SetValue(PageKey(page));
    attempt([this] { adsMaster->Open(); });
}

void TfrmCommentManager::done(int result)
{
    // The base class finishes first, while OwnerId still gives the page's key; afterwards it gives
    // 0 until the next show.
    TfrmEditCarComments::done(result);
    ClearKeys();
    m_page = -1;
}
