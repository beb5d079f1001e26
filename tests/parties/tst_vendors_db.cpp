// The Vendors tab, the vendor company editor and the entity editors against the schema and the
// demo data: new companies with their number, first location and one default bank, the
// structure's default offices and reports-to shortcuts, the type guard and the allowed yards
// of offices, combines that leave nothing pointing at the removed row, and company numbers
// asked for at the same moment.
#include "frame/connection/modalresult.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbnavigator.h"
#include "frame/datamodule/astaclientdataset.h"
#include "accountingrecorder.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "shownmenu.h"
#include "scriptedkinds.h"
#include "parties/diagram.h"
#include "parties/orgboxhistory.h"
#include "parties/editorgbox.h"
#include "parties/organizationeditor.h"
#include "parties/vendoreditor.h"
#include "parties/vendororgbox.h"
#include "parties/buyersignin.h"
#include "parties/dealerstab.h"
#include "parties/vendorstab.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <thread>

namespace tst_vendors_db {

namespace {

// Runs the editor modally; body acts inside it and ends it.
template<class Editor>
int runInside(Editor &editor, const QVariant &key, bool insert, const std::function<void()> &body, ModalWatcher &watcher)
{
    // Each call puts its own handler into the watcher, so one ModalWatcher can serve several runs
    // one after another. The body is captured by value, but the editor by reference, so the editor
    // has to outlive the run.
    watcher.onDialog = [&editor, body](QWidget *dialog) {
        // Another dialog that comes up during the run, such as a message box raised by a refused
        // OK, must not start the body a second time. The editor itself does start it again if it
        // is shown anew, so a body that can meet this needs its own guard.
        if (dialog != &editor)
            return;
        // The zero timer puts the body off until the event loop of the modal editor turns, when
        // the editor is up and takes clicks. With the editor as context, the call is dropped if
        // the editor is destroyed first.
        QTimer::singleShot(0, &editor, body);
    };
    // Control returns here after the body has closed the editor through OK or Cancel. A QVERIFY
    // inside a body leaves just the lambda, so results collected in outer variables and compared
    // after this call are the checks that end the test function itself.
    return editor.Execute(key, insert);
}

} // namespace

// The tests share one database and Qt Test runs the slots in the order of their declaration, so
// rows written by one are there for the next. Tests that set pool or company columns for their own
// use partly put them back, and the drag test that removes a demo representative stands after the
// tests that look that representative up. Keep this in mind when adding or moving a slot.
class TestVendorsDb : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and kept until the test object goes; the data modules, the raw
    // queries and the worker threads' cloned connections all start from its connection.
    std::unique_ptr<TestDb> m_db;
    // Read from the DEMO pool's row, not fixed here, so it follows whatever ids the demo data was
    // loaded with.
    int m_vendorDomain = 0;
    int m_pool = 0;
    // Id of the company with code CSI, on which the structure, office and account tests work. Its
    // entities are found through entity().
    qint64 m_insurer = 0;

    // Gives the first value of the query as a number. NULL and a missing row both become 0, so ids
    // are checked with > 0 and columns where NULL matters are read through m_db->value() instead.
    // An INSERT with RETURNING id yields the id of the new row.
    qint64 value(const QString &sql) { return m_db->value(sql).toLongLong(); }
    // Looks a structure entity up by its exact name among the insurer's rows; an entity of the
    // same name in another company is not found. An unknown name gives 0, which then makes the
    // Locate that uses it fail.
    qint64 entity(const QString &name)
    {
        return value(QStringLiteral("SELECT id FROM quendrix.pl_orgbox WHERE company_id = %1 AND name = '%2'").arg(m_insurer).arg(name));
    }

    // Builds a fresh data module on the shared connection for one test, logged in to the demo
    // pool. The caller owns it and has to keep it alive as long as the windows that were given its
    // pointer.
    std::unique_ptr<Dm> dataModule()
    {
        auto dm = std::make_unique<Dm>(m_db->connection());
        dm->DataAccessEnabled = true;
        // This is a copy: the changes below reach the data module through SetSession and not
        // before.
        TSession session = dm->Session;
        session.PoolId = m_pool;
        session.VendorDomainId = m_vendorDomain;
        // The offset keeps the buyer domain apart from the vendor domain: vendor domain 7 would
        // give buyer domain 1007.
        session.BuyerDomainId = m_vendorDomain + 1000;
        dm->SetSession(session);
        return dm;
    }

