// The dispatcher's routes: which window takes each family of code, what the user is told, the
// tab-window rule, the check-in reader, and the scanner's Ctrl+L hook.
#include "frame/barcode/barcodedispatcher.h"
#include "frame/datamodule/dmmain.h"
#include "intakerecorder.h"
#include "frame/barcode/barcodetargets.h"
#include "frame/bases/mdichildbase.h"
#include "frame/tabs/seam.h"
#include "common/zexception.h"
#include "scriptedinteraction.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <map>
#include <memory>

namespace tst_barcodedispatcher {

namespace {

// Every call a target receives, in order, as "Window.Operation(arguments)".
QStringList calls;

// The pickup dialog as the dispatcher asks for it, of the intake subsystem.
class Pickups final : public IntakeRecorder
{
public:
    Pickups()
    {
        // Stands in for the pickup dialog: it notes the vehicle id and whether the keys went
        // along, then returns 1. dispatch() keeps a Pickups object alive while the code is routed,
        // so the row "42 with keys" ends with MarkPickedUp(42,keys).
        pickedUp = [](const TWindowPlace &, qint64 inventoryId, bool keys) {
            calls << QStringLiteral("MarkPickedUp(%1,%2)").arg(inventoryId).arg(keys ? "keys" : "no keys");
            return 1;
        };
    }
};

// A vehicle list that knows the vehicles 42 and 1234.
class FakeVehicleList : public TfrmMDIChildBase, public IBarcodeVehicleList
{
public:
    explicit FakeVehicleList(const QString &caption) { SetCaption(caption); }

    // The call is noted before anything can fail, so a filter that throws still leaves its trace
    // in the list. Afterwards m_current holds the id if the list knows it, and is empty otherwise.
    void SetFieldFilter(const QString &fieldName, const QString &value, int kind, int minLength) override
    {
        calls << Caption() + QStringLiteral(".SetFieldFilter(%1=%2,%3,%4)").arg(fieldName, value).arg(kind).arg(minLength);
        if (m_fails)
            throw ZException(QStringLiteral("connection lost"));
        // Clearing first keeps a vehicle found by an earlier scan from passing as the result of
        // this one. Filtering for 42 sets the current id to 42; filtering for 99, or for text that
        // is no number and so converts to 0, leaves it empty.
        m_current.reset();
        if (known(value.toLongLong()))
            m_current = value.toLongLong();
    }
    void ClearFilter() override { calls << Caption() + QStringLiteral(".ClearFilter"); }
    QString SubFilterCaption() const override { return m_subFilter; }
    // The new caption is kept, so the choice outlasts the scan. routes() therefore sets the
    // sub-filter afresh for each row.
    void SelectSubFilter(const QString &caption) override
    {
        calls << Caption() + QStringLiteral(".SelectSubFilter(%1)").arg(caption);
        m_subFilter = caption;
    }
    // Answers from the same two known ids but leaves m_current alone, so CurrentId() still reports
    // the last SetFieldFilter.
    bool LocateCar(qint64 inventoryId) override
    {
        calls << Caption() + QStringLiteral(".LocateCar(%1)").arg(inventoryId);
        return known(inventoryId);
    }
    std::optional<qint64> CurrentId() const override { return m_current; }
    void EditInternalChargePickup(qint64 chargeId) override
    {
        calls << Caption() + QStringLiteral(".EditInternalChargePickup(%1)").arg(chargeId);
    }
    void EditInternalChargeDelivery(qint64 chargeId) override
    {
        calls << Caption() + QStringLiteral(".EditInternalChargeDelivery(%1)").arg(chargeId);
    }
    // The action name is recorded as it arrives, so the expected rows spell out names such as
    // "Inventory.actMarkOffLot".
    void RunAction(const QString &actionName) override { calls << Caption() + u'.' + actionName; }

