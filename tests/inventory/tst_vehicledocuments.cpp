// The document actions of the vehicle lists over a scripted connection and recording print
// procedures: a print runs once per selected vehicle with its status text counting up, a
// preview once for the current one; the unsold vehicle's remittance is its charges invoice; a
// buyer invoice without an auction prints nothing but previews with auction 0; the network
// pick-up fax of a yard without a fax number has no address; titles carry the stock number;
// the police book page is of the vehicle alone. The mail menu groups the
// selected vehicles into one mail per representative. The menus built from data: labels print
// the selected vehicles, PDF forms group by consecutive description, web links open only web
// addresses for one vehicle; the User Items tab builds none of them.
#include "common/reportforms.h"
#include "frame/tabs/seam.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/inventorytab.h"
#include "inventory/workflowtab.h"
#include "listselection.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "testwaits.h"
#include "printingrecorder.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QUrl>

namespace tst_vehicledocuments {

namespace {

using ListDm = OfflineDataModule<ScriptedConnection>;
using List = TfrmChildCarData;

// Rows 0..4: vehicles 21..25, stock 1021..1025; 21 and 22 sold, the others not; only 21 has an
// auction; 21's representative is orgbox 301; 21 to 23 share a representative's mail address,
// 24 has another, 25 none.
void prepare(ListDm &dm)
{
    dm.DataAccessEnabled = true;
    // The list opens on these columns and rows, and open() checks for five of them. Row index n is
    // vehicle 21+n with stock number 1021+n; the expected texts of the tests are worked out from
    // that, so adding or moving a row shifts them.
    dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},
                             {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
                             {QStringLiteral("auction_id"), ColumnType::Integer, 0},
                             {QStringLiteral("sale_date"), ColumnType::DateTime, 0},
                             {QStringLiteral("adjuster_id"), ColumnType::Integer, 0},
                             {QStringLiteral("adjuster_email"), ColumnType::String, 60},
                             {QStringLiteral("adjuster_fax"), ColumnType::String, 30}};
    // A sale date is what makes a vehicle sold here. Vehicles 21 and 22 carry it and the other
    // rows leave it null, which is what the remittance cases depend on.
    const QDateTime sold(QDate(2026, 12, 1), QTime(10, 0));
    const QString acme = QStringLiteral("rep@acme.example");
    // The fax numbers are deliberately written in four different ways, and the fax test expects
    // one cleaned address for each; the last vehicle has neither mail address nor fax.
    dm.connection.rows = {{qint64(21), qint64(1021), qint64(801), sold, qint64(301), acme, QStringLiteral("(813) 555-0141")},
                          {qint64(22), qint64(1022), QVariant(), sold, QVariant(), acme, QStringLiteral("+1 813-555-0141")},
                          {qint64(23), qint64(1023), QVariant(), QVariant(), QVariant(), acme, QStringLiteral("813.555.0141")},
                          {qint64(24), qint64(1024), QVariant(), QVariant(), QVariant(), QStringLiteral("claims@best.example"),
                           QStringLiteral("Fax 555 0100/2")},
                          {qint64(25), qint64(1025), QVariant(), QVariant(), QVariant(), QString(), QString()}};
    // The detail record is that of vehicle 21, so a test that reads the detail panel has to select
    // row 0.
    dm.connection.answer(QStringLiteral("V_PL_DETAIL"), {{QStringLiteral("id"), ColumnType::Integer, 0}}, {{qint64(21)}});
    dm.connection.answer(QStringLiteral("pl_inventory_comment C"), {{QStringLiteral("cmts"), ColumnType::String, 100}}, {});
    dm.connection.answer(QStringLiteral("from app_user_settings"), {{QStringLiteral("value"), ColumnType::String, 10}}, {});
    // The yard is found but its fax is null, which differs from no yard at all. The network
    // pick-up case expects an empty address from it.
    dm.connection.answer(QStringLiteral("from pl_location"), {{QStringLiteral("fax"), ColumnType::String, 20}}, {{QString()}});
    // One label with the macro FILE, blank lines skipped and two copies. These values come back in
    // the recorded call as "FILE 2 skip".
    dm.connection.answer(QStringLiteral("vw_pl_label"),
                         {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 40},
                          {QStringLiteral("macro"), ColumnType::String, 40}, {QStringLiteral("skip_blank_lines"), ColumnType::Integer, 0},
                          {QStringLiteral("query_text"), ColumnType::String, 100}, {QStringLiteral("number_of_copies"), ColumnType::Integer, 0}},
                         {{qint64(1), QStringLiteral("File Label"), QStringLiteral("FILE"), 1, QStringLiteral("select 1"), 2}});
    // The order of the rows matters: Title, Title, Lien, Title gives three groups, because the
    // last Title does not follow directly on the first two. The second form has support level 0,
    // and its action is expected to be disabled.
    dm.connection.answer(QStringLiteral("pl_pool_form"),
                         {{QStringLiteral("formdesc"), ColumnType::String, 40}, {QStringLiteral("formname"), ColumnType::String, 40},
                          {QStringLiteral("filename"), ColumnType::String, 40}, {QStringLiteral("support_level"), ColumnType::Integer, 0},
                          {QStringLiteral("formhint"), ColumnType::String, 40}},
                         {{QStringLiteral("Title"), QStringLiteral("Title Application"), QStringLiteral("ta.pdf"), 1, QString()},
                          {QStringLiteral("Title"), QStringLiteral("Power of Attorney"), QStringLiteral("poa.pdf"), 0, QString()},
                          {QStringLiteral("Lien"), QStringLiteral("Lien Release"), QStringLiteral("lr.pdf"), 2, QString()},
                          {QStringLiteral("Title"), QStringLiteral("Duplicate Title"), QStringLiteral("dt.pdf"), 1, QString()}});
    // The first address is in mixed case and holds a placeholder for the stock number; the second
    // is a file address, which must be refused.
    dm.connection.answer(QStringLiteral("stringtype=17"),
                         {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("sdesc"), ColumnType::String, 40},
                          {QStringLiteral("svalue"), ColumnType::String, 200}},
                         {{qint64(7), QStringLiteral("Lookup"), QStringLiteral("HTTPS://Lookup.Example/Car?stock=[INVENTORY__CTRL_NUM]")},
                          {qint64(8), QStringLiteral("Local"), QStringLiteral("file:///etc/passwd")}});
    // This is the same address as in vehicle 21's own row, so the mailed final invoice expects one
    // text whichever of the two is read.
    dm.connection.answer(QStringLiteral("from PL_ORGBOX"), {{QStringLiteral("EMAIL"), ColumnType::String, 60}},
                         {{QStringLiteral("rep@acme.example")}});
}

} // namespace