    // Every row of the schema that still names the id: the foreign keys to the table and the
    // columns that name it without one.
    QStringList references(const QString &table, qint64 id, const QStringList &loose)
    {
        QStringList found;
        // The search starts with the columns the caller names as "table.column", because the
        // catalog query below cannot know columns that carry an id without a foreign key.
        QStringList columns = loose;
        QSqlQuery fks(m_db->connection());
        // Asks PostgreSQL's catalog for the foreign keys (contype 'f') whose target is the table,
        // and returns the referring side as "table.column". It takes the first column of the key,
        // which is the whole key for a reference to a single id. A foreign key added to the schema
        // later is thus covered without a change here.
        fks.exec(QStringLiteral("SELECT c.conrelid::regclass::text || '.' || a.attname FROM pg_constraint c "
                                "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                                "WHERE c.contype = 'f' AND c.confrelid = 'quendrix.%1'::regclass").arg(table));
        while (fks.next())
            columns << fks.value(0).toString();
        for (const QString &column : std::as_const(columns)) {
            // Splits at the last dot: "pl_pool.dpv_filing_id" becomes the table "pl_pool" and the
            // column "dpv_filing_id".
            const QString tbl = column.section(QLatin1Char('.'), 0, -2);
            const QString col = column.section(QLatin1Char('.'), -1);
            // A column counts as soon as one row still holds the id; the caller then sees the
            // column's name in the failed comparison and not just a number.
            if (value(QStringLiteral("SELECT count(*) FROM quendrix.%1 WHERE %2 = %3").arg(tbl, col).arg(id)) > 0)
                found << column;
        }
        return found;
    }

private Q_SLOTS:
    // Runs once before the other slots. If a check fails here, Qt Test skips the rest, so the
    // tests can take the pool, the domain and the insurer as given.
    void initTestCase()
    {
        // Sends the standard paths to Qt's test locations, so settings written by the windows stay
        // out of the user's own folders. It has to come before the first window or path lookup.
        QStandardPaths::setTestModeEnabled(true);
        // The database starts from the demo template, whose pool, companies and entities the tests
        // below refer to by code and name.
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_pool = int(value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")));
        m_vendorDomain = int(value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE code = 'DEMO'")));
        m_insurer = value(QStringLiteral("SELECT id FROM quendrix.pl_company WHERE code = 'CSI'"));
        // value() gives 0 for a missing company, so this stops the run at the cause instead of
        // letting later lookups fail one by one.
        QVERIFY(m_insurer > 0);
    }

    // The chart of the insurer: a line per active entity with the entities it reports to, laid
    // out and saved as a picture in both formats.
    void organisationChartOfTheInsurer()
    {
        auto dm = dataModule();
        // The lines come straight from the database by company id, without a list window or a data
        // module in between but its connection.
        const QStringList lines = TfrmInsCompanies::DiagramLines(&dm->connection, m_insurer);
        // The expected count is taken from the same table, so the test does not depend on how many
        // entities the demo holds. An inactive entity that got into the chart, or an active one
        // left out, makes the two differ.
        QCOMPARE(lines.size(), int(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox WHERE company_id = %1 AND active = 1")
                                             .arg(m_insurer))));
        TfrmDiagram window;
        window.Diagram->BuildFromLines(QStringLiteral("Coastal Shield Insurance"), lines);
        const TDiagramLayout &chart = window.Diagram->Layout();
        // FindNode turns an entity id into an index into Nodes. A negative index means the entity
        // is not in the chart, so it is checked before it is passed to at().
        const int rita = chart.FindNode(int(entity(QStringLiteral("Rita Chen"))));
        QVERIFY(rita >= 0);
        // The node text holds the kind, an empty middle part and the name, separated by bars.
        QCOMPARE(chart.Nodes.at(rita).Text, QStringLiteral("Representative||Rita Chen"));
        // The representative reports to two offices and stands in the chart once, with both as
        // parents.
        QCOMPARE(chart.Nodes.at(rita).Parents.size(), 2);
        // The regional manager heads the chart; the representatives stand below their offices.
        QCOMPARE(chart.Nodes.at(chart.FindNode(int(entity(QStringLiteral("Dana Whitfield"))))).Level, 1);
        // Levels grow downwards from 1, so the representative has to have a greater level than an
        // office it reports to. The exact level is left open.
        QVERIFY(chart.Nodes.at(rita).Level > chart.Nodes.at(chart.FindNode(int(entity(QStringLiteral("Coastal Shield - Orlando Claims"))))).Level);
        // The folder and the two pictures in it are removed when the test ends.
        QTemporaryDir folder;
        // The format must follow the filter picked in the save dialog, so each pass gives a file
        // name, the filter text the user would choose and the format expected in the file.
        for (const auto &[name, filter, format] : {std::tuple{"chart.jpg", "JPEG files (*.jpg)", "jpeg"},
                                                   std::tuple{"chart.bmp", "Bitmap files (*.bmp)", "bmp"}}) {
            const QString file = folder.filePath(QLatin1String(name));
            ScriptedInteraction user;
            // The scripted answer takes the place of the save dialog and returns the file path.
            // The object is new in each pass, so its record of questions holds one entry at the
            // comparison below.
            user.answer(QStringLiteral("Save"), file);
            user.chosenFilter = QLatin1String(filter);
            window.btnSave->click();
            QCOMPARE(user.asked, QStringList{QStringLiteral("save file [Save]")});
            // QImageReader reports a format when it can read the file, and an empty one otherwise.
            // The check therefore also covers that the file was written and holds a picture.
            QCOMPARE(QImageReader(file).format(), QByteArray(format));
        }
    }

    void vendorsTabListsAndFindsTheDomainsVendors()
    {
        auto dm = dataModule();
        TfrmInsCompanies list;
        // The list gets its data module before FormActivate, which brings the rows in; after it
        // the dataset is expected to be open.
        list.SetDataModule(dm.get());
        list.FormActivate();
        QVERIFY(list.adsMaster->Active());
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), m_insurer));
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("vendor_check_grouping_name"))->AsString(),
                 QStringLiteral("All Proceeds Vehicles For One Payee - One Check/EFT"));
        // Kept so that clearing the filter can be compared with the full list, whatever number of
        // vendors the demo has.
        const int all = list.adsMaster->RecordCount();
        // The first filter looks for a word of the insurer's name typed in lower case, the second
        // for its code. Either must leave exactly one vendor.
        list.ApplyMenuFilter(1202, QStringLiteral("shield"));
        QCOMPARE(list.FilteredCount, 1);
        list.ApplyMenuFilter(1203, QStringLiteral("CSI"));
        QCOMPARE(list.FilteredCount, 1);
        // Empty arguments take the filter off again; a filter that stayed in force would leave the
        // record count at 1.
        list.SetFieldFilter(QString(), QString(), QString(), 0);
        QCOMPARE(list.adsMaster->RecordCount(), all);
        // The group combines follow the pool's group vendors (the demo sets dealers and individuals).
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        // qryPool takes the login domain as a parameter, so the parameter is set before the query
        // is opened.
        dm->qryPool->Open();
        QVERIFY(list.PoolGroupVendor(QStringLiteral("DEALERS")) > 0);
        // 0 stands for "no vendor set for this group", and the action that combines into that
        // group has to be disabled then, as checked below.
        QCOMPARE(list.PoolGroupVendor(QStringLiteral("NONAUTO")), qint64(0));
        list.gridMain->clearSelection();
        // RecNo counts from 1 and the grid's rows from 0, so record 3 is row 2. The selection is
        // cleared first to leave exactly the located vendor selected.
        list.gridMain->selectRow(list.adsMaster->RecNo() - 1);
        // The enabled states depend on the selection and are recomputed by this call, so they are
        // read after it.
        list.UpdateActions();
        QVERIFY(list.actCombineDlr->isEnabled());
        QVERIFY(!list.actCombineNonAuto->isEnabled());
        // The group vendor itself cannot be combined into its group.
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), list.PoolGroupVendor(QStringLiteral("DEALERS"))));
        ScriptedInteraction user;
        // The script says Yes to the question the combine asks, so the refusal compared below
        // comes from the check of the two vendors and not from a No.
        user.answer(QString(), true);
        // The current record is the group vendor itself, so source and target are the same
        // company.
        list.CombineIntoGroup(QStringLiteral("DEALERS"));
        QCOMPARE(user.boxes(), QStringList{QStringLiteral("You cannot combine vendor with itself.")});
        // A group vendor is set after two questions (the server then judges the session's right).
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), m_insurer));
        list.gridMain->clearSelection();
        list.gridMain->selectRow(list.adsMaster->RecNo() - 1);
        // Forgets the messages of the refused combine, so that the next comparison sees just what
        // SetPoolVendor shows.
        user.clear();
        list.SetPoolVendor(QStringLiteral("NONAUTO"));
        // The questions are filtered out of what was shown, because the server's verdict on the
        // session's right may add a message of another kind. The texts are compared letter for
        // letter and in order.
        QCOMPARE(ShownOf(user, {QStringLiteral("ask")}),
                 (QStringList{QStringLiteral("Do you really want to set this Vendor as Non-Auto Individual Group?"),
                              QStringLiteral("Are you sure you want to set this Vendor as Non-Auot Individual Group?")}));
    }

    // The Dealers tab lists the domain's companies that buy as well; its buyer payment opens
    // for the dealer's latest bidder, never for the public-buyers company or a dealer without
    // bidders.
    void dealersOpenTheLatestBiddersPayments()
    {
        // Inserts a vendor company and returns its id. The code fills two places, so "D1" also
        // gives the name "Dealer D1". The type is passed as text so that "NULL" ends up as an SQL
        // NULL and "12" as a number.
        const auto company = [this](const char *code, const char *type, int buyer) {
            return value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor, is_buyer, company_type_id) "
                                        "VALUES (%1, '%2', 'Dealer %2', 1, %3, %4) RETURNING id")
                             .arg(m_vendorDomain)
                             .arg(QLatin1String(code))
                             .arg(buyer)
                             .arg(QLatin1String(type)));
        };
        // The four companies differ in one respect each: no bidders, two bidders, company type 12,
        // and not a buyer at all.
        const qint64 lonely = company("D1", "NULL", 1);
        const qint64 busy = company("D2", "NULL", 1);
        const qint64 walkIns = company("D3", "12", 1);
        const qint64 sellerOnly = company("D4", "NULL", 0);
        qint64 latest = 0;
        // Both passes write to the same variable, so it ends with the id of the bidder inserted
        // second, which is the one the payment must open for.
        for (const char *name : {"Early Ed", "Late Lou"})
            latest = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, '%2') RETURNING id")
                               .arg(busy)
                               .arg(QLatin1String(name)));
        // This company gets a bidder too. Without one, the refusal could come from the missing
        // bidder and would say nothing about the company type.
        value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 6, 'Walk In') RETURNING id").arg(walkIns));
        auto dm = dataModule();
        TfrmDealers list;
        list.SetDataModule(dm.get());
        ScriptedInteraction user;
        // Records the requests for accounting windows instead of opening them, and has to exist
        // before the action is triggered.
        AccountingRecorder seams;
        list.FormActivate();
        // Two of the vendors' column titles speak of dealers.
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("NAME"))->DisplayLabel, QStringLiteral("Dealer Name"));
        QCOMPARE(list.adsMaster->FieldByName(QStringLiteral("ADV_VENDOR_PAY_TYPE_NAME"))->DisplayLabel,
                 QStringLiteral("Seller Payment Type"));
        // The company is a vendor in the right domain but not a buyer, so the Dealers tab must
        // leave it out although the Vendors tab would list it.
        QVERIFY(!list.adsMaster->Locate(QStringLiteral("id"), sellerOnly));
        // "Buyer Payment..." as the user chooses it for each dealer.
        auto *buyerPayment = list.findChild<QAction *>(QStringLiteral("actBuyerPayment"));
        QVERIFY(buyerPayment);
        // The two refused dealers come first and the accepted one last. The errors below are
        // expected in this order, and the single desk request belongs to the third pass.
        for (const qint64 id : {lonely, walkIns, busy}) {
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), id));
            buyerPayment->trigger();
        }
        // Exactly one request in three tries, and for the newer bidder: with bidders 41 and 42 the
        // record reads "buyer desk 42".
        QCOMPARE(seams.asked, QStringList{QStringLiteral("buyer desk %1").arg(latest)});
        QCOMPARE(ShownOf(user, {QStringLiteral("error")}),
                 (QStringList{QStringLiteral("This Company/Dealer Has No Bidders!"),
                              QStringLiteral("It is a PUBLIC BUYERS Company! You cannot use Buyer Payment Screen here.")}));
    }

    // The Vendors and Dealers tabs open under "All", active and inactive companies together; the
    // tab's own sub-filters follow it, and "All" can be chosen again.
    void subFiltersOpenOnAll_data()
    {
        // One flag is enough to choose the window; the test below runs once with the Vendors tab
        // and once with the Dealers tab.
        QTest::addColumn<bool>("dealers");
        QTest::newRow("Vendors") << false;
        QTest::newRow("Dealers") << true;
    }
    void subFiltersOpenOnAll()
    {
        QFETCH(bool, dealers);
        // The flag becomes part of code and name, giving DZ0 in the first run and DZ1 in the
        // second, because the row of the first run is still in the shared database. The company is
        // both vendor and buyer, so either tab could list it, and it is inactive.
        const qint64 dormant = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor, is_buyer, active) "
                                                    "VALUES (%1, 'DZ%2', 'Dormant Seller %2', 1, 1, 0) RETURNING id")
                                         .arg(m_vendorDomain)
                                         .arg(int(dealers)));
        auto dm = dataModule();
        // TfrmDealers derives from TfrmInsCompanies, so both tabs are driven through the same
        // pointer and the same members.
        std::unique_ptr<TfrmInsCompanies> list = dealers ? std::make_unique<TfrmDealers>() : std::make_unique<TfrmInsCompanies>();
        list->SetDataModule(dm.get());
        list->FormActivate();
        QCOMPARE(list->btnSubFilter->text(), QStringLiteral("All"));
        QStringList items;
        for (const QAction *item : list->popSubFilter->actions())
            items << item->text();
        // The comparison stops after four entries because the rest of the menu differs from tab to
        // tab.
        QCOMPARE(items.mid(0, 4), (QStringList{QStringLiteral("All"), QStringLiteral("Active Vendors"),
                                               QStringLiteral("InActive Vendors"), QStringLiteral("Vendors Without VFP")}));
        QVERIFY(list->adsMaster->Locate(QStringLiteral("id"), dormant));
        // Chooses a sub-filter by its position in the menu. The positions rest on the order just
        // compared: 0 is "All" and 1 is "Active Vendors".
        const auto choose = [&list](int index) { list->popSubFilter->actions().at(index)->trigger(); };
        // The inactive company has to vanish here. Otherwise finding it again under "All" would
        // not show that the sub-filter has any effect.
        choose(1);
        QVERIFY(!list->adsMaster->Locate(QStringLiteral("id"), dormant));
        choose(0);
        QCOMPARE(list->btnSubFilter->text(), QStringLiteral("All"));
        QVERIFY(list->adsMaster->Locate(QStringLiteral("id"), dormant));
    }

    // The Vendors and Dealers toolbars carry the scan drop-down and the short-captioned buttons;
    // the grid's popup holds editing, combining, the group settings and the A/R windows.
    void listToolbarsAndPopups_data()
    {
        // Menus are written as one line of text: entries are parted by "|", a lone "-" is a
        // separator, and the entries of a submenu stand in square brackets after its caption. A
        // failed comparison then shows the whole layout at once.
        QTest::addColumn<bool>("dealers");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("menu");
        // The Action menu: the vendor's money and plan windows, the list's entries, the combines.
        const QString vendorMenu = QStringLiteral("Vendor A/R Charges...|Vendor A/R Payments...|Vendor Payment...|"
                                                  "Add Vendor A/R Payment...|Vendor Fee Plans (VFP)...|%1|"
                                                  "Vendor Tow Fee Plans (TFP)...|Document Manager...|Comment Manager...|");
        const QString listMenu = QStringLiteral("-|Edit...|Add...|-|Refresh|Clear Grid Layout...|Select All|Unselect All|-|"
                                                "Combine|-|Reports|-|Download Documents");
        // The part of the grid popup that both tabs have in common, up to the point where the
        // model entry and the A/R submenus begin.
        const QString shared = QStringLiteral("Edit...|Combine...|Combine Again...|Combine @Dealers...|Combine @Individuals...|"
                                              "Combine @Non-Auto Individuals...|Add...|Delete...|Set @Dealers...|Set @Individuals...|"
                                              "Set @Non-Auto Individuals...|");
        const QString vendorAR =
            QStringLiteral("[Vendor A/R Charges...|Vendor A/R Payments...|Vendor Payment...|Add Vendor A/R Payment...]");
        // The Vendors tab has the diagram button and one A/R submenu.
        QTest::newRow("Vendors") << false
                                 << QStringList{QStringLiteral("Scan"), QStringLiteral("Diagram"), QStringLiteral("$$"), QStringLiteral("VFP"),
                                                QStringLiteral("TFP")}
                                 << shared + QStringLiteral("Set VFP Vendor Model...|A/R") + vendorAR
                                 << vendorMenu.arg(QStringLiteral("Set VFP Vendor Model...")) + listMenu;
        // The Dealers tab has no diagram button, but adds the buyer fee plan and buyer payment
        // buttons and a second A/R submenu for the buyer side.
        QTest::newRow("Dealers") << true
                                 << QStringList{QStringLiteral("Scan"), QStringLiteral("$$"), QStringLiteral("VFP"), QStringLiteral("TFP"),
                                                QStringLiteral("BFP"), QStringLiteral("$")}
                                 << shared + QStringLiteral("Set VFP Model Company...|Vendor A/R") + vendorAR
                                        + QStringLiteral("|Buyer A/R[Buyer A/R Charges...|Buyer A/R Payments...|-|Buyer Payment...|"
                                                         "Add Buyer A/R Payment...]")
                                 << vendorMenu.arg(QStringLiteral("Set VFP Model Company..."))
                                        + QStringLiteral("-|Buyer A/R Charges...|Buyer A/R Payments...|Buyer Payment...|"
                                                         "Add Buyer A/R Payment...|-|Buyer Fee Plans (BFP)...|")
                                        + listMenu;
    }

    void listToolbarsAndPopups()
    {
        QFETCH(bool, dealers);
        QFETCH(QStringList, buttons);
        QFETCH(QString, popup);
        QFETCH(QString, menu);
        // No data module is set and the window is not activated: toolbars and menus have to be
        // complete from the constructor on.
        std::unique_ptr<TfrmInsCompanies> list = dealers ? std::make_unique<TfrmDealers>() : std::make_unique<TfrmInsCompanies>();
        // The window is not shown, so isVisible() would be false for its buttons in any case.
        // isHidden() tells whether a button itself was hidden. A button that does not exist in a
        // tab is passed over in the same way as a hidden one.
        QStringList shown;
        for (const char *name : {"btnScan", "btnDiagram", "btnVendorPayment", "btnVFP", "btnTFP", "btnBFP", "btnBuyerPayment"})
            if (auto *button = list->findChild<QToolButton *>(QLatin1String(name)); button && !button->isHidden())
                shown << button->text();
        // The captions are collected in the order of the names above, so this compares which
        // buttons are there and their texts, not their places on the toolbar.
        QCOMPARE(shown, buttons);
        // The scan drop-down: the five company documents and the document manager.
        QCOMPARE(list->popScan->actions().size(), 7);
        // Writes a menu as text and calls itself for submenus, which is why it is a std::function
        // that captures itself by reference: "A/R" with two entries becomes "A/R[first|second]".
        const std::function<QString(const QMenu *)> layout = [&layout](const QMenu *menu) {
            QStringList items;
            for (const QAction *item : menu->actions())
                items << (item->isSeparator() ? QStringLiteral("-")
                          : item->menu()    ? item->text() + QLatin1Char('[') + layout(item->menu()) + QLatin1Char(']')
                                            : item->text());
            return items.join(QLatin1Char('|'));
        };
        // The popup is read with the local helper because it needs submenus written out in
        // brackets.
        QCOMPARE(layout(list->popGrid), popup);
        QCOMPARE(ShownMenu(list->MainMenu1).join(QLatin1Char('|')), menu);
        // The accounting data windows are Reports, Special items.
        QStringList special;
        // Goes down from the main menu to Reports and from there to Special, and gathers the
        // captions without separators. If either level were missing or renamed, the list would
        // stay empty and the vendor check at the end would fail.
        for (const QAction *item : list->MainMenu1->actions())
            if (item->menu() && item->text() == QLatin1String("Reports"))
                for (const QAction *inner : item->menu()->actions())
                    if (inner->menu() && inner->text() == QLatin1String("Special"))
                        for (const QAction *entry : inner->menu()->actions())
                            if (!entry->isSeparator())
                                special << entry->text();
        // The comparison with the flag checks both ways: the buyer entry has to be in the Dealers
        // tab and has to be absent from the Vendors tab.
        QCOMPARE(special.contains(QStringLiteral("Buyer Accounting Data...")), dealers);
        QVERIFY(special.contains(QStringLiteral("Vendor Accounting Data...")));
    }

    // Takes a new vendor through the editor in one modal run: a refused OK, the name and address,
    // two locations, two banks and the final OK. What exists just while the editor is open is
    // noted in outer variables; the rest is read back from the database afterwards.
    void newCompanyGetsItsNumberFirstLocationAndOneDefaultBank()
    {
        auto dm = dataModule();
        // A whole-car auction pool: the new vendor is paid once the final title is in.
        TSession session = dm->Session;
        // Set before the editor is built. Its effect is checked at the very end, where the new
        // company must have paid_if_final_title_in = 1.
        session.WholeCarAuction = true;
        dm->SetSession(session);
        // The pool has a model vendor: the new vendor is offered its fee plans.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET vfp_model_vendor_id = %1 WHERE id = %2").arg(m_insurer).arg(m_pool)));
        // The pool row is opened after the model vendor was written to it, so that the loaded row
        // already carries the model.
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm->qryPool->Open();
        TfrmEditVendor editor(nullptr, dm.get());
        ScriptedInteraction user;
        // The answer is No, so the offer to add the model's fee plans is shown and recorded but no
        // plans are copied.
        user.answer(QString(), false);
        QStringList decoded;
        // Takes the place of the ZIP lookup. It notes each ZIP asked for and returns the same
        // city, county and state for any of them, so the expected addresses are known and the
        // calls can be counted.
        editor.DecodeZip = [&decoded](const QString &zip, QString &city, QString &county, QString &state) {
            decoded << zip;
            city = QStringLiteral("Clearwater");
            county = QStringLiteral("Pinellas");
            state = QStringLiteral("FL");
            return true;
        };
        ModalWatcher watcher;
        QVariant firstLocationDefault, secondLocationDefault, firstLocationCity;
        QString startName;
        bool refusedAtName = false;
        bool once = false;
        // The empty key with insert set to true starts a new record, whereas the other runs pass
        // the id of an existing row.
        const int result = runInside(editor, QVariant(), true, [&] {
            // The editor comes back after the refused OK; the steps run once.
            if (std::exchange(once, true))
                return;
            // The new company has no name until one is typed, and OK without one stays open on
            // the General tab with the name focused.
            auto *name = editor.findChild<QLineEdit *>(QStringLiteral("edtName"));
            QVERIFY(name);
            // Read before anything is typed, to show that the box opens empty and not with a
            // proposed name.
            startName = name->text();
            // Leaves the General tab first. If the editor were still on it, the return to that tab
            // after the refused OK could not be told from doing nothing.
            editor.pgTabs->setCurrentIndex(1);
            editor.btnOk->click();
            // Three things have to hold together after the refusal: the editor is still open, the
            // General tab is in front, and the name box has the focus.
            refusedAtName = editor.isVisible() && editor.pgTabs->currentWidget() == editor.tshGeneral && editor.focusWidget() == name;
            QTest::keyClicks(name, QStringLiteral("Harbor Mutual"));
            // The typed name is the field's once the box loses the focus, as a click elsewhere does.
            editor.pgTabs->setFocus();
            // Both address lines as the user types them.
            for (const auto &[box, text] : {std::pair{"edtAddress", "9 Dock St"}, std::pair{"edtAddress2", "Pier 3"}}) {
                // The two boxes are found by object name, as they are filled through the keyboard
                // and not through the dataset.
                auto *edit = editor.findChild<QLineEdit *>(QLatin1String(box));
                QTest::keyClicks(edit, QLatin1String(text));
                // Leaving the box stores it (Return would press the dialog's default button).
                Q_EMIT edit->editingFinished();
            }
            // City and the two address lines have to be in the company's record before the first
            // location is added, because that location starts with the company's address.
            editor.adsMaster->FieldByName(QStringLiteral("city"))->SetValue(QStringLiteral("Clearwater"));
            editor.adsMaster->Post();
            editor.navLocations->nbInsert->trigger();
            // Read between insert and post, so these are the values the editor proposes by itself:
            // the first location is the default one and has the company's city.
            firstLocationDefault = editor.adsShipTo->FieldByName(QStringLiteral("default_address"))->Value();
            firstLocationCity = editor.adsShipTo->FieldByName(QStringLiteral("delivery_city"))->Value();
            editor.navLocations->nbPost->trigger();
            editor.navLocations->nbInsert->trigger();
            // The second location must not be proposed as default, since the first one, posted
            // just before, already is.
            secondLocationDefault = editor.adsShipTo->FieldByName(QStringLiteral("default_address"))->Value();
            // A city different from the one the decoder returns. The database check further down
            // expects the decoder's city, which shows that the ZIP button overwrites what was
            // typed.
            editor.adsShipTo->FieldByName(QStringLiteral("delivery_city"))->SetValue(QStringLiteral("Largo"));
            // The location's and the bank's own "..." fill their own address from the ZIP.
            editor.adsShipTo->FieldByName(QStringLiteral("delivery_zip"))->SetValue(QStringLiteral("33756"));
            editor.btnLocZipDecode->click();
            // Each bank is made the default in its turn. The second choice has to take the mark
            // away from the first, so one default is left and it is the second bank.
            for (const char *bank : {"First Bank", "Second Bank"}) {
                editor.navBanks->nbInsert->trigger();
                editor.adsBanks->FieldByName(QStringLiteral("bank_name"))->SetValue(QLatin1String(bank));
                editor.adsBanks->FieldByName(QStringLiteral("bank_zip"))->SetValue(QStringLiteral("33756"));
                editor.btnBankZipDecode->click();
                editor.btnSetDefaultBank->click();
            }
            // The second location and the last bank are not posted by hand, so OK has to store the
            // pending rows as well; the counts below include them.
            editor.btnOk->click();
        }, watcher);
        // No message was shown besides the question, which is compared separately below.
        QCOMPARE(user.told(), QStringList());
        QCOMPARE(result, int(ModalResult::Ok));
        QCOMPARE(startName, QString());
        QVERIFY(refusedAtName);
        // After an accepted insert the editor's Key holds the id of the new company; the database
        // checks below go by it.
        const qint64 id = editor.Key.toLongLong();
        QCOMPARE(m_db->value(QStringLiteral("SELECT name FROM quendrix.pl_company WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Harbor Mutual"));
        QCOMPARE(ShownOf(user, {QStringLiteral("ask")}),
                 QStringList{QStringLiteral("Do you want to add All VFPs From The VFP Vendor Model?")});
        // Takes the model vendor off the pool again, since the later tests use the same pool row.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET vfp_model_vendor_id = NULL WHERE id = %1").arg(m_pool)));
        QCOMPARE(firstLocationDefault.toInt(), 1);
        QCOMPARE(firstLocationCity.toString(), QStringLiteral("Clearwater"));
        // The company keeps its second address line; its first location starts with it too.
        QCOMPARE(m_db->value(QStringLiteral("SELECT address || '/' || address2 FROM quendrix.pl_company WHERE id = %1").arg(id))
                     .toString(),
                 QStringLiteral("9 Dock St/Pier 3"));
        // The location's address was not typed anywhere in this test, so it can only have been
        // taken over from the company.
        QCOMPARE(m_db->value(QStringLiteral("SELECT delivery_address || '/' || delivery_address2 FROM quendrix.pl_company_shipto "
                                            "WHERE company_id = %1 AND default_address = 1").arg(id))
                     .toString(),
                 QStringLiteral("9 Dock St/Pier 3"));
        QCOMPARE(secondLocationDefault.toInt(), 0);
        // Three lookups in total: one for the second location and one for each of the two banks.
        QCOMPARE(decoded, QStringList(3, QStringLiteral("33756")));
        // City, county and state come from the decoder. The country is not among its results, so
        // USA is filled in by the editor or the database.
        QCOMPARE(m_db->value(QStringLiteral("SELECT concat_ws('/', delivery_city, delivery_county, delivery_state, delivery_country) "
                                            "FROM quendrix.pl_company_shipto WHERE company_id = %1 AND delivery_zip = '33756'").arg(id))
                     .toString(),
                 QStringLiteral("Clearwater/Pinellas/FL/USA"));
        // DISTINCT folds equal pairs, so one pair means that both banks got the same decoded
        // address. A bank left without it would change the text.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(DISTINCT bank_city || '/' || bank_state, ',') FROM quendrix.pl_company_bank "
                                            "WHERE company_id = %1").arg(id))
                     .toString(),
                 QStringLiteral("Clearwater/FL"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_shipto WHERE company_id = %1").arg(id)), qint64(2));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_bank WHERE company_id = %1 AND is_default = 1").arg(id)),
                 qint64(1));
        QCOMPARE(m_db->value(QStringLiteral("SELECT bank_name FROM quendrix.pl_company_bank WHERE company_id = %1 AND is_default = 1")
                                 .arg(id))
                     .toString(),
                 QStringLiteral("Second Bank"));
        // A numeric code of its own in the domain, and the vendor role.
        const QString code = m_db->value(QStringLiteral("SELECT code FROM quendrix.pl_company WHERE id = %1").arg(id)).toString();
        // toLongLong() gives 0 for a text that is not a number, so this checks that the code is
        // numeric and positive at once.
        QVERIFY(code.toLongLong() > 0);
        // The count includes the new company itself, so 1 means that no other company of the
        // domain has the code.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company WHERE domain_id = %1 AND code = '%2'")
                           .arg(m_vendorDomain)
                           .arg(code)),
                 qint64(1));
        QCOMPARE(value(QStringLiteral("SELECT is_vendor FROM quendrix.pl_company WHERE id = %1").arg(id)), qint64(1));
        QCOMPARE(value(QStringLiteral("SELECT paid_if_final_title_in FROM quendrix.pl_company WHERE id = %1").arg(id)), qint64(1));
    }

    // The two seller fee schedule overrides offer only the login pool's schedules; the choice is
    // stored on the company and shown again when the company is reopened.
    void sellerFeeScheduleOverridesAreStoredAndShown()
    {
        // A second pool is needed as owner of the schedule that must not be offered, and the demo
        // has to contain one.
        const qint64 otherPool = value(QStringLiteral("SELECT min(id) FROM quendrix.pl_pool WHERE id <> %1").arg(m_pool));
        QVERIFY(otherPool > 0);
        // Two schedules with different names are added to the login pool, so that swapping the two
        // combo boxes' columns would be noticed.
        const qint64 vehicles = value(QStringLiteral("INSERT INTO quendrix.pl_vendor_fee_schedule (pool_id, name) VALUES "
                                                     "(%1, 'Insurer Vehicle Rates') RETURNING id").arg(m_pool));
        const qint64 parts = value(QStringLiteral("INSERT INTO quendrix.pl_vendor_fee_schedule (pool_id, name) VALUES "
                                                  "(%1, 'Insurer Parts Rates') RETURNING id").arg(m_pool));
        // The schedule of the other pool is named so that it can be searched for in the list; it
        // must not turn up there.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vendor_fee_schedule (pool_id, name) VALUES "
                                          "(%1, 'Neighbour Pool Rates')").arg(otherPool)));
        // Returns the raw QVariant and not a number, because the test has to tell NULL from an id.
        const auto stored = [&](const char *column) {
            return m_db->value(QStringLiteral("SELECT %1 FROM quendrix.pl_company WHERE id = %2").arg(QLatin1String(column)).arg(m_insurer));
        };
        // Both overrides start empty, so the ids found at the end were written by this test's own
        // choice.
        QVERIFY(stored("vendor_fee_schedule_id").isNull() && stored("vendor_non_fee_schedule_id").isNull());

        auto dm = dataModule();
        TfrmEditVendorOrganization editor(nullptr, dm.get());
        ModalWatcher watcher;
        QStringList offered;
        // Picks an entry as a user would. setCurrentIndex() alone does not emit activated(), which
        // Qt keeps for choices made by the user, so the signal is sent by hand for the combo box
        // to pass the choice on.
        const auto choose = [](TDBLookupCombo *combo, const QString &name) {
            const int index = combo->findText(name);
            QVERIFY(index >= 0);
            combo->setCurrentIndex(index);
            Q_EMIT combo->activated(index);
        };
        const int result = runInside(editor, m_insurer, false, [&] {
            // The list is read while the editor is open on the company and compared after the run.
            for (int i = 0; i < editor.cmbVendorFeeSchedule->count(); ++i)
                offered << editor.cmbVendorFeeSchedule->itemText(i);
            // The dataset is put into edit mode before the choices are made, so that they have a
            // record being edited to go into.
            editor.adsMaster->Edit();
            choose(editor.cmbVendorFeeSchedule, QStringLiteral("Insurer Vehicle Rates"));
            choose(editor.cmbVendorNonFeeSchedule, QStringLiteral("Insurer Parts Rates"));
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(result, int(ModalResult::Ok));
        QVERIFY(offered.contains(QStringLiteral("Standard Seller Fees")));
        QVERIFY(offered.contains(QStringLiteral("Insurer Vehicle Rates")));
        QVERIFY2(!offered.contains(QStringLiteral("Neighbour Pool Rates")), qPrintable(offered.join(QLatin1Char(','))));
        QCOMPARE(stored("vendor_fee_schedule_id").toLongLong(), vehicles);
        QCOMPARE(stored("vendor_non_fee_schedule_id").toLongLong(), parts);

        QString vehicleShown, partsShown;
        // Opens the same editor object a second time. The names shown now have to come from the
        // stored ids, and Cancel leaves the company as it is.
        runInside(editor, m_insurer, false, [&] {
            vehicleShown = editor.cmbVendorFeeSchedule->currentText();
            partsShown = editor.cmbVendorNonFeeSchedule->currentText();
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(vehicleShown, QStringLiteral("Insurer Vehicle Rates"));
        QCOMPARE(partsShown, QStringLiteral("Insurer Parts Rates"));
        // Empties both overrides again, the state this test found them in.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_company SET vendor_fee_schedule_id = NULL, "
                                          "vendor_non_fee_schedule_id = NULL WHERE id = %1").arg(m_insurer)));
    }

    void documentNamesStayInsideTheirFolder()
    {
        // A plain file name is joined to the folder with one slash.
        QCOMPARE(TfrmEditOrganization::LocalDocumentPath(QStringLiteral("/tmp/Companies_5"), QStringLiteral("a.pdf")),
                 QStringLiteral("/tmp/Companies_5/a.pdf"));
        // A name that steps up, contains a slash or backslash, is absolute, is ".." or is empty
        // gives an empty path. A caller can therefore take an empty result as "no such document"
        // and must not go on with it.
        for (const QString &name : {QStringLiteral("../x"), QStringLiteral("..\\x"), QStringLiteral("/etc/passwd"), QStringLiteral(".."),
                                    QString()})
            QCOMPARE(TfrmEditOrganization::LocalDocumentPath(QStringLiteral("/tmp/Companies_5"), name), QString());
    }

    // The A/R doors open the company's windows: the Vendors tab's of all offices, the vendor
    // editor's "Office A/R Charges" of the office in front and "A/R Charges" of all.
    void accountDoorsOpenForTheCompanyAndItsOffice()
    {
        auto dm = dataModule();
        const qint64 tampa = entity(QStringLiteral("Coastal Shield - Tampa Claims"));
        // The tab on the insurer, chosen.
        const auto onInsurer = [&dm, this](TfrmInsCompanies &list) {
            list.SetDataModule(dm.get());
            list.FormActivate();
            QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), m_insurer));
            list.gridMain->clearSelection();
            list.gridMain->selectRow(list.adsMaster->RecNo() - 1);
            list.UpdateActions();
        };
        using D = TAccountingContract;
        // Stands in for the accounting windows for the whole test and notes each request as four
        // numbers: the kind of window, the company, the office and a last id that is 0 throughout
        // this test.
        AccountingRecorder doors;
        {
            // The scope ends the list's life before the vendor editor is opened; the recorder
            // outside it goes on collecting.
            TfrmInsCompanies list;
            onInsurer(list);
            for (const char *name : {"actVendorCharges", "actVendorPayments"}) {
                QAction *door = list.findChild<QAction *>(QLatin1String(name));
                // trigger() on a disabled action does nothing, so the enabled state is checked
                // first to make a failure show up here.
                QVERIFY(door && door->isEnabled());
                door->trigger();
            }
            // The vendor payment through its "$$" button.
            auto *payment = list.findChild<QToolButton *>(QStringLiteral("btnVendorPayment"));
            QVERIFY(payment && payment->isEnabled());
            payment->click();
        }
        TfrmEditVendor editor(nullptr, dm.get());
        ModalWatcher watcher;
        const qint64 rita = entity(QStringLiteral("Rita Chen"));
        // The two flags start with the opposite of what is expected, so a body that did not run to
        // its end cannot pass the checks.
        bool officeDoor = false;
        bool representativeDoor = true;
        QStringList popupShown;
        QStringList foldedTools;
        runInside(editor, m_insurer, false, [&] {
            // The office's charges through the tool button of the Offices tab.
            const auto chargesButton = [&editor] {
                // The tools are spread over several toolbars, and widgetForAction() gives null for
                // a toolbar without the action, so the rows are searched until one has the button.
                // The result is null as well if the button is hidden or disabled: the caller asks
                // whether a user could click it.
                for (auto *row : editor.findChild<QWidget *>(QStringLiteral("pnlOrgboxTools"))->findChildren<QToolBar *>())
                    if (auto *button = qobject_cast<QAbstractButton *>(row->widgetForAction(editor.actOfficeARCharges)))
                        return button->isVisibleTo(&editor) && button->isEnabled() ? button : nullptr;
                // The cast gives this return the same type as the one above, which a lambda
                // without a declared return type requires.
                return static_cast<QAbstractButton *>(nullptr);
            };
            // Every tool a tab offers shows at the editor's width: none is folded away.
            const auto folded = [&editor] {
                // A toolbar that is too narrow moves the tools that do not fit behind its
                // extension button: the action stays visible but its button is hidden. Exactly
                // this difference is collected, by caption.
                QStringList hidden;
                for (auto *row : editor.findChild<QWidget *>(QStringLiteral("pnlOrgboxTools"))->findChildren<QToolBar *>())
                    for (QAction *tool : row->actions())
                        if (tool->isVisible() && !row->widgetForAction(tool)->isVisibleTo(&editor))
                            hidden << tool->text();
                return hidden;
            };
            editor.pgTabs->setCurrentWidget(editor.tshStructure);
            editor.SelectStructureTab(1);
            // The office door works on the current entity, so the dataset is put on the Tampa
            // office before the button is looked for.
            QVERIFY(editor.adsOrgbox->Locate(QStringLiteral("id"), tampa));
            QAbstractButton *office = chargesButton();
            officeDoor = office != nullptr;
            foldedTools << folded();
            SaveWindowShot(editor, "vendor-structure-offices");
            if (office)
                office->click();
            // The company's own through the editor's "A/R Charges" button.
            editor.findChild<QPushButton *>(QStringLiteral("btnCompanyARCharges"))->click();
            // Another tab's entities have no office charges to offer.
            editor.SelectStructureTab(3);
            QVERIFY(editor.adsOrgbox->Locate(QStringLiteral("id"), rita));
            // The entity in front is a representative now, so the button has to be hidden or
            // disabled.
            representativeDoor = chargesButton() != nullptr;
            foldedTools << folded();
            // The entity grid's popup, as its right click shows it: its entries in groups.
            QMenu popup;
            // The grid's actions are put into a temporary menu, so that ShownMenu can list them
            // with their separators without a real right click.
            popup.addActions(editor.gridOrgbox->actions());
            popupShown = ShownMenu(&popup);
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(officeDoor);
        QVERIFY(!representativeDoor);
        QCOMPARE(foldedTools, QStringList());
        QCOMPARE(popupShown,
                 QStringList({QStringLiteral("Edit"), QStringLiteral("-"), QStringLiteral("Combine..."),
                              QStringLiteral("Combine Again..."), QStringLiteral("-"), QStringLiteral("Add"),
                              QStringLiteral("Add Orgbox Copy"), QStringLiteral("Add Representative Under..."),
                              QStringLiteral("Add Copy of Representative..."), QStringLiteral("-"),
                              QStringLiteral("Set Default Office..."), QStringLiteral("Set Default Office Again..."),
                              QStringLiteral("-"), QStringLiteral("Change History")}));
        // The requests in the order of the clicks: three from the Vendors tab, then the office's
        // and the company's from the editor. The office id is set in the fourth entry alone.
        QCOMPARE(doors.accounts,
                 (QList<QList<qint64>>{{D::VendorCharges, m_insurer, 0, 0},
                                       {D::VendorPayments, m_insurer, 0, 0},
                                       {D::VendorComplexPayment, m_insurer, 0, 0},
                                       {D::VendorCharges, m_insurer, tampa, 0},
                                       {D::VendorCharges, m_insurer, 0, 0}}));
    }

    void structureOffersReportedToOfficesAndAddsMissingLinksOnly()
    {
        auto dm = dataModule();
        TfrmEditVendor editor(nullptr, dm.get());
        const qint64 rita = entity(QStringLiteral("Rita Chen"));
        const qint64 sam = entity(QStringLiteral("Sam Okafor"));
        const qint64 tampa = entity(QStringLiteral("Coastal Shield - Tampa Claims"));
        const qint64 orlando = entity(QStringLiteral("Coastal Shield - Orlando Claims"));
        QSet<qint64> offered;
        // Takes the place of the pick dialog. It runs the dialog's own query and notes the ids, so
        // the test sees what a user would be offered, and then answers with the Orlando office.
        editor.SelectId = [&](const QString &, const QString &sql, QString &text) -> int {
            QSqlQuery q(m_db->connection());
            // The query names its tables without a schema, so the connection this helper uses
            // needs the search path set before it can run it.
            q.exec(QStringLiteral("SET search_path = quendrix, oracle, pg_catalog, public"));
            if (!q.exec(sql))
                qWarning("%s", qPrintable(q.lastError().text()));
            // The ids go into a set, so neither the order of the offer nor a repeated row matters
            // for the comparison.
            while (q.next())
                offered << q.value(0).toLongLong();
            text = QStringLiteral("Coastal Shield - Orlando Claims");
            return int(orlando);
        };
        ScriptedInteraction user;
        user.answer(QString(), true);
        ModalWatcher watcher;
        // -1 cannot result from the counting below unless rows were lost, so it shows a run that
        // stopped early.
        qint64 addedFirst = -1, addedSecond = -1;
        QList<qint64> searched;
        runInside(editor, m_insurer, false, [&] {
            editor.SelectStructureTab(3);
            // The search box finds a representative by the start of its name, in any case.
            QVERIFY(editor.edtSearch->text().isEmpty());
            for (const QString &typed : {QStringLiteral("sam"), QStringLiteral("Rit")}) {
                // Each search starts from an empty box. Without this the second name would be
                // added to the first, and "samRit" finds nobody.
                editor.edtSearch->clear();
                QTest::keyClicks(editor.edtSearch, typed);
                // Typing moves the dataset to the match, so the current record right after the
                // last key is the result of the search.
                searched << editor.adsOrgbox->FieldByName(QStringLiteral("id"))->AsInteger();
            }
            QVERIFY(editor.adsOrgbox->Locate(QStringLiteral("id"), rita));
            // The actions are brought in line with the newly located entity before one is
            // triggered, since a disabled action would ignore the trigger.
            editor.UpdateStructureActions();
            editor.actSetDefaultOffice->trigger();
            // Sam reports to Orlando only: "Again" writes the remembered Tampa all the same.
            QVERIFY(editor.adsOrgbox->Locate(QStringLiteral("id"), sam));
            editor.UpdateStructureActions();
            // The remembered office is set by hand to Tampa, in place of the Orlando office chosen
            // just before. The value found on the second representative can then come from "Again"
            // alone.
            editor.LastDefaultOfficeId = tampa;
            editor.LastDefaultOfficeName = QStringLiteral("Coastal Shield - Tampa Claims");
            editor.UpdateStructureActions();
            editor.actSetDefaultOfficeAgain->trigger();
            // Reports To All Offices twice: the second run finds nothing missing.
            editor.SelectStructureTab(TfrmEditVendor::RelationshipTag);
            QVERIFY(editor.adsRelations->Locate(QStringLiteral("id"), sam));
            editor.UpdateStructureActions();
            // The count covers the whole relationship table, so links added for any other entity
            // would show in the difference too.
            const qint64 before = value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox_relationship"));
            editor.actAddAllOfficesAsParent->trigger();
            // Say the table had 10 links before: 11 afterwards give 1 added link for the first
            // run. The second run subtracts both the 10 and that 1, and has to arrive at 0.
            addedFirst = value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox_relationship")) - before;
            // The entity is located again, so that both runs work on the same one whatever record
            // the first run left current.
            QVERIFY(editor.adsRelations->Locate(QStringLiteral("id"), sam));
            editor.UpdateStructureActions();
            editor.actAddAllOfficesAsParent->trigger();
            addedSecond = value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox_relationship")) - before - addedFirst;
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(searched, (QList<qint64>{sam, rita}));
        // Exactly the two offices the first representative reports to were offered, and nothing
        // else of the structure.
        QCOMPARE(offered, (QSet<qint64>{tampa, orlando}));
        QCOMPARE(value(QStringLiteral("SELECT default_office FROM quendrix.pl_orgbox WHERE id = %1").arg(rita)), orlando);
        QCOMPARE(user.told(), QStringList{});
        QCOMPARE(value(QStringLiteral("SELECT default_office FROM quendrix.pl_orgbox WHERE id = %1").arg(sam)), tampa);
        QCOMPARE(addedFirst, qint64(1));
        QCOMPARE(addedSecond, qint64(0));
    }

    // Changes of an entity and of its links reach its change history, and only its own.
    void entityHistoryShowsItsChanges()
    {
        auto dm = dataModule();
        const qint64 elena = entity(QStringLiteral("Elena Ortiz"));
        // Both phones are changed by plain SQL, not through an editor. The second change belongs
        // to another entity and would raise the row count if the history were not limited to the
        // entity it was opened for.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET phone = '(813) 555-0199' WHERE id = %1").arg(elena)));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET phone = '(813) 555-0198' WHERE id = %1")
                               .arg(entity(QStringLiteral("Sam Okafor")))));
        TfrmEditVendor editor(nullptr, dm.get());
        int rows = -1;
        QString kind;
        // The history window is handed over by the editor and run modally from inside the editor's
        // own run. Counting and reading happen while it is open, because its dataset is filled for
        // that entity then.
        editor.RunHistory = [&](TfrmLogHistoryOrgbox &history, qint64 id) {
            // The inner run needs a watcher of its own: runInside sets the handler anew, and the
            // outer watcher's handler belongs to the vendor editor.
            ModalWatcher inner;
            runInside(history, id, false, [&] {
                rows = history.adsTransLog->RecordCount();
                kind = history.adsTransLog->FieldByName(QStringLiteral("fk_type"))->AsString();
                history.btnOk->click();
            }, inner);
        };
        ModalWatcher watcher;
        runInside(editor, m_insurer, false, [&] {
            editor.SelectStructureTab(3);
            QVERIFY(editor.adsOrgbox->Locate(QStringLiteral("id"), elena));
            editor.UpdateStructureActions();
            // The trigger returns after the history window was closed, so the Cancel below reaches
            // the vendor editor with nothing open above it.
            editor.actLogHistory->trigger();
            editor.btnCancel->click();
        }, watcher);
        // Its insert, the demo's default office and the new phone: newest first.
        QCOMPARE(rows, int(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_translog WHERE inventory_id = %1 "
                                                "AND fk_type = 'PL_ORGBOX'").arg(elena))));
        // Two empty results would be equal as well, so the comparison above needs this lower bound
        // to mean something.
        QVERIFY(rows >= 2);
        // The window shows a readable kind, while the table stores PL_ORGBOX in the same column.
        QCOMPARE(kind, QStringLiteral("Orgbox"));
    }

    void officeKeepsItsTypeWhileItFilesVehiclesAndItsYardsUnlessShown()
    {
        auto dm = dataModule();
        const qint64 tampa = entity(QStringLiteral("Coastal Shield - Tampa Claims"));
        // One vehicle filed under the office is enough to block the type change, and the message
        // below has to name this number.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id) VALUES (%1, 990001, %2)")
                               .arg(m_pool)
                               .arg(tampa)));
        // The office is shared with a sister pool of the domain, which allows one of its own yards.
        const qint64 ownYard = value(QStringLiteral("SELECT min(id) FROM quendrix.pl_location WHERE pool_id = %1").arg(m_pool));
        // The sister pool has the same vendor domain, so the two pools share the company and its
        // offices but not their yards.
        const qint64 sister = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, buyer_domain_id) "
                                                   "VALUES ('SIS', 'Sister Pool', %1, %1) RETURNING id")
                                        .arg(m_vendorDomain));
        const qint64 sisterYard = value(QStringLiteral("INSERT INTO quendrix.pl_location (pool_id, name, short_name) "
                                                       "VALUES (%1, 'Sister Yard', 'SIS') RETURNING id")
                                            .arg(sister));
        QVERIFY(ownYard > 0 && sisterYard > 0);
        // The column holds yard ids as a comma-separated text: own yard 3 and sister yard 57 give
        // "3,57".
        const QString stored = QStringLiteral("%1,%2").arg(ownYard).arg(sisterYard);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET allowed_yard_ids = '%1' WHERE id = %2").arg(stored).arg(tampa)));
        TfrmEditVendorOffice office(nullptr, dm.get());
        ModalWatcher watcher;
        // The type change is refused: the office files a vehicle.
        runInside(office, tampa, false, [&] {
            office.adsMaster->Edit();
            // A type other than the office's present 1, which the last check of this part reads
            // back unchanged.
            office.adsMaster->FieldByName(QStringLiteral("type"))->SetValue(2);
            office.btnOk->click();
            // The editor has to stay open after the refused OK; the Cancel that follows then gives
            // the change up.
            QVERIFY(office.isVisible());
            office.btnCancel->click();
        }, watcher);
        // One message for one OK, and the Cancel adds none. The later runs reuse this watcher, and
        // its texts are not looked at again.
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(watcher.texts.first().contains(QStringLiteral("there is/are 1 vehicles")));
        QCOMPARE(value(QStringLiteral("SELECT type FROM quendrix.pl_orgbox WHERE id = %1").arg(tampa)), qint64(1));

        // OK without showing the yards keeps them; unchecking every shown yard empties the pool's
        // part and keeps the sister pool's, which this pool neither lists nor decides.
        const auto yards = [&] {
            // Read as a QVariant, because the last yard check has to tell an empty column from a
            // text.
            return m_db->value(QStringLiteral("SELECT allowed_yard_ids FROM quendrix.pl_orgbox WHERE id = %1").arg(tampa));
        };
        // The yards page is not opened in this run, so OK has to leave the column exactly as it
        // was.
        runInside(office, tampa, false, [&] { office.btnOk->click(); }, watcher);
        QCOMPARE(yards().toString(), stored);
        QList<bool> shownChecked;
        // The page is brought to the front first, since the yards are decided by OK when they were
        // shown. The states are noted before they are changed, and the list is cleared for each
        // run.
        const auto uncheckAll = [&] {
            office.pgTabs->setCurrentWidget(office.tshAllowedYards);
            shownChecked.clear();
            for (int i = 0; i < office.lstAllowedYards->count(); ++i) {
                QListWidgetItem *item = office.lstAllowedYards->item(i);
                // The sister pool's yard is not offered here, although the office allows it.
                QVERIFY(item->data(Qt::UserRole).toLongLong() != sisterYard);
                shownChecked << (item->checkState() == Qt::Checked);
                item->setCheckState(Qt::Unchecked);
            }
            office.btnOk->click();
        };
        runInside(office, tampa, false, uncheckAll, watcher);
        // At least one yard was checked when the page opened. Otherwise unchecking would change
        // nothing and the result below would prove little.
        QVERIFY(shownChecked.contains(true));
        // From "3,57" the shown yard 3 is taken out and 57 stays.
        QCOMPARE(yards().toString(), QString::number(sisterYard));
        // Unchecking every yard of an office that allows only this pool's stores an empty list.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET allowed_yard_ids = '%1' WHERE id = %2").arg(ownYard).arg(tampa)));
        // The office now allows just the pool's own yard, so unchecking leaves no id at all, and
        // the column ends as NULL and not as an empty text.
        runInside(office, tampa, false, uncheckAll, watcher);
        QVERIFY(shownChecked.contains(true));
        QVERIFY(yards().isNull());

        // The virtual-bidding login is switched off by its own Save, even when the edit is cancelled.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.vb_billing_item (pl_orgbox_id, enabled) VALUES (%1, 1)").arg(tampa)));
        bool groupEnabled = false;
        runInside(office, tampa, false, [&] {
            groupEnabled = office.grpVBLogin->isEnabled();
            // The login has a dataset of its own next to the office's record, which is why its
            // Save can store it while the office edit is given up.
            office.adsVBLogin->Edit();
            office.adsVBLogin->FieldByName(QStringLiteral("enabled"))->SetValue(0);
            office.btnSaveVBLogin->click();
            // Cancel comes after the login's own Save and must not take it back; the value read
            // from the table below is 0.
            office.btnCancel->click();
        }, watcher);
        QVERIFY(groupEnabled);
        QCOMPARE(value(QStringLiteral("SELECT enabled FROM quendrix.vb_billing_item WHERE pl_orgbox_id = %1").arg(tampa)), qint64(0));
    }

    // The login group and its Save are there as soon as the entity has a login; a click on
    // "Enabled" and Save store it, after which Save waits for the next change. An entity
    // without a login has neither.
    void vbLoginSaveIsThereWithTheLogin()
    {
        // Adds an entity to the insurer and returns its id. The two entities differ just in that
        // the first one gets a login row.
        const auto other = [this](const char *name) {
            return value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 4, '%2') RETURNING id")
                             .arg(m_insurer)
                             .arg(QLatin1String(name)));
        };
        const qint64 withLogin = other("VB Desk");
        const qint64 withoutLogin = other("No VB Desk");
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.vb_billing_item (pl_orgbox_id, enabled) VALUES (%1, 1)").arg(withLogin)));
        const auto stored = [&] {
            return value(QStringLiteral("SELECT enabled FROM quendrix.vb_billing_item WHERE pl_orgbox_id = %1").arg(withLogin));
        };
        auto dm = dataModule();
        TfrmEditVendorOrgbox editor(nullptr, dm.get());
        auto *enabled = editor.findChild<QCheckBox *>(QStringLiteral("chkVBEnabled"));
        QVERIFY(enabled);
        ModalWatcher watcher;
        // Each flag starts opposite to what the first run expects, so a step that was not reached
        // fails its check.
        bool groupAtShow = false, saveAtShow = false, saveAfterSave = true, saveAfterChange = false;
        qint64 afterSave = -1;
        runInside(editor, withLogin, false, [&] {
            groupAtShow = editor.grpVBLogin->isEnabled();
            saveAtShow = editor.btnSaveVBLogin->isEnabled();
            // The click goes to a point half the height in from the left, which is (10, 10) for a
            // box 20 pixels high. That is where the check mark is; the centre of a wide check box
            // can lie beyond its caption, where a click does not toggle it.
            QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(enabled->height() / 2, enabled->height() / 2));
            QTest::mouseClick(editor.btnSaveVBLogin, Qt::LeftButton);
            // Read from the table while the editor is still open, so the value comes from the
            // login's Save and not from closing the editor.
            afterSave = stored();
            saveAfterSave = editor.btnSaveVBLogin->isEnabled();
            // A second click changes the state again without saving it: Save has to become
            // available, and Cancel then drops the change.
            QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(enabled->height() / 2, enabled->height() / 2));
            saveAfterChange = editor.btnSaveVBLogin->isEnabled();
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(groupAtShow);
        QVERIFY(saveAtShow);
        QCOMPARE(afterSave, qint64(0));
        QVERIFY(!saveAfterSave);
        QVERIFY(saveAfterChange);

        // The same flags are used again. They are true after the first run, so the two negative
        // checks hold if this run has really set them.
        runInside(editor, withoutLogin, false, [&] {
            groupAtShow = editor.grpVBLogin->isEnabled();
            saveAtShow = editor.btnSaveVBLogin->isEnabled();
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(!groupAtShow);
        QVERIFY(!saveAtShow);
    }

    void combinesLeaveNothingPointingAtTheRemovedRow()
    {
        // Two vendors of the domain, each with an office, a representative, a bank and a fee plan.
        const auto insert = [this](const QString &sql) { return value(sql + QStringLiteral(" RETURNING id")); };
        const qint64 keep = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) "
                                                  "VALUES (%1, 'K1', 'Keep Vendor', 1)").arg(m_vendorDomain));
        const qint64 gone = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) "
                                                  "VALUES (%1, 'G1', 'Gone Vendor', 1)").arg(m_vendorDomain));
        // Index 0 belongs to the vendor that stays and index 1 to the one that goes; the entities
        // follow the same numbering.
        qint64 offices[2], reps[2];
        for (int i = 0; i < 2; ++i) {
            const qint64 company = i == 0 ? keep : gone;
            offices[i] = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Office %2')")
                                    .arg(company)
                                    .arg(i));
            reps[i] = insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, default_office) "
                                            "VALUES (%1, 3, 'Rep %2', %3)").arg(company).arg(i).arg(offices[i]));
            // The parent comes first and the entity reporting to it second, so the office is above
            // its representative.
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(offices[i]).arg(reps[i])));
            // Both vendors have a default bank, so after the combine the kept one would have two
            // if the marks were simply moved along.
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_bank (company_id, bank_name, is_default) "
                                              "VALUES (%1, 'Bank', 1)").arg(company)));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name) VALUES (%1, 'Plan')").arg(company)));
            // A vehicle refers to the office and to the representative, so that the combine has
            // real rows to redirect. The control numbers 990100 and 990101 also differ from the
            // one used in the office test.
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, adjuster_id) "
                                              "VALUES (%1, %2, %3, %4)").arg(m_pool).arg(990100 + i).arg(offices[i]).arg(reps[i])));
        }
        // These columns hold entity ids without a foreign key, so the catalog query in
        // references() would not list them.
        const QStringList looseOrgbox{QStringLiteral("pl_buyer_payment.orgbox_id"), QStringLiteral("pl_company_charges.filing_id"),
                                      QStringLiteral("pl_pool.dpv_filing_id")};
        const QStringList looseCompany{QStringLiteral("pl_vfp.vendor_id"), QStringLiteral("pl_pool.dealer_group_id"),
                                       QStringLiteral("pl_buyer_payment.company_id")};

        auto dm = dataModule();
        // The second office goes into the first through the editor's combine (same company first).
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_orgbox SET company_id = %1 WHERE id IN (%2, %3)")
                               .arg(keep)
                               .arg(offices[1])
                               .arg(reps[1])));
        TfrmEditVendor editor(nullptr, dm.get());
        QString pickSql;
        // Answers with the first office and keeps the query, which is run again after the editor
        // is closed to look at the offered names.
        editor.SelectId = [&](const QString &, const QString &sql, QString &text) -> int {
            pickSql = sql;
            text = QStringLiteral("Office 0");
            return int(offices[0]);
        };
        ModalWatcher watcher;
        runInside(editor, keep, false, [&] {
            editor.SelectStructureTab(1);
            QVERIFY(editor.adsOrgbox->Locate(QStringLiteral("id"), offices[1]));
            editor.UpdateStructureActions();
            editor.actCombineOrgbox->trigger();
            // The editor remembers the entity that was kept, which "Combine Again..." can then use
            // without a new pick.
            QCOMPARE(editor.LastKeptId, offices[0]);
            editor.btnCancel->click();
        }, watcher);
        QCOMPARE(watcher.texts, QStringList());
        {
            // The pick list names the office without a city or state, too.
            TAstaClientDataSet choices(nullptr, dm->DataConnection());
            // The kept query is run through the same kind of dataset and connection the windows
            // use.
            choices.SetSQL(pickSql);
            choices.Open();
            // City and state are empty for this office, yet the separators stand and the name is
            // there. In PostgreSQL a NULL joined with || makes the whole text NULL, so such a row
            // could not be found by name.
            QVERIFY(choices.Locate(QStringLiteral("name"), QStringLiteral("Office 0  ---  ,")));
        }
        // An empty list means that no foreign key column and none of the loose columns still holds
        // the removed office's id.
        QCOMPARE(references(QStringLiteral("pl_orgbox"), offices[1], looseOrgbox), QStringList());
        // The kept office had one representative of its own, and the one of the removed office has
        // been moved to it.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox_relationship WHERE parent_orgbox_id = %1").arg(offices[0])),
                 qint64(2));
        QCOMPARE(value(QStringLiteral("SELECT default_office FROM quendrix.pl_orgbox WHERE id = %1").arg(reps[1])), offices[0]);

        // The vendors through the list.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE quendrix.pl_pool SET dealer_group_id = %1 WHERE id = %2").arg(gone).arg(m_pool)));
        TfrmInsCompanies list;
        list.SetDataModule(dm.get());
        // The pick for the vendors is checked on the spot: the kept vendor's id is returned if the
        // query offers it under the expected name, and 0 otherwise.
        list.SelectId = [&](const QString &, const QString &sql, QString &text) -> int {
            // The pick list names the vendor without a city or state, too.
            TAstaClientDataSet choices(nullptr, dm->DataConnection());
            choices.SetSQL(sql);
            choices.Open();
            if (!choices.Locate(QStringLiteral("name"), QStringLiteral("Keep Vendor  ---  ,")))
                return 0;
            text = QStringLiteral("Keep Vendor");
            return int(keep);
        };
        ScriptedInteraction user;
        user.answer(QString(), true);
        list.FormActivate();
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), gone));
        list.gridMain->clearSelection();
        // Exactly the vendor to be removed is selected, by its record number less one, as the
        // action works on the selected row.
        list.gridMain->selectRow(list.adsMaster->RecNo() - 1);
        list.UpdateActions();
        QVERIFY(list.actCombineVendor->isEnabled());
        list.actCombineVendor->trigger();
        // The vendor's offices, banks, fee plans and the pool's group setting must all have moved
        // to the kept vendor, including the columns without a foreign key.
        QCOMPARE(references(QStringLiteral("pl_company"), gone, looseCompany), QStringList());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company WHERE id = %1").arg(gone)), qint64(0));
        // Both vendors came with a default bank; the kept one may have a single default
        // afterwards.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_bank WHERE company_id = %1 AND is_default = 1").arg(keep)),
                 qint64(1));
        // The pool had the removed vendor as its dealer group, and the setting has to follow to
        // the kept one instead of naming a row that is gone.
        QCOMPARE(value(QStringLiteral("SELECT dealer_group_id FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)), keep);
        QCOMPARE(list.LastCombinedVendorId, keep);
        // The pick is the answer: nothing more is asked.
        QCOMPARE(ShownOf(user, {QStringLiteral("ask")}), QStringList());
        // Searched without a refresh by the test, so the list itself has to drop the removed
        // vendor after the combine.
        QVERIFY(!list.adsMaster->Locate(QStringLiteral("id"), gone));
    }

    // Combine Mode: a row dropped on itself is refused, a row dropped on another goes into it.
    // While a Combine Mode drag is above the first row or below the last, the timer walks the
    // current row up or down and stops at the end or over a row.
    void combineModeScrollsWhileDraggedPastTheRows()
    {
        auto dm = dataModule();
        TfrmEditVendor editor(nullptr, dm.get());
        ModalWatcher watcher;
        QStringList steps;
        int last = 0;
        runInside(editor, m_insurer, false, [&] {
            editor.pgTabs->setCurrentWidget(editor.tshStructure);
            editor.SelectStructureTab(3);
            editor.chkCombineMode->setChecked(true);
            // The walk starts on the second row and goes up to the first, so at least two entities
            // are needed.
            QVERIFY(editor.adsOrgbox->RecordCount() >= 2);
            last = editor.adsOrgbox->RecordCount();
            QWidget *viewport = editor.gridOrgbox->viewport();
            const int nameColumn = editor.gridOrgbox->ColumnOfField(QStringLiteral("name"));
            // The points are computed from the grid's own layout, in the name column, so they do
            // not depend on row heights or column widths.
            const auto rowCentre = [&](int row) {
                return editor.gridOrgbox->visualRect(editor.gridOrgbox->model()->index(row, nameColumn)).center();
            };
            // Sends the move straight to the viewport with the left button held down, as during a
            // drag. The points used include some above and below the viewport.
            const auto move = [&](const QPoint &point) {
                QMouseEvent event(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::LeftButton, {});
                QCoreApplication::sendEvent(viewport, &event);
            };
            // Writes a state as record number, timer running and scroll step: "2:1:-1" is record 2
            // with the timer on and the direction upwards.
            const auto state = [&] {
                steps << QStringLiteral("%1:%2:%3").arg(editor.adsOrgbox->RecNo()).arg(editor.ScrollTimer->isActive()).arg(editor.ScrollStep);
            };
            // Grid row 1 is record 2, which leaves one row above to scroll to.
            QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(1));
            move(QPoint(rowCentre(0).x(), -4)); // above the first row
            state();
            // The timer's handler is called directly, so one call is one step and the test does
            // not depend on real time.
            editor.ScrollTimerTimer();
            state(); // at the first row the timer stops
            // The direction turns: the step goes from -1 to 1 and the timer has to start again
            // after it had stopped at the first row.
            move(QPoint(rowCentre(0).x(), viewport->height() + 4)); // below the last row
            editor.ScrollTimerTimer();
            state();
            move(rowCentre(0)); // over a row: the row follows, the timer stops
            state();
            // The button is released above the rows and not over one, so the drag ends without a
            // target and no combine is asked for.
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(rowCentre(0).x(), -4));
            editor.btnCancel->click();
        }, watcher);
        // One step down from the first row; the timer runs on unless that was the last row.
        QCOMPARE(steps, (QStringList{QStringLiteral("2:1:-1"), QStringLiteral("1:0:-1"),
                                     QStringLiteral("2:%1:1").arg(last > 2 ? 1 : 0), QStringLiteral("1:0:1")}));
    }

    // The entity editors are the organisation entity editor with the vendor's additions: the
    // vendor badge prefix and card colour, the fields each type shows, the record-only simple
    // mode, and the Company menu over the vendor company editor.
    void vendorEntityEditorsShareTheEntityEditor()
    {
        auto dm = dataModule();
        TfrmEditVendorAdjuster representative(nullptr, dm.get());
        TfrmEditVendorOffice office(nullptr, dm.get());
        // Both are handled through the shared base class, so the values read here show that the
        // vendor's own prefix, colour and role reach it.
        for (TfrmEditOrgbox *editor : std::initializer_list<TfrmEditOrgbox *>{&representative, &office}) {
            QCOMPARE(editor->GetBadgePrefix(), QStringLiteral("21"));
            QCOMPARE(editor->CardColor, QColor(Qt::red));
            QCOMPARE(editor->WebContentRole, QStringLiteral("VENDOR"));
        }
        // As the editors are not open yet, isVisible() would be false for all of their fields;
        // isHidden() tells whether the editor has hidden the field for its type.
        const auto shown = [](TfrmEditOrgbox &editor, const char *name) {
            return !editor.findChild<QWidget *>(QLatin1String(name))->isHidden();
        };
        QVERIFY(shown(representative, "cmbDefaultOffice") && !shown(representative, "edtCompanyName")
                && !shown(representative, "edtInventoryNum") && !shown(representative, "edtAttnName"));
        QVERIFY(!shown(office, "cmbDefaultOffice") && shown(office, "edtCompanyName") && shown(office, "edtAttnName"));

        const qint64 rita = entity(QStringLiteral("Rita Chen"));
        ModalWatcher watcher;
        QStringList tabs;
        // Adds the captions of the visible pages and closes the editor. It adds to the list
        // without emptying it, so the caller clears it between two runs.
        const auto readTabs = [&] {
            for (int i = 0; i < representative.pgTabs->count(); ++i)
                if (representative.pgTabs->isTabVisible(i))
                    tabs << representative.pgTabs->tabText(i);
            representative.btnCancel->click();
        };
        // Set once and not taken back by the test. The first run shows one page and the second one
        // four, so simple mode holds for a single Execute and has to be set again for the next.
        representative.SimpleMode = true;
        runInside(representative, rita, false, readTabs, watcher);
        QCOMPARE(tabs, QStringList{QStringLiteral("General")});
        tabs.clear();
        runInside(representative, rita, false, readTabs, watcher);
        QCOMPARE(tabs, (QStringList{QStringLiteral("General"), QStringLiteral("Login Info"), QStringLiteral("Photo/Card"),
                                    QStringLiteral("Reports To")}));
        // The Reports To grid's popup: a relation, or the shortcuts over the whole company.
        QStringList popup;
        for (const QAction *item : representative.gridRelations->actions())
            popup << item->text();
        // With this policy Qt itself shows the widget's actions as the popup, so the list read
        // above is what a right click offers.
        QCOMPARE(representative.gridRelations->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(popup, (QStringList{QStringLiteral("Add Relation"), QStringLiteral("Add Reports To All Offices"),
                                     QStringLiteral("Add Manages All Adjusters")}));

        // The Company menu: only without a given company; a company added there is offered at once,
        // and "Edit Current Company..." opens the vendor company editor on the entity's company.
        QList<std::pair<qint64, bool>> opened;
        qint64 added = 0;
        // Takes the place of the company editor. It notes which company was asked for and in which
        // mode, inserts a real vendor for "add" so that there is a row to find, and returns 1 as
        // the dialog's result.
        representative.EditCompany = [&](qint64 company, bool insert) {
            opened << std::pair{company, insert};
            if (insert)
                added = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_vendor) VALUES "
                                             "(%1, 'MENU1', 'Menu Vendor', 1) RETURNING id").arg(m_vendorDomain));
            return 1;
        };
        bool buttonShown = false;
        bool offered = false;
        representative.SetDomainId(m_vendorDomain);
        runInside(representative, rita, false, [&] {
            buttonShown = representative.btnCompany->isVisibleTo(&representative) && representative.btnCompany->isEnabled();
            representative.itmAddCompany01->trigger();
            // The new row is looked for right after the trigger, so the company list must have
            // been read again by then.
            offered = representative.adsCompanies->Locate(QStringLiteral("id"), added);
            // Triggered after the add on purpose of the comparison below: the edit has to open the
            // representative's own company and not the one just added.
            representative.itmEditCompany01->trigger();
            representative.btnCancel->click();
        }, watcher);
        QVERIFY(buttonShown);
        QVERIFY(offered);
        // Adding passes company 0 and insert, editing passes the insurer's id without insert, in
        // the order of the two triggers.
        QCOMPARE(opened, (QList<std::pair<qint64, bool>>{{0, true}, {m_insurer, false}}));
        // The domain is not set again before this run, and the menu has to be available all the
        // same.
        runInside(representative, rita, false, [&] {
            buttonShown = representative.btnCompany->isEnabled();
            representative.btnCancel->click();
        }, watcher);
        QVERIFY(buttonShown);
        // With a company given from outside the entity belongs to it from the start, so the
        // Company button has to be disabled in the next run.
        representative.CompanyId = m_insurer;
        QString mail;
        runInside(representative, rita, false, [&] {
            buttonShown = representative.btnCompany->isEnabled();
            // Called while the editor stands on the representative, because the greeting takes the
            // name from the entity.
            mail = representative.LoginMailBody(QStringLiteral("rita.web"), QStringLiteral("Secret1"));
            representative.btnCancel->click();
        }, watcher);
        QVERIFY(!buttonShown);
        // The demo pool's login mail for vendor people.
        QVERIFY2(mail.startsWith(QStringLiteral("Dear Rita Chen,"))
                     && mail.contains(QStringLiteral("Username: rita.web\nOne-time password: Secret1")),
                 qPrintable(mail));

        // The editor the menu opens by default is the vendor company editor, on that company.
        TfrmEditVendorAdjuster plain(nullptr, dm.get());
        qint64 editedCompany = 0;
        // The handler is written out here because two dialogs take part. The representative's
        // editor opens the company editor over itself, and each gets its own steps when it
        // appears.
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &plain) {
                QTimer::singleShot(0, &plain, [&] {
                    // EditCompany is left as it is in this editor, so the trigger opens the real
                    // window and returns once that window is closed; the Cancel below then ends
                    // the representative's editor.
                    plain.itmEditCompany01->trigger();
                    plain.btnCancel->click();
                });
            } else if (auto *company = qobject_cast<TfrmEditVendorOrganization *>(dialog)) {
                QTimer::singleShot(0, company, [company, &editedCompany] {
                    // The id is read from the open editor's own record, which shows that it was
                    // opened on the entity's company and not for a new one.
                    editedCompany = company->adsMaster->FieldByName(QStringLiteral("id"))->AsInteger();
                    company->btnCancel->click();
                });
            }
        };
        plain.Execute(rita, false);
        QCOMPARE(editedCompany, m_insurer);
    }

    // The chart window keeps its two tree pages, hidden and empty.
    void chartKeepsItsTreePagesHidden()
    {
        TfrmDiagram window;
        QStringList visible;
        // A hidden page still counts in count(), so the pages are asked one by one whether their
        // tab is visible.
        for (int i = 0; i < window.PageControl1->count(); ++i)
            if (window.PageControl1->isTabVisible(i))
                visible << window.PageControl1->tabText(i);
        QCOMPARE(visible, QStringList{QStringLiteral("Diagram")});
        // Three pages exist although one is shown; the two trees can therefore still be reached as
        // members and must be empty.
        QCOMPARE(window.PageControl1->count(), 3);
        QCOMPARE(window.TreeView1->topLevelItemCount() + window.TreeView2->topLevelItemCount(), 0);
    }

    void combineModeDragsOneEntityOntoAnother()
    {
        auto dm = dataModule();
        TfrmEditVendor editor(nullptr, dm.get());
        ScriptedInteraction user;
        user.answer(QString(), true);
        // Both ids are read before the drag, since the first representative can no longer be found
        // by name once it has been combined.
        const qint64 sam = entity(QStringLiteral("Sam Okafor"));
        const qint64 rita = entity(QStringLiteral("Rita Chen"));
        ModalWatcher watcher;
        runInside(editor, m_insurer, false, [&] {
            editor.pgTabs->setCurrentWidget(editor.tshStructure);
            editor.SelectStructureTab(3);
            editor.chkCombineMode->setChecked(true);
            QWidget *viewport = editor.gridOrgbox->viewport();
            // Finds the point of an entity's row in the grid and, as a side effect, makes that
            // entity the current record.
            const auto rowPoint = [&](qint64 id) {
                editor.adsOrgbox->Locate(QStringLiteral("id"), id);
                const int column = editor.gridOrgbox->ColumnOfField(QStringLiteral("name"));
                return editor.gridOrgbox->visualRect(editor.gridOrgbox->model()->index(editor.adsOrgbox->RecNo() - 1, column)).center();
            };
            const QPoint samPoint = rowPoint(sam);
            // Press and release at the same point drop the row on itself. The script answers Yes,
            // so the refusal has to come from the combine.
            QTest::mousePress(viewport, Qt::LeftButton, {}, samPoint);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, samPoint);
            // The target's point is taken first. rowPoint() moves the current record, so asking
            // for the dragged row last leaves the dragged entity current when the button goes
            // down.
            const QPoint ritaPoint = rowPoint(rita);
            QTest::mousePress(viewport, Qt::LeftButton, {}, rowPoint(sam));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, ritaPoint);
            editor.btnCancel->click();
        }, watcher);
        // The drop back on the dragged row asks like any drop; Yes there is refused.
        QCOMPARE(user.told(), QStringList{QStringLiteral("You cannot combine Orgbox with itself!!!")});
        // One question for each of the two drops, the refused one included.
        QCOMPARE(ShownOf(user, {QStringLiteral("ask")}),
                 QStringList(2, QStringLiteral("Are You sure You Want TO COMBINE These two Orgboxes?")));
        // The dragged entity is removed and the one it was dropped on stays, which fixes the
        // direction of the combine.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox WHERE id = %1").arg(sam)), qint64(0));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_orgbox WHERE id = %1").arg(rita)), qint64(1));
    }

    // Workstations that ask for the next number at the same moment each get their own.
    void companyNumbersStayUniqueUnderLoad()
    {
        // Six connections with twenty requests each make 120 numbers that all have to differ.
        constexpr int workers = 6;
        constexpr int calls = 20;
        // One list per worker, created before the first thread starts. Each thread adds to its own
        // list and the vector does not grow, so no lock is needed.
        std::vector<QStringList> codes(workers);
        std::vector<std::thread> threads;
        // Just the name of the connection is handed to the threads, because a QSqlDatabase
        // connection must be used in the thread that created it.
        const QString source = m_db->connection().connectionName();
        const int domain = m_vendorDomain;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([source, domain, w, &codes] {
                const QString name = QStringLiteral("codes%1").arg(w);
                {
                    // Each worker opens its own copy of the connection under its own name, so the
                    // requests really run side by side in separate sessions. The inner block
                    // destroys the connection object and its query before the connection is
                    // removed below, as Qt requires.
                    QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
                    // A worker that cannot connect, or a call that fails, leaves its list short;
                    // the size check after the join reports it from the main thread.
                    if (db.open()) {
                        QSqlQuery q(db);
                        for (int i = 0; i < calls; ++i)
                            if (q.exec(QStringLiteral("SELECT result FROM quendrix.pl_get_next_company_code(%1)").arg(domain))
                                && q.next())
                                codes[w] << q.value(0).toString();
                    }
                }
                QSqlDatabase::removeDatabase(name);
            });
        }
        // All workers have to be done before their lists are read, and a std::thread must be
        // joined before it is destroyed.
        for (std::thread &t : threads)
            t.join();
        QSet<QString> all;
        for (const QStringList &list : codes) {
            // Without this check a failed call would show up later as a missing number and look
            // like a duplicate.
            QCOMPARE(list.size(), calls);
            for (const QString &code : list)
                all << code;
        }
        // The set keeps equal codes once, so a single number given out twice would leave 119
        // instead of 120.
        QCOMPARE(all.size(), workers * calls);
    }
};

} // namespace tst_vendors_db

// Supplies the main function that creates the application and runs the slots. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_vendors_db::TestVendorsDb)
#include "tst_vendors_db.moc"