    QString m_subFilter = QStringLiteral("Active ");
    bool m_fails = false;

private:
    static bool known(qint64 id) { return id == 42 || id == 1234; }
    std::optional<qint64> m_current;
};

class FakeBuyers : public TfrmMDIChildBase, public IBarcodeBuyerList
{
public:
    FakeBuyers() { SetCaption(QStringLiteral("Buyers")); }
    // Both badge calls are recorded under the name LocateBadge and differ by their argument count:
    // one argument for the plain badge, two when a check number came along.
    void LocateBadge(qint64 badgeId) override { calls << QStringLiteral("Buyers.LocateBadge(%1)").arg(badgeId); }
    void LocateBadgeCard(qint64 badgeId, int check) override
    {
        calls << QStringLiteral("Buyers.LocateBadge(%1,%2)").arg(badgeId).arg(check);
    }
    void LocateBuyer(qint64 orgboxId) override { calls << QStringLiteral("Buyers.LocateBuyer(%1)").arg(orgboxId); }
};

// A plain dialog, not a tab: SelectTab cannot return it, so a code reaches it when it is the
// active form.
class FakeSignIn : public QDialog, public IBarcodeBuyerSignIn
{
public:
    // Window titles matter for the dialogs because the "Does Not Support" message quotes the title
    // of the active window.
    FakeSignIn() { setWindowTitle(QStringLiteral("Buyer Sign In")); }
    void ProcessBadge(qint64 badgeId) override { calls << QStringLiteral("SignIn.ProcessBadge(%1)").arg(badgeId); }
    void ProcessBadgeCard(qint64 badgeId, int check) override
    {
        calls << QStringLiteral("SignIn.ProcessBadge(%1,%2)").arg(badgeId).arg(check);
    }
    void LocateBuyer(qint64 orgboxId) override { calls << QStringLiteral("SignIn.LocateBuyer(%1)").arg(orgboxId); }
};

class FakeSaleLines : public QDialog, public IBarcodeSaleLineBuilder
{
public:
    FakeSaleLines() { setWindowTitle(QStringLiteral("Build Sale Lines")); }
    void AddVehicleToSaleLine(qint64 inventoryId, int position) override
    {
        calls << QStringLiteral("SaleLines.AddVehicleToSaleLine(%1,%2)").arg(inventoryId).arg(position);
    }
};

class FakeCarEditor : public QDialog, public IBarcodeCarEditor
{
public:
    // The flag is fixed for the object's life, so the test class holds two editors, one that
    // switches vehicles and one that refuses. Both carry the title "Vehicle 17", which the refusal
    // message must quote.
    explicit FakeCarEditor(bool fails)
        : m_fails(fails)
    {
        setWindowTitle(QStringLiteral("Vehicle 17"));
    }
    void OpenCarBySearch(qint64 inventoryId) override
    {
        // Noted before the throw, so the failing row can prove that the editor was asked first and
        // the message came after.
        calls << QStringLiteral("CarEditor.OpenCarBySearch(%1)").arg(inventoryId);
        if (m_fails)
            throw ZException(QStringLiteral("The vehicle has unsaved changes"));
    }

private:
    bool m_fails;
};

// Reached in two ways: as the active form, where a 44 code moves to a vehicle in the auction
// already open, and through the frame's BidEntry hook, where the auction is opened first.
class FakeBidEntry : public QDialog, public IBarcodeBidEntry
{
public:
    FakeBidEntry() { setWindowTitle(QStringLiteral("Bid Entry")); }
    void LocateVehicle(qint64 inventoryId) override { calls << QStringLiteral("BidEntry.LocateVehicle(%1)").arg(inventoryId); }
    void OpenAuction(qint64 auctionId) override { calls << QStringLiteral("BidEntry.OpenAuction(%1)").arg(auctionId); }
    void ExecuteAuction(qint64 auctionId, qint64 startInventoryId) override
    {
        calls << QStringLiteral("BidEntry.ExecuteAuction(%1,%2)").arg(auctionId).arg(startInventoryId);
    }
};

} // namespace

// The check-in reader, known to the dispatcher by its class name and its memos.
class TfrmReadCheckInBarcode : public QDialog
{
    Q_OBJECT

public:
    // The three fields are children of the dialog, which deletes them. A test chooses the
    // receiving field by giving it the focus before it dispatches.
    TfrmReadCheckInBarcode()
        : memoVINBarcode(new QPlainTextEdit(this))
        , memoTitleBarcode(new QPlainTextEdit(this))
        , edtOther(new QLineEdit(this))
    {
        // The object names must stay exactly as written, since the memos are known by them. The
        // class sits in a namespace, so its meta-object class name carries the prefix
        // "tst_barcodedispatcher::".
        memoVINBarcode->setObjectName(QStringLiteral("memoVINBarcode"));
        memoTitleBarcode->setObjectName(QStringLiteral("memoTitleBarcode"));
        edtOther->setObjectName(QStringLiteral("edtOther"));
    }
    QPlainTextEdit *memoVINBarcode;
    QPlainTextEdit *memoTitleBarcode;
    QLineEdit *edtOther;
};

// One object serves all the test slots, so windows, flags and the active form carry over from one
// slot to the next. A test that changes a fixture has to put it back or set it anew before use.
class TestBarcodeDispatcher : public QObject
{
    Q_OBJECT

private:
    // The captions double as tab names: SelectTab compares them with the name the dispatcher asks
    // for, so changing one here breaks the routes to that tab.
    FakeVehicleList m_locate{QStringLiteral("Locate")};
    FakeVehicleList m_inventory{QStringLiteral("Inventory")};
    FakeVehicleList m_assignments{QStringLiteral("Assignments")};
    FakeBuyers m_buyers;
    FakeSignIn m_signIn;
    FakeSaleLines m_saleLines;
    FakeCarEditor m_carEditor{false};
    FakeCarEditor m_failingEditor{true};
    FakeBidEntry m_bidEntry;
    // Implements no target interface. It stands for a dialog that has nothing to do with barcodes
    // and blocks the way to the tabs.
    QDialog m_otherDialog;
    // Maps the short labels of the "active" column to windows. The pointers are not owned.
    std::map<QString, QWidget *> m_forms;
    QWidget *m_active = nullptr;
    // Zero means that no auction is running; the rows for 44 use 0 and 5 to take either path.
    qint64 m_auction = 0;
    bool m_withBuyers = true;
    bool m_withBidEntry = true;
    // The session the pickup dialog opens for.
    TdmMain m_dm;