// The tests of the active vehicles' list share one pattern: open() builds the list over the
// scripted rows, rows are selected, an action is triggered, and the recorded calls are compared as
// text. The two User Items tests build their own data module and form and leave the members empty.
class TestVehicleDocuments : public QObject
{
    Q_OBJECT

private:
    // Declared before the list, so that the list, which is given a plain pointer to it, is
    // destroyed first even without cleanup().
    std::unique_ptr<ListDm> dm;
    std::unique_ptr<TfrmActive> list;
    QStringList statuses;

    // Builds the data module with its answers before the list is activated, since activation loads
    // the rows. A failed check in here returns from open() alone, and the calling test then goes
    // on.
    void open()
    {
        dm = std::make_unique<ListDm>();
        prepare(*dm);
        list = std::make_unique<TfrmActive>();
        list->SetDataModule(dm.get());
        // Connected before FormActivate() so that no status text is missed.
        connect(list.get(), &TfrmMDIChildData::statusPanelText, this, [this](int, const QString &text) {
            // The list's own status texts (its row count) are not the run's.
            if (text.startsWith(QLatin1String("Printing")))
                statuses << text;
        });
        list->FormActivate();
        QCOMPARE(list->adsMaster->RecordCount(), 5);
    }
    // Finds the action by its object name, as its menu or button would run it. The check for
    // enabled is needed because a disabled action ignores trigger(), and the test would then fail
    // later with an unexplained empty list of calls.
    void trigger(const char *name)
    {
        auto *action = list->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        QVERIFY2(action->isEnabled(), name);
        action->trigger();
    }

private Q_SLOTS:
    // Test mode sends the standard paths to separate test folders, so a run does not read or
    // change the user's own files there.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // One object serves all the test functions and data rows, so texts counted by the one before
    // must be dropped here.
    void init() { statuses.clear(); }
    // Runs after every test function and data row, also a failed one. The list goes first because
    // it still refers to the data module.
    void cleanup()
    {
        list.reset();
        dm.reset();
    }

