// The selection dialogs: the select-one list, and the report scope dialog with its defaults,
// its vendor choices and what Cancel leaves.
#include "frame/datamodule/astaclientdataset.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/dialogs/selectdialogs.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace tst_selectdialogs {

namespace {

// The columns of the answers that fill a selection list: the id handed back and the name shown.
// Rows given with it must hold their two values in this order.
QList<ColumnDesc> idName()
{
    return {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 80}};
}

// Clicks the real button, so that whatever is connected to it runs as it would for a user. It is
// found by its object name, which both dialogs must keep; findChild() gives null for a name that
// is not there.
void pressOk(QWidget *dialog)
{
    dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
}

} // namespace

// Tests the two selection functions against a data module that answers queries from prepared rows.
// Both functions block on a modal dialog, so each test first sets a ModalWatcher callback that
// makes the choices and closes the dialog, then calls the function and compares what it returned
// and wrote into its arguments. The choices made in the callbacks count on the order of the rows
// prepared in init().
class TestSelectDialogs : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test, so the list of opened queries in its connection holds only those of
    // the running test.
    std::unique_ptr<OfflineDm> dm;

private Q_SLOTS:
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        dm->DataAccessEnabled = true;
        // The session is copied, changed and set again as a whole. Domain 4 turns up later in the
        // query for the offices of all vendors.
        TSession session = dm->Session;
        session.VendorDomainId = 4;
        dm->SetSession(session);
        // Ties a piece of SQL to the rows it returns. The piece must occur in the query as the
        // dialog writes it, so changing the SQL there means changing it here too. Regions and
        // offices are told apart by "type = 2" and "type = 1".
        dm->connection.answer(QStringLiteral("from vw_pl_company_vendor"), idName(),
                              {{qint64(31), QStringLiteral("Acme Insurance - 1 Main St")},
                               {qint64(32), QStringLiteral("O'Hare Mutual - 2 Elm")}});
        dm->connection.answer(QStringLiteral("type = 2"), idName(), {{qint64(501), QStringLiteral("North Region")}});
        dm->connection.answer(QStringLiteral("type = 1"), idName(), {{qint64(601), QStringLiteral("Chicago Office")}});
        dm->connection.answer(QStringLiteral("from pl_sale_line"), idName(), {{qint64(7), QStringLiteral("Line A")}});
        dm->connection.answer(QStringLiteral("from pl_company_type"), idName(), {{qint64(3), QStringLiteral("Insurer")}});
        dm->connection.answer(QStringLiteral("from pl_location"), idName(), {{qint64(12), QStringLiteral("East - (Network)")}});
        // Auctions bring a date as a third column. Choosing the auction sets the report's dates
        // from it.
        dm->connection.answer(QStringLiteral("from pl_auction"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0},
                               {QStringLiteral("name"), ColumnType::String, 80},
                               {QStringLiteral("the_date"), ColumnType::DateTime, 0}},
                              {{qint64(90), QStringLiteral("03/05/2026: A1"), QDateTime(QDate(2026, 3, 5), QTime(9, 0))}});
    }

    void selectIdReturnsTheChoice()
    {
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) {
            auto *select = qobject_cast<TfrmIDSelect *>(dialog);
            QCOMPARE(select->cmbID->currentIndex(), -1); // opens empty
            // Position 1 is the second prepared row, so the id is 32 and the text that row's name.
            // A mix-up of position and id would show.
            select->cmbID->setCurrentIndex(1);
            pressOk(dialog);
        };
        QString text;
        QCOMPARE(SelectIDFromQuery(dm.get(), QStringLiteral("Vendor"), QStringLiteral("select id, name from vw_pl_company_vendor"), text), 32);
        QCOMPARE(text, QStringLiteral("O'Hare Mutual - 2 Elm"));
        // On Cancel the result is 0 and the text is emptied. It still holds the name from the
        // first call, so the comparison shows that it was cleared.
        watcher.onDialog = [](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); };
        QCOMPARE(SelectIDFromQuery(dm.get(), QStringLiteral("Vendor"), QStringLiteral("select id, name from vw_pl_company_vendor"), text), 0);
        QCOMPARE(text, QString());
    }

    // With no rows to choose from, the user gets a message and no dialog. The result is 0 as after
    // Cancel, and the old text is cleared. The message is collected in watcher.texts and does not
    // reach onDialog.
    void selectIdWithoutRowsShowsNoDialog()
    {
        ModalWatcher watcher;
        bool shown = false;
        watcher.onDialog = [&shown](QWidget *) { shown = true; };
        dm->connection.answer(QStringLiteral("from nothing"), idName(), {});
        QString text = QStringLiteral("old");
        QCOMPARE(SelectIDFromQuery(dm.get(), QStringLiteral("Pick"), QStringLiteral("select id, name from nothing"), text), 0);
        QVERIFY(!shown);
        QCOMPARE(text, QString());
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("There Are Not Any Records To Select From!!!")});
    }

    void scopeDialogReturnsItsDefaults()
    {
        ModalWatcher watcher;
        QStringList visiblePanels;
        watcher.onDialog = [&visiblePanels](QWidget *dialog) {
            for (const char *name : {"pnlData", "pnlStartDate", "pnlEndDate", "pnlSaleLine", "pnlAuction", "pnlYard",
                                     "pnlCompanyType", "pnlItems", "pnlParties", "pnlSort", "chkTotalsOnly", "pnlExport"})
                if (dialog->findChild<QWidget *>(QLatin1String(name))->isVisible())
                    visiblePanels << QLatin1String(name);
            pressOk(dialog);
        };
        // The values going in mostly decide which parts of the dialog are shown: a 1 or a text
        // asks for the panel, and the 1 is not taken as an id. On return the same fields hold the
        // choices, so VendorId goes in as 1 and comes back as 0 for all vendors.
        TVendorDateSelection selection;
        selection.VendorId = 1;
        selection.StartDate = QStringLiteral("03/01/2026");
        selection.EndDate = QStringLiteral("not a date");
        selection.SaleLineId = 1;
        selection.ItemCodes = QStringLiteral("x");
        selection.CompanyTypeId = 1;
        selection.YardId = 1;
        selection.AuctionId = 1;
        selection.OutputKind = 1;
        selection.TotalsOnly = true;
        // Each entry is a caption and a value with a tab between them. With nothing picked, the
        // first entry counts, and only its value "ctrl_num" is returned.
        selection.SortEntries = {QStringLiteral("Stock\tctrl_num"), QStringLiteral("Name\tname")};
        selection.PartyCodes = QStringLiteral("x");
        // The function returns 1 for OK and 2 for Cancel.
        QCOMPARE(SelectVendorAndDateRange(dm.get(), selection), 1);
        QCOMPARE(visiblePanels.size(), 12);
        QCOMPARE(selection.VendorId, 0);
        QCOMPARE(selection.VendorText, QStringLiteral("All Vendor Companies"));
        QCOMPARE(selection.OfficeQuery, QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from "
                                                       "pl_company where domain_id=4 and is_vendor=1) "));
        // The input is read with the month first, so 03/01/2026 is the first of March, and it is
        // returned with the month as letters.
        QCOMPARE(selection.StartDate, QStringLiteral("01-MAR-2026"));
        QCOMPARE(selection.EndDate, FilterDateText(QDate::currentDate())); // not a date: today
        QCOMPARE(selection.SaleLineId, 0);
        QCOMPARE(selection.SaleLineText, QStringLiteral("@ALL Sale Lines"));
        QCOMPARE(selection.ItemCodes, QStringLiteral("0"));
        QCOMPARE(selection.ItemText, QStringLiteral("Vehicle Items"));
        QCOMPARE(selection.CompanyTypeId, 0);
        QCOMPARE(selection.CompanyTypeText, QStringLiteral("@All Company Types"));
        QCOMPARE(selection.YardId, 0);
        QCOMPARE(selection.YardText, QStringLiteral("@ALL  Yards"));
        QCOMPARE(selection.AuctionId, 0);
        QCOMPARE(selection.AuctionText, QStringLiteral("@ALL Auctions"));
        QCOMPARE(selection.OutputKind, 0);
        QCOMPARE(selection.TotalsOnly, false);
        QCOMPARE(selection.SortValue, QStringLiteral("ctrl_num"));
        QCOMPARE(selection.PartyCodes, QStringLiteral("0,1"));
        QCOMPARE(selection.PartyText, QStringLiteral("All Parties"));
    }

    // "All Vendors" and "One Vendor" only (a tow call report): the region and office rows are
    // hidden with their captions, not left as captions without a box.
    void twoVendorChoicesHideTheRegionAndOfficeRows_data()
    {
        QTest::addColumn<int>("vendorId");
        QTest::addColumn<bool>("shown");
        // A VendorId of -1 asks for the two choices and 5 for the four, which include region and
        // office.
        QTest::newRow("two choices") << -1 << false;
        QTest::newRow("four choices") << 5 << true;
    }

    void twoVendorChoicesHideTheRegionAndOfficeRows()
    {
        QFETCH(int, vendorId);
        QFETCH(bool, shown);
        ModalWatcher watcher;
        QStringList captions;
        // Starts as the opposite of what is expected, so the test fails if the callback never gets
        // to set it.
        bool boxes = !shown;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *scope = qobject_cast<TfrmVendorDateSelect *>(dialog);
            // isVisibleTo() asks whether the label would be seen when the dialog is, so a label
            // inside a hidden row is left out as well.
            for (const QLabel *label : scope->pnlData->findChildren<QLabel *>())
                if (label->isVisibleTo(scope))
                    captions << label->text();
            boxes = scope->cmbRegionID->isVisibleTo(scope) && scope->cmbOfficeID->isVisibleTo(scope);
            pressOk(dialog);
        };
        TVendorDateSelection selection;
        selection.VendorId = vendorId;
        QCOMPARE(SelectVendorAndDateRange(dm.get(), selection), 1);
        QVERIFY(captions.contains(QStringLiteral("Vendor")));
        QCOMPARE(captions.contains(QStringLiteral("Region")), shown);
        QCOMPARE(captions.contains(QStringLiteral("Office")), shown);
        QCOMPARE(boxes, shown);
    }

    void oneRegionGivesTheVendorAndTheRegionsOffices()
    {
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) {
            auto *scope = qobject_cast<TfrmVendorDateSelect *>(dialog);
            // The order counts: first the kind of choice, then the vendor, then the region,
            // because the regions are looked up for the chosen vendor. Position 0 gives vendor 31
            // and region 501.
            scope->SetVendorChoice(TfrmVendorDateSelect::vcOneRegion);
            scope->cmbID->setCurrentIndex(0);
            scope->cmbRegionID->setCurrentIndex(0);
            QVERIFY(!scope->cmbOfficeID->isEnabled());
            QVERIFY(!scope->cmbCompanyType->isEnabled());
            pressOk(dialog);
        };
        TVendorDateSelection selection;
        selection.VendorId = 5;
        QCOMPARE(SelectVendorAndDateRange(dm.get(), selection), 1);
        // VendorId stays that of the company although a region was chosen. The region shows in the
        // text, after "R: ", and in the query, which takes the offices below region 501.
        QCOMPARE(selection.VendorId, 31);
        QCOMPARE(selection.VendorText, QStringLiteral("R: North Region"));
        QCOMPARE(selection.OfficeQuery, QStringLiteral("select id from pl_orgbox where type=1 and id in (select child_orgbox_id "
                                                       "from pl_orgbox_relationship where parent_orgbox_id=501) "));
        QCOMPARE(dm->connection.opened.last().params.value("company_id").toInt(), 31);
        // Vendors, their regions and offices come from the vendor views (companies that are vendors).
        QStringList lists;
        for (const auto &call : std::as_const(dm->connection.opened))
            lists << call.sql.simplified();
        QVERIFY(lists.filter(QStringLiteral("from vw_pl_company_vendor where vw_pl_company_vendor.domain_id=:domain_id")).size() == 1);
        // One of the two queries is for the regions and one for the offices.
        QCOMPARE(lists.filter(QStringLiteral("from vw_pl_vendor_orgbox where vendor_id = :company_id")).size(), 2);
    }

    void choicesAndCancel_data()
    {
        QTest::addColumn<int>("outputIn");
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("outputOut");
        // The position in the list is not always the kind returned. With three kinds, position 1
        // stands for kind 2; with all four, position 3 is kind 3. After Cancel it is 0, whatever
        // was picked.
        QTest::newRow("three kinds, CSV") << -1 << 1 << true << 2;
        QTest::newRow("four kinds, TAB") << 1 << 3 << true << 3;
        QTest::newRow("cancel") << 1 << 3 << false << 0;
    }

    void choicesAndCancel()
    {
        QFETCH(int, outputIn);
        QFETCH(int, pick);
        QFETCH(bool, ok);
        QFETCH(int, outputOut);
        ModalWatcher watcher;
        watcher.onDialog = [pick, ok](QWidget *dialog) {
            auto *scope = qobject_cast<TfrmVendorDateSelect *>(dialog);
            scope->txtExportType->setCurrentIndex(pick);
            // Position 0 is the entry for all auctions, so position 1 is the prepared one with id
            // 90.
            scope->cmbAuction->setCurrentIndex(1);
            QVERIFY(!scope->dtpStartDate->isEnabled()); // an auction sets the dates
            if (ok)
                pressOk(dialog);
            else
                scope->reject();
        };
        TVendorDateSelection selection;
        selection.OutputKind = outputIn;
        selection.AuctionId = 1;
        // This date must not come back: after OK the start is the auction's day, 05-MAR-2026, and
        // after Cancel it is empty.
        selection.StartDate = QStringLiteral("01/01/2026");
        selection.YardId = 0;
        QCOMPARE(SelectVendorAndDateRange(dm.get(), selection), ok ? 1 : 2);
        QCOMPARE(selection.OutputKind, outputOut);
        QCOMPARE(selection.YardId, -1); // not shown (or cancelled)
        QCOMPARE(selection.AuctionId, ok ? 90 : 0);
        QCOMPARE(selection.StartDate, ok ? QStringLiteral("05-MAR-2026") : QString());
        // No vendor choice was asked for in the selection, so its text is empty after OK as well
        // as after Cancel.
        QCOMPARE(selection.VendorText, QString());
    }
};

} // namespace tst_selectdialogs

QTEST_MAIN(tst_selectdialogs::TestSelectDialogs)
#include "tst_selectdialogs.moc"