    // Builds the dispatcher's view of the application from fixtures. The hooks capture this and
    // read the members when called, so a flag or auction changed after frame() still counts.
    TBarcodeFrame frame()
    {
        TBarcodeFrame f;
        f.DataModule = &m_dm;
        f.ActiveForm = [this] { return m_active; };
        // Selecting a tab also makes it the active form, as it would for a user. That is why a
        // failure after the switch names the new tab: a 41 code scanned in Inventory that fails in
        // Locate is reported for "Locate".
        f.SelectTab = [this](const QString &name) -> QWidget * {
            // The element type is spelled out because the pointers have different classes, from
            // which a bare braced list could not deduce a common one.
            for (auto *tab : std::initializer_list<TfrmMDIChildBase *>{&m_locate, &m_inventory, &m_assignments, &m_buyers}) {
                // With m_withBuyers off, the Buyers tab is passed over and the loop falls through
                // to nullptr. The active form then stays what it was.
                if (tab->Caption() == name && (tab != &m_buyers || m_withBuyers))
                    return m_active = tab;
            }
            return nullptr;
        };
        f.ActiveAuctionId = [this] { return m_auction; };
        // Knows one charge, 311, which belongs to vehicle 42. Another id, table or field gives an
        // empty string, and the route then filters by ID=-1, as the row for charge 999 shows.
        f.GetFieldsById = [](qint64 id, const QString &table, const QString &field) {
            return id == 311 && table == QLatin1String("PL_INVENTORY_INTERNAL") && field == QLatin1String("INVENTORY_ID")
                       ? QStringLiteral("42")
                       : QString();
        };
        f.SelectActiveAuction = [] { calls << QStringLiteral("SelectActiveAuction"); };
        f.BidEntry = [this]() -> IBarcodeBidEntry * { return m_withBidEntry ? &m_bidEntry : nullptr; };
        return f;
    }

    // The user of one test: each message the dispatcher gives joins the targets' calls.
    static void tellIntoCalls(ScriptedInteraction &user)
    {
        // The messages go into the same list as the target calls, so a comparison also checks
        // their order: without an auction the user is told first and SelectActiveAuction follows.
        // The callback holds a reference to user and is stored in user itself, so it cannot
        // outlive it.
        user.whileAsked = [&user](const QString &line) {
            if (line.startsWith(QLatin1String("inform")))
                calls << QStringLiteral("message: ") + user.texts.last();
        };
    }