    // A print runs for the rows in the order the user picked them (Ctrl and a click each).
    void printRunsInTheOrderTheRowsWerePicked()
    {
        PrintingRecorder recorder;
        open();
        // The grid needs a real layout on screen before a cell has a position that can be clicked.
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // A click with Ctrl toggles a row, so a row left selected by opening the list would be
        // switched off instead of picked.
        list->gridMain->clearSelection();
        // The picks are neither ascending nor descending: the list's own order would give 21, 23,
        // 25 and its reverse 25, 23, 21, so the expected 23, 21, 25 can come from the order of the
        // clicks alone.
        for (const int row : {2, 0, 4}) {
            const QRect cell = list->gridMain->visualRect(list->gridMain->model()->index(row, 1));
            QVERIFY(cell.isValid());
            QTest::mouseClick(list->gridMain->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
        // Brings the action states up to date with the clicked rows before trigger() checks that
        // the action is enabled.
        list->UpdateActions();
        trigger("act_prnFinalInvoice");
        QCOMPARE(recorder.byVehicle(), (QStringList{QStringLiteral("final 23"), QStringLiteral("final 21"), QStringLiteral("final 25")}));
    }

    // Five final invoices, two copies each, the status counting 1 to 5 of 5.
    void printRunsForEverySelectedRow()
    {
        PrintingRecorder recorder;
        open();
        selectRows(*list, {0, 1, 2, 3, 4});
        trigger("act_prnFinalInvoice");
        QStringList expected, counted;
        // For i = 0 the expected call is "final 21 'Final Invoice 1021' 2" and the status is
        // "Printing Final Invoices 1 of 5"; for i = 4 they name vehicle 25 and "5 of 5".
        for (int i = 0; i < 5; ++i) {
            expected << QStringLiteral("final %1 'Final Invoice %2' 2").arg(21 + i).arg(1021 + i);
            counted << QStringLiteral("Printing Final Invoices %1 of 5").arg(i + 1);
        }
        QCOMPARE(recorder.asked, expected);
        QCOMPARE(statuses, counted);
        // A preview wants one vehicle.
        QVERIFY(!list->findChild<QAction *>(QStringLiteral("act_viewFinalInvoice"))->isEnabled());
    }

    // The row is the zero-based index into the scripted rows, so row 2 is vehicle 23 with stock
    // number 1023. The calls are the complete list expected, and an empty list means that nothing
    // may be printed.
    void choicesPerVehicle_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("remittance of a sold vehicle") << 1 << QStringLiteral("act_prnRemittanceInvoice")
                                                      << QStringList{QStringLiteral("remittance 22 'Remittance Invoice 1022' 2")};
        // Vehicle 23 has no sale date, so its remittance turns into the charges invoice. The print
        // and the preview below must pass the same list of charges and differ in the last word
        // alone.
        QTest::newRow("remittance of an unsold vehicle prints all charges")
            << 2 << QStringLiteral("act_prnRemittanceInvoice") << QStringList{QStringLiteral("charges 23 5,6,50 print")};
        QTest::newRow("remittance preview, unsold") << 2 << QStringLiteral("act_viewRemittanceInvoice")
                                                    << QStringList{QStringLiteral("charges 23 5,6,50 preview")};
        // The 801 comes from the row's auction. The two cases after it use vehicle 23, whose
        // auction is null: the print is dropped, while the preview goes ahead with 0.
        QTest::newRow("buyer invoice with its auction") << 0 << QStringLiteral("actPrintBuyerInvoice")
                                                        << QStringList{QStringLiteral("receipt 801 21 print")};
        QTest::newRow("buyer invoice without an auction prints nothing") << 2 << QStringLiteral("actPrintBuyerInvoice") << QStringList{};
        QTest::newRow("buyer invoice preview without an auction") << 2 << QStringLiteral("actViewBuyerInvoice")
                                                                  << QStringList{QStringLiteral("receipt 0 23 preview")};
        // The number after the title changes with the action: 2 when the final invoice is printed,
        // 0 when it is previewed, and 3 followed by the address when it is mailed.
        QTest::newRow("final invoice mailed to the representative")
            << 0 << QStringLiteral("act_emailOneCopyFinalInvoice")
            << QStringList{QStringLiteral("final 21 'Final Invoice 1021' 3 rep@acme.example")};
        QTest::newRow("network pick-up fax without a yard fax") << 2 << QStringLiteral("act_emailNetworkPickup")
                                                                 << QStringList{QStringLiteral("network pickup 23 mail '' Network_Pickup_Order_1023")};
        QTest::newRow("car preview with the row's auction") << 0 << QStringLiteral("actCarView")
                                                            << QStringList{QStringLiteral("car view 801 21 0")};
        QTest::newRow("bidding history") << 1 << QStringLiteral("actBidHistory")
                                         << QStringList{QStringLiteral("bids 22 'Bidding History For Stock #1022'")};
    }
    void choicesPerVehicle()
    {
        QFETCH(int, row);
        QFETCH(QString, action);
        QFETCH(QStringList, calls);
        PrintingRecorder recorder;
        open();
        selectRows(*list, {row});
        // The converted text is a temporary that lives until the end of this statement, so the
        // pointer stays valid for the whole call. It must not be kept in a variable first.
        trigger(action.toLatin1().constData());
        QCOMPARE(recorder.asked, calls);
    }

    // Three condition reports, one per vehicle, counted through the shared status text.
    void conditionReportsCountUp()
    {
        PrintingRecorder recorder;
        open();
        // Picking every second row shows that the count runs over the selected vehicles, 1 to 3 of
        // 3, and not over their positions in the list.
        selectRows(*list, {0, 2, 4});
        trigger("actCR_MainPrint");
        QCOMPARE(recorder.asked,
                 (QStringList{QStringLiteral("cr main 21 1"), QStringLiteral("cr main 23 1"), QStringLiteral("cr main 25 1")}));
        QCOMPARE(statuses, (QStringList{QStringLiteral("Printing CR Reports 1 of 3"), QStringLiteral("Printing CR Reports 2 of 3"),
                                        QStringLiteral("Printing CR Reports 3 of 3")}));
    }

    // The detail panel's money figures preview the vehicle's invoices.
    void detailDoubleClicks()
    {
        PrintingRecorder recorder;
        open();
        selectRows(*list, {0});
        // The detail panel shows the current vehicle.
        if (!list->adsDetail->Active())
            list->adsDetail->Open();
        QVERIFY(!list->adsDetail->IsEmpty());
        // The order of the names is the order of the expected calls: the total of the charges
        // previews the charges invoice, the proceeds preview the final invoice.
        for (const char *name : {"lblTOTAL_CHARGES", "lblPROCEED_RESULT"}) {
            auto *figure = list->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(figure, name);
            QTest::mouseDClick(figure, Qt::LeftButton);
        }
        QCOMPARE(recorder.asked,
                 (QStringList{QStringLiteral("charges 21 5,6,50 preview"), QStringLiteral("final 21 'Final Invoice 1021' 0")}));
    }

    // The quick menu's copies follow their actions and run them.
    void quickMenuRepeatsTheInvoices()
    {
        PrintingRecorder recorder;
        open();
        selectRows(*list, {0});
        QAction *found = nullptr;
        // Searches the submenus of the quick menu, not the entries that stand directly in it. A
        // later match replaces an earlier one, and the entry stays null if the caption, dots
        // included, is not found.
        for (QMenu *menu : list->popDo->findChildren<QMenu *>()) {
            for (QAction *entry : menu->actions())
                found = entry->text() == QLatin1String("Vendor All Charges Invoice...") ? entry : found;
        }
        QVERIFY(found && found->isEnabled());
        found->trigger();
        QCOMPARE(recorder.asked, QStringList{QStringLiteral("charges 21 5,6,50 preview")});
        // The same entry is checked again without a new search: with two vehicles selected it must
        // follow its preview action and become disabled.
        selectRows(*list, {0, 1});
        QVERIFY(!found->isEnabled());
    }

    // Three vehicles of one representative make one mail, in the order they were picked; a
    // second representative makes a second mail, announced first.
    void mailGroupsByRepresentative()
    {
        open();
        QList<TMailMessage> sent;
        // Takes the place of the mail program and reports each mail as sent. It refers to the
        // local list of mails, so no mail may be triggered after this function has returned.
        list->SendMailMessage = [&](const TMailMessage &message, QString *) {
            sent << message;
            return true;
        };
        ModalWatcher watcher;
        selectRows(*list, {0, 1, 2});
        list->itmEmailAdjuster->trigger();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).To, QStringList{QStringLiteral("rep@acme.example")});
        QCOMPARE(sent.at(0).Subject, QStringLiteral("Stock #(s): 1021, 1022, 1023"));
        // One link per vehicle, so all three vehicles are in the body of the single mail.
        QCOMPARE(sent.at(0).Body.count(QStringLiteral("fuseaction=assignment.view&carid=")), 3);
        // A single mail is sent without any announcement; this also leaves the watcher empty for
        // the two-mail case below.
        QVERIFY(watcher.texts.isEmpty());
        // The stock numbers and lines follow the order the vehicles were picked in.
        sent.clear();
        selectRows(*list, {2, 0, 1});
        list->itmEmailAdjuster->trigger();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).Subject, QStringLiteral("Stock #(s): 1023, 1021, 1022"));

        sent.clear();
        // Vehicles 21 and 24 have different addresses, so two mails are due. The first is for 21,
        // picked first, and the second is checked below.
        selectRows(*list, {0, 3});
        list->itmEmailAdjuster->trigger();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("You Are About To Process  2  E-Mail(s)...")});
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).To, QStringList{QStringLiteral("claims@best.example")});
        QCOMPARE(sent.at(1).Subject, QStringLiteral("Stock #(s): 1024"));

        // "Other": the user addresses it in the mail program.
        sent.clear();
        selectRows(*list, {0});
        list->itmEmailOther->trigger();
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.at(0).To.isEmpty());
    }

    // "Representative" of the fax button's menu faxes through the pool's gateway: the number's
    // digits (and decimal separator), its "+" and "-" and anything else left out, then the suffix.
    void faxGoesToTheRepresentativesNumber_data()
    {
        // The expected address is the cleaned number plus the suffix set in the test. For example
        // "Fax 555 0100/2" loses its letters, blanks and slash and becomes 55501002.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("address");
        QTest::newRow("brackets, blanks and dashes") << 0 << QStringLiteral("8135550141@fax.example");
        QTest::newRow("plus sign") << 1 << QStringLiteral("18135550141@fax.example");
        QTest::newRow("decimal separators stay") << 2 << QStringLiteral("813.555.0141@fax.example");
        QTest::newRow("letters and a slash go") << 3 << QStringLiteral("55501002@fax.example");
    }
    void faxGoesToTheRepresentativesNumber()
    {
        QFETCH(int, row);
        QFETCH(QString, address);
        open();
        // Changes a copy and hands the whole session back, so that the suffix is the one value
        // that differs from the session the list was opened with.
        TSession session = dm->Session;
        session.FaxSuffix = QStringLiteral("@fax.example");
        dm->SetSession(session);
        QList<TMailMessage> sent;
        list->SendMailMessage = [&](const TMailMessage &message, QString *) {
            sent << message;
            return true;
        };
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        selectRows(*list, {row});
        auto *fax = list->findChild<QToolButton *>(QStringLiteral("btnFAX"));
        QVERIFY(fax);
        // The user drops the fax button's menu and picks its first entry.
        bool enabled = false;
        // Queued before the click, because the click may not return while the menu is open; the
        // keys have to come from within the event loop. Down moves to the first entry and Return
        // runs it. The enabled state is stored and checked after the menu has closed, since a
        // failed check here would leave the menu open without its keys.
        QTimer::singleShot(0, list.get(), [&] {
            WAIT_VERIFY(list->popMail->isVisible());
            enabled = list->itmEmailAdjuster->isEnabled();
            QTest::keyClick(list->popMail, Qt::Key_Down);
            QTest::keyClick(list->popMail, Qt::Key_Return);
        });
        QTest::mouseClick(fax, Qt::LeftButton);
        WAIT_VERIFY(!list->popMail->isVisible());
        QVERIFY(enabled);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).To, QStringList{address});
    }

    void representativeNeedsAnAddress()
    {
        open();
        selectRows(*list, {4});
        // The entry's state is worked out when the menu is about to open, so the handler is called
        // directly instead of showing the menu. It must be called again after the selection
        // changes, as below.
        list->popMailPopup();
        QVERIFY(!list->itmEmailAdjuster->isEnabled());
        selectRows(*list, {3});
        list->popMailPopup();
        QVERIFY(list->itmEmailAdjuster->isEnabled());
    }

    void menusBuiltFromData()
    {
        PrintingRecorder prints;
        // A reference, not a copy, so calls recorded later in this test show up in it.
        const QStringList &printed = prints.asked;
        open();
        auto *forms = list->MainMenu1->findChild<QMenu *>(QStringLiteral("mnuPdfForms"));
        QVERIFY(forms);
        QStringList groups;
        for (QAction *item : forms->actions())
            groups << item->text();
        QCOMPARE(groups, (QStringList{QStringLiteral("Title"), QStringLiteral("Lien"), QStringLiteral("Title")}));
        // Four actions for three groups: the forms count singly here, in the order of the scripted
        // rows.
        QCOMPARE(list->PdfActions.size(), 4);
        QVERIFY(list->PdfActions.at(0)->isEnabled());
        QVERIFY(!list->PdfActions.at(1)->isEnabled());

        QCOMPARE(list->LabelActions.size(), 1);
        // Labels go out as one call naming both vehicles, "21,23", unlike the invoices, which make
        // one call per vehicle.
        selectRows(*list, {0, 2});
        list->LabelActions.first()->trigger();
        QCOMPARE(printed, QStringList{QStringLiteral("labels 21,23 FILE 2 skip")});
        // A label printed, and a PDF form filled, become the window's last action: the repeat
        // button prints the label again for the vehicles selected now.
        QCOMPARE(list->actRepeatLastAction->text(), QStringLiteral("File Label"));
        selectRows(*list, {1});
        list->actRepeatLastAction->trigger();
        QCOMPARE(printed.last(), QStringLiteral("labels 22 FILE 2 skip"));
        // The cast is needed just to look the action up in the window's list of non-const
        // pointers; nothing is changed through it.
        for (const QAction *form : std::as_const(list->PdfActions)) {
            QCOMPARE(form->property("Tag").toInt(), 1);
            QVERIFY(list->actions().contains(const_cast<QAction *>(form)));
        }
    }

    void webLinks()
    {
        open();
        ScriptedInteraction user;
        const QList<QUrl> &opened = user.opened;
        const QList<QAction *> links = list->popWEBLinks->actions();
        QCOMPARE(links.size(), 2);
        // With two vehicles selected the link must give the message and open nothing. The next
        // selection leaves one vehicle, so the same link then goes through.
        selectRows(*list, {0, 1});
        links.at(0)->trigger();
        QCOMPARE(user.told(), QStringList{QStringLiteral("You Must Have One Vehicle Selected!!!")});
        selectRows(*list, {1});
        links.at(0)->trigger();
        // The placeholder is filled with the stock number of row 1, and the whole address is
        // expected in lower case, path included: "/Car" becomes "/car".
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://lookup.example/car?stock=1022"))});
        links.at(1)->trigger();
        // The file address adds no opened page, so the count stays at 1, but it does add a second
        // message to the one about the selection.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(user.told().size(), 2);
    }

    // The User Items tab lists the administrator's saved searches; the pool's labels, PDF forms
    // and web links are not offered there.
    void userItemsBuildNoDataMenus()
    {
        // Declared before the form so that it outlives it; the form keeps working on this module
        // until the end of the function.
        ListDm userDm;
        prepare(userDm);
        // The saved searches are answered with their columns but no rows, which is the case of an
        // administrator who has stored none.
        userDm.connection.answer(QStringLiteral("stringtype=34"),
                                 {{QStringLiteral("svalue1"), ColumnType::String, 20}, {QStringLiteral("sdesc"), ColumnType::String, 40},
                                  {QStringLiteral("svalue"), ColumnType::String, 200}},
                                 {});
        ModalWatcher watcher;
        TfrmWorkflow userItems;
        userItems.SetDataModule(&userDm);
        userItems.FormActivate();
        QVERIFY(userItems.adsMaster->Active());
        // prepare() has scripted labels, forms and links for this module too, so empty menus mean
        // that the tab does not build them, not that there was nothing to show.
        QVERIFY(userItems.LabelActions.isEmpty());
        QVERIFY(userItems.PdfActions.isEmpty());
        QVERIFY(!userItems.MainMenu1->findChild<QMenu *>(QStringLiteral("mnuPdfForms")));
        QVERIFY(userItems.popWEBLinks->actions().isEmpty());
        QCOMPARE(watcher.texts, QStringList());
    }

    // A saved search is a text of the string table: the list that runs it marks its query as
    // that stored text (the server runs it read-only); the list's own conditions are not marked.
    void savedSearchRunsAsAStoredText()
    {
        ListDm userDm;
        prepare(userDm);
        userDm.connection.answer(QStringLiteral("stringtype=34"),
                                 {{QStringLiteral("svalue1"), ColumnType::String, 20}, {QStringLiteral("sdesc"), ColumnType::String, 40},
                                  {QStringLiteral("svalue"), ColumnType::String, 200}},
                                 {{QString(), QStringLiteral("Fords"), QStringLiteral("(make = 'FORD')")}});
        ModalWatcher watcher;
        TfrmWorkflow userItems;
        userItems.SetDataModule(&userDm);
        userItems.FormActivate();
        // Returns null when no entry has the caption, so both entries are verified before either
        // is triggered. The cast on the last return gives the lambda a single return type.
        const auto item = [&](const QString &caption) {
            for (TSubFilterMenuItem *action : userItems.popSubFilter->findChildren<TSubFilterMenuItem *>()) {
                if (action->text() == caption)
                    return action;
            }
            return static_cast<TSubFilterMenuItem *>(nullptr);
        };
        // Walks back from the newest query and takes the first that names the list's view, because
        // other queries may have been opened after it. Without a match it returns an empty call,
        // on which the checks for the condition and the mark fail.
        const auto lastListQuery = [&] {
            for (qsizetype i = userDm.connection.opened.size() - 1; i >= 0; --i) {
                if (userDm.connection.opened.at(i).sql.contains(u"V_PL_WORKFLOW"))
                    return userDm.connection.opened.at(i);
            }
            return ScriptedConnection::Call{};
        };
        QVERIFY(item(QStringLiteral("Fords")) && item(QStringLiteral("No Items Selected")));
        item(QStringLiteral("Fords"))->trigger();
        QVERIFY(lastListQuery().sql.contains(u"(make = 'FORD')"));
        // The mark is made of a fixed prefix and the caption of the search, so the caption Fords
        // gives "saved search Fords".
        QCOMPARE(lastListQuery().params.asString(QString(kStoredQueryItem)), QStringLiteral("saved search Fords"));
        // Going back to no search has to run the list again without the mark; a mark left over
        // from the search before would present the list's own query as a stored text.
        item(QStringLiteral("No Items Selected"))->trigger();
        // An empty call would satisfy this line as well; the checks above have already shown that
        // a list query was opened.
        QVERIFY(!lastListQuery().params.contains(QString(kStoredQueryItem)));
    }

    // Each document of one vehicle asks the prints for that document with the row's vehicle.
    void documentsOfOneVehicle_data()
    {
        // All cases run on row 0, so every expected text names vehicle 21, and titles carry 1021.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("asked");
        QTest::newRow("sticker print") << QStringLiteral("act_prnStickers") << QStringLiteral("stickers 21 print");
        QTest::newRow("pick-up order, both copies")
            << QStringLiteral("act_prnPickupOrder") << QStringLiteral("pickup 21 print both copies");
        QTest::newRow("inventory sheet, one copy")
            << QStringLiteral("act_prnInventorySheet") << QStringLiteral("sheet 21 print");
        QTest::newRow("final invoice preview")
            << QStringLiteral("act_viewFinalInvoice") << QStringLiteral("final 21 'Final Invoice 1021' 0");
        QTest::newRow("confirmation letter")
            << QStringLiteral("act_prnConfirmationLetter") << QStringLiteral("confirmation 21 'Confirmation Letter 1021' 2");
        QTest::newRow("bill of sale of the vehicle's auction")
            << QStringLiteral("act_prnBillOfSale") << QStringLiteral("bill of sale 0 21 print");
        QTest::newRow("block ticket preview") << QStringLiteral("act_viewBlockTicket") << QStringLiteral("block 0 21 preview");
        QTest::newRow("delivery ticket") << QStringLiteral("actPrintDeliveryTicket") << QStringLiteral("delivery 21 print");
        QTest::newRow("network invoice") << QStringLiteral("act_prnNetworkInvoice")
                                         << QStringLiteral("network invoice 21 'Network Remaining Balance Invoice 1021' 2");
        QTest::newRow("file label preview") << QStringLiteral("act_viewFileLabel") << QStringLiteral("file label 21 0");
        QTest::newRow("police book") << QStringLiteral("actPrintPoliceBook")
                                     << QStringLiteral("police book 21 print");
    }
    void documentsOfOneVehicle()
    {
        QFETCH(QString, action);
        QFETCH(QString, asked);
        PrintingRecorder recorder;
        open();
        selectRows(*list, {0});
        auto *item = list->findChild<QAction *>(action);
        QVERIFY(item && item->isEnabled());
        // An action could be present and enabled while its hint still says that it is not
        // available, so the hint is checked as well.
        QVERIFY(!item->toolTip().startsWith(QLatin1String("Not available")));
        trigger(action.toLatin1().constData());
        // Compares the whole list, so a second document printed by the same action would fail the
        // test too.
        QCOMPARE(recorder.asked, QStringList{asked});
    }
};

} // namespace tst_vehicledocuments

// The forms under test are widgets, so this main function provides an application object with a
// GUI. The include after it is needed because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(tst_vehicledocuments::TestVehicleDocuments)
#include "tst_vehicledocuments.moc"