    // Runs one code from start to end against fresh helpers and returns what happened. The label
    // must be a key of m_forms, since at() throws for an unknown one.
    QStringList dispatch(const QString &code, const QString &active)
    {
        calls.clear();
        ScriptedInteraction user;
        tellIntoCalls(user);
        // Set for each call, because an earlier route may have left another tab active through
        // SelectTab.
        m_active = m_forms.at(active);
        // Declared before the dispatcher, so it is destroyed after it and the pickup callback
        // stays in place for the whole dispatch.
        Pickups pickups;
        TBarcodeDispatcher dispatcher(frame());
        dispatcher.DispatchBarcode(code);
        return calls;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_otherDialog.setWindowTitle(QStringLiteral("Edit Charges"));
        // Assignments and Buyers have no label here: no test starts from them, they are reached
        // through SelectTab.
        m_forms = {{QStringLiteral("Locate"), &m_locate},       {QStringLiteral("Inventory"), &m_inventory},
                   {QStringLiteral("sign-in"), &m_signIn},      {QStringLiteral("sale lines"), &m_saleLines},
                   {QStringLiteral("car editor"), &m_carEditor}, {QStringLiteral("failing editor"), &m_failingEditor},
                   {QStringLiteral("bid entry"), &m_bidEntry},  {QStringLiteral("dialog"), &m_otherDialog}};
        // Every window stays open for the whole run. So the rows prove that the active form
        // decides, not the mere presence of a window: the sign-in dialog is visible even when a
        // badge must go to Buyers.
        for (QWidget *w : std::initializer_list<QWidget *>{&m_locate, &m_inventory, &m_assignments, &m_buyers, &m_signIn,
                                                           &m_saleLines, &m_carEditor, &m_failingEditor, &m_bidEntry,
                                                           &m_otherDialog})
            w->show();
    }

    // Qt Test pairs this with routes() by name and runs that slot once for each row. A row gives
    // the scanned code, the label of the active window, the running auction and the full list of
    // expected calls and messages.
    void routes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("active");
        QTest::addColumn<qint64>("auction");
        QTest::addColumn<QStringList>("expected");
        const auto notSupported = [](const char *caption) {
            return QStringLiteral("message: The Current Form \"%1\" Does Not Support This Barcode Type!!!")
                .arg(QLatin1String(caption));
        };
        const QString locate42 = QStringLiteral("Locate.SetFieldFilter(ID=42,1,0)");
        QTest::newRow("vendor badge") << "21000012345" << "dialog" << qint64(0)
                                      << QStringList{QStringLiteral("message: Vendor Badge: 21000012345.")};
        // The digits after the 22 are read as a number, so 000012345 becomes 12345. No check
        // number follows, which is passed on as -1.
        QTest::newRow("badge at sign-in") << "22000012345" << "sign-in" << qint64(0)
                                          << QStringList{QStringLiteral("SignIn.ProcessBadge(12345,-1)")};
        // Here five more digits follow the nine of the badge: 22, 000012345, 59999 gives badge
        // 12345 with check 59999.
        QTest::newRow("badge, sign-in open behind") << "2200001234559999" << "Locate" << qint64(0)
                                                    << QStringList{QStringLiteral("Buyers.LocateBadge(12345,59999)")};
        // A tab cannot be reached past an unrelated dialog, so the user gets the message and
        // Buyers is not called.
        QTest::newRow("badge in a dialog") << "22000012345" << "dialog" << qint64(0) << QStringList{notSupported("Edit Charges")};
        QTest::newRow("buyer at sign-in") << "23000000077" << "sign-in" << qint64(0)
                                          << QStringList{QStringLiteral("SignIn.LocateBuyer(77)")};
        QTest::newRow("buyer from a list") << "23000000077" << "Inventory" << qint64(0)
                                           << QStringList{QStringLiteral("Buyers.LocateBuyer(77)")};
        QTest::newRow("unknown badge") << "27" << "Locate" << qint64(0)
                                       << QStringList{QStringLiteral("message: Unknown Badge Type Barcode: 27.")};
        // This family has a one-digit prefix: 3, then 000000042, gives vehicle 42. The position is
        // passed as -1.
        QTest::newRow("3 at sale lines") << "3000000042" << "sale lines" << qint64(0)
                                         << QStringList{QStringLiteral("SaleLines.AddVehicleToSaleLine(42,-1)")};
        QTest::newRow("47 from a list") << "4700000042" << "Inventory" << qint64(0) << QStringList{locate42};
        QTest::newRow("40 in the car editor") << "4000001234" << "car editor" << qint64(0)
                                              << QStringList{QStringLiteral("CarEditor.OpenCarBySearch(1234)")};
        // The refusal ends the route: the editor's exception turns into the general message, and
        // the vehicle is not looked up in Locate instead.
        QTest::newRow("40, the editor cannot switch")
            << "4000001234" << "failing editor" << qint64(0)
            << QStringList{QStringLiteral("CarEditor.OpenCarBySearch(1234)"), notSupported("Vehicle 17")};
        QTest::newRow("40 from a list") << "4000000042" << "Inventory" << qint64(0) << QStringList{locate42};
        QTest::newRow("41 from a list") << "4100000042" << "Locate" << qint64(0) << QStringList{locate42};
        QTest::newRow("46 in a dialog") << "4600000042" << "dialog" << qint64(0) << QStringList{notSupported("Edit Charges")};
        // The filter comes first and the pickup uses its result. Vehicle 42 is known to the list,
        // so CurrentId() has a value and the pickup is recorded.
        QTest::newRow("42 with keys") << "4200000042" << "Locate" << qint64(0)
                                      << QStringList{QStringLiteral("Assignments.SetFieldFilter(ID=42,1,0)"),
                                                     QStringLiteral("MarkPickedUp(42,keys)")};
        // Vehicle 99 is unknown, so the filter leaves no current id and no pickup may follow.
        QTest::newRow("43 not in the list") << "4300000099" << "Locate" << qint64(0)
                                            << QStringList{QStringLiteral("Assignments.SetFieldFilter(ID=99,1,0)")};
        QTest::newRow("44 without an auction")
            << "4400000042" << "Locate" << qint64(0)
            << QStringList{QStringLiteral("message: There is no auction started. Cannot open Bid Entry Screen!!!"),
                           QStringLiteral("SelectActiveAuction")};
        // Unlike the other vehicle codes tried from this dialog, 44 is not turned away. The
        // auction must be opened before it is executed from vehicle 42.
        QTest::newRow("44 in a dialog opens bid entry")
            << "4400000042" << "dialog" << qint64(5)
            << QStringList{QStringLiteral("BidEntry.OpenAuction(5)"), QStringLiteral("BidEntry.ExecuteAuction(5,42)")};
        QTest::newRow("44 in bid entry") << "4400000042" << "bid entry" << qint64(5)
                                         << QStringList{QStringLiteral("BidEntry.LocateVehicle(42)")};
        // routes() gives this one row the sub-filter "Active", so the route has to switch to All
        // before it can locate the vehicle. The action comes last, once LocateCar has returned
        // true.
        QTest::newRow("45 off lot") << "4500000042" << "Locate" << qint64(0)
                                    << QStringList{QStringLiteral("Inventory.ClearFilter"),
                                                   QStringLiteral("Inventory.SelectSubFilter(All)"),
                                                   QStringLiteral("Inventory.LocateCar(42)"),
                                                   QStringLiteral("Inventory.actMarkOffLot")};
        // The sub-filter is " all " here, which must count as All despite its spaces and lower
        // case, so no SelectSubFilter is expected. LocateCar(99) returns false, and the message
        // replaces the action.
        QTest::newRow("45 not in the inventory")
            << "4500000099" << "Inventory" << qint64(0)
            << QStringList{QStringLiteral("Inventory.ClearFilter"), QStringLiteral("Inventory.LocateCar(99)"),
                           QStringLiteral("message: Cannot Find This Vehicle in Your Auction Inventory!!!")};
        // An empty list also means no message: the code is ignored even where other codes are
        // reported as not supported.
        QTest::newRow("48 does nothing") << "4800000042" << "dialog" << qint64(0) << QStringList();
        QTest::newRow("49 row and slot") << "4900001234" << "Inventory" << qint64(0)
                                         << QStringList{QStringLiteral("Inventory.ClearFilter"),
                                                        QStringLiteral("Inventory.LocateCar(1234)"),
                                                        QStringLiteral("Inventory.actSetRowSlotNoRefresh")};
        QTest::newRow("4 and a letter") << "4Z1" << "Locate" << qint64(0)
                                        << QStringList{QStringLiteral("message: Unknown Vehicle Label Type Barcode: 4Z1.")};
        // The scanned number is a charge, not a vehicle: 311 is looked up first, giving vehicle
        // 42, Locate is filtered to it, and then the charge itself is opened.
        QTest::newRow("50 charge pickup") << "5000000311" << "Locate" << qint64(0)
                                          << QStringList{locate42, QStringLiteral("Locate.EditInternalChargePickup(311)")};
        QTest::newRow("51 charge delivery") << "5100000311" << "Inventory" << qint64(0)
                                            << QStringList{locate42, QStringLiteral("Locate.EditInternalChargeDelivery(311)")};
        // The lookup returns nothing, so the filter runs with -1, finds no vehicle, and the charge
        // is not opened.
        QTest::newRow("50 unknown charge") << "5000000999" << "Locate" << qint64(0)
                                           << QStringList{QStringLiteral("Locate.SetFieldFilter(ID=-1,1,0)")};
        QTest::newRow("51 in a dialog") << "5100000311" << "dialog" << qint64(0) << QStringList{notSupported("Edit Charges")};
        // "ABC" is no number and counts as 0. The filter still runs, with an id the list does not
        // know.
        QTest::newRow("non-numeric id") << "41ABC" << "Locate" << qint64(0)
                                        << QStringList{QStringLiteral("Locate.SetFieldFilter(ID=0,1,0)")};
        QTest::newRow("unknown type") << "77123" << "Locate" << qint64(0)
                                      << QStringList{QStringLiteral("message: Unknown Barcode Type: 77123.")};
    }

    void routes()
    {
        QFETCH(QString, code);
        QFETCH(QString, active);
        QFETCH(qint64, auction);
        QFETCH(QStringList, expected);
        m_auction = auction;
        // Reset for each row, since SelectSubFilter changes it and would otherwise make the rows
        // depend on their order.
        m_inventory.m_subFilter = QStringLiteral(" all ");
        // Matches just the row 4500000042, the one that expects the switch to All; 4500000099
        // keeps " all ".
        if (code.startsWith(QLatin1String("45")) && code.endsWith(QLatin1String("42")))
            m_inventory.m_subFilter = QStringLiteral("Active");
        QCOMPARE(dispatch(code, active), expected);
    }

    // Until the window of a route exists, the user hears so; nothing pretends to have worked.
    void missingTargetsAreNotSupported()
    {
        m_withBuyers = false;
        m_withBidEntry = false;
        // An auction has to be running, or the 44 code would stop at the "no auction started"
        // message and never ask for the bid entry window.
        m_auction = 5;
        const QString text = QStringLiteral("message: The Current Form \"%1\" Does Not Support This Barcode Type!!!");
        // SelectTab found no Buyers tab and changed nothing, so the message names the window the
        // scan came from.
        QCOMPARE(dispatch(QStringLiteral("22000012345"), QStringLiteral("Locate")), QStringList{text.arg(QStringLiteral("Locate"))});
        QCOMPARE(dispatch(QStringLiteral("4400000042"), QStringLiteral("dialog")), QStringList{text.arg(QStringLiteral("Edit Charges"))});
        m_withBuyers = m_withBidEntry = true;
    }

    // A target that raises tells the user the form does not support the code, like a missing one.
    void failingTargetIsNotSupported()
    {
        m_locate.m_fails = true;
        // Scanned in Inventory on purpose: the message must name Locate, the tab the route had
        // moved to when the filter threw.
        const QStringList result = dispatch(QStringLiteral("4100000042"), QStringLiteral("Inventory"));
        // Put back before the comparison, because QCOMPARE leaves the function when it fails and
        // later tests use the same list.
        m_locate.m_fails = false;
        QCOMPARE(result, QStringList({QStringLiteral("Locate.SetFieldFilter(ID=42,1,0)"),
                                      QStringLiteral("message: The Current Form \"Locate\" Does Not Support This Barcode Type!!!")}));
    }

    void checkInReaderTakesTheCodeAsText()
    {
        TfrmReadCheckInBarcode reader;
        reader.show();
        m_forms[QStringLiteral("check-in")] = &reader;
        reader.memoVINBarcode->setFocus();
        // An empty result shows that the reader takes the code ahead of the usual routes: this
        // badge would otherwise go to Buyers.
        QCOMPARE(dispatch(QStringLiteral("22000012345"), QStringLiteral("check-in")), QStringList());
        QCOMPARE(reader.memoVINBarcode->toPlainText(), QStringLiteral("22000012345"));
        reader.memoTitleBarcode->setFocus();
        QCOMPARE(dispatch(QStringLiteral("4100000042"), QStringLiteral("check-in")), QStringList());
        QCOMPARE(reader.memoTitleBarcode->toPlainText(), QStringLiteral("4100000042"));
        // Any other control: the code is dropped.
        reader.edtOther->setFocus();
        QCOMPARE(dispatch(QStringLiteral("4100000077"), QStringLiteral("check-in")), QStringList());
        QCOMPARE(reader.edtOther->text(), QString());
        // The earlier text must still stand alone: the dropped code may not land in the memo that
        // last had the focus.
        QCOMPARE(reader.memoTitleBarcode->toPlainText(), QStringLiteral("4100000042"));
        // The reader is a local object, so its entry has to go before it is destroyed, or the map
        // would keep a dangling pointer.
        m_forms.erase(QStringLiteral("check-in"));
    }

    void ctrlLReadsOneCode()
    {
        calls.clear();
        m_active = &m_locate;
        TBarcodeDispatcher dispatcher(frame());
        // Installed on the application, the filter sees key events for every window. Qt drops it
        // when the dispatcher is destroyed at the end of the test.
        qApp->installEventFilter(&dispatcher);
        int boxes = 0;
        bool readingWhileOpen = false;
        QString typed = QStringLiteral("4100000042");
        ScriptedInteraction user;
        tellIntoCalls(user);
        // Plays the user at the box. The function runs while the box is open, so it can look at
        // the dispatcher in the middle of a read. It reads typed by reference, which lets the
        // second half of the test turn the same answer into a cancel.
        user.answerWith(QStringLiteral("Reading barcode"), [&]() -> QVariant {
            ++boxes;
            readingWhileOpen = dispatcher.Reading();
            // The scanner's next Ctrl+L while the box is open starts nothing new.
            QTest::keyClick(&m_locate, Qt::Key_L, Qt::ControlModifier);
            // An invalid QVariant stands for Cancel, a valid one for the text entered.
            return typed.isEmpty() ? QVariant() : QVariant(typed);
        });
        // keyClick delivers the key synchronously, so the box has been answered and the code
        // routed when it returns.
        QTest::keyClick(&m_locate, Qt::Key_L, Qt::ControlModifier);
        // A count of 1 shows that the key press sent from inside the answer opened no second box.
        QCOMPARE(boxes, 1);
        QVERIFY(readingWhileOpen);
        // The reading state must end with the box, or the next Ctrl+L would be ignored.
        QVERIFY(!dispatcher.Reading());
        QCOMPARE(calls, QStringList{QStringLiteral("Locate.SetFieldFilter(ID=42,1,0)")});

        // Cancel: nothing happens. Other keys are no scan.
        calls.clear();
        typed.clear();
        QTest::keyClick(&m_locate, Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(&m_locate, Qt::Key_L);
        QTest::keyClick(&m_locate, Qt::Key_K, Qt::ControlModifier);
        // One more box, from the cancelled Ctrl+L: L without Ctrl and Ctrl+K open none, so the
        // total goes from 1 to 2.
        QCOMPARE(boxes, 2);
        QCOMPARE(calls, QStringList());
    }
};

} // namespace tst_barcodedispatcher

// The macro creates the application object before the test object. That order is required, as the
// test class holds widgets as members.
QTEST_MAIN(tst_barcodedispatcher::TestBarcodeDispatcher)
#include "tst_barcodedispatcher.moc"
