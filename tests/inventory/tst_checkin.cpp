// The check-in loop on the offscreen platform over a scripted connection: a scanned VIN goes
// into the reader's memo, is parsed and looked up; no vehicle has it, so the check-in editor
// opens on a new one with the VIN decoded and the dates preset; the user picks the vendor,
// ticks an event and presses OK; the vehicle, its dates and the event are stored in one
// transaction, the auction assignment follows and the reader is ready for the next scan. A
// refused event write keeps the editor open and says why. The on-screen keyboard types where
// its memo's caret is and shows its keys to accessibility tools.
#include "frame/barcode/barcodedispatcher.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "auctions/auctionservices.h"
#include "auctions/carauctions.h"
#include "frame/startup/handheldmode.h"
#include "frame/tabs/seam.h"
#include "inventory/checkinseams.h"
#include "inventory/carphotostore.h"
#include "inventory/editcarcheckin.h"
#include "inventory/editcrdata.h"
#include "inventory/readcheckinbarcode.h"
#include "inventory/readtitlebarcode.h"
#include "inventory/virtualkeyboard.h"
#include "inventoryrecorder.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_checkin {

namespace {

// The sequence answers this number on every draw, so it is the id of the new vehicle and also of a
// new condition-report problem. The tests follow it from the sequence into the bound parameters.
constexpr qint64 kNewId = 777;
// Seventeen characters, the full length of a VIN. With the scanner's leading "I" the code has
// eighteen.
const QString kVin = QStringLiteral("1FTRX18W1XKA12345");

// The columns fall into three groups by type: integers, dates and strings. The type matters to the
// tests as well as the name, since dates such as PICKUP_DATE are read back with AsDateTime.
QList<ColumnDesc> vehicleColumns()
{
    QList<ColumnDesc> columns;
    for (const char *name : {"ID", "POOL_ID", "CTRL_NUM", "ACTION_PENDING", "MILEAGE_ACTUAL", "ADJUSTER_ID", "FILING_ID",
                             "VFP_ID", "VENDOR_ID", "TITLE_CODE_ID", "READYFORSALE"})
        columns.append({QLatin1String(name), ColumnType::Integer, 0});
    for (const char *name : {"CALL_DATE", "ACCEPTED_DATE", "PICKUP_DATE", "MOVED_TO_LOT_DATE", "TITLE_VENDOR_RECEIVED_DATE",
                             "TITLE_STATE_SENT_DATE", "TITLE_STATE_RECEIVED_DATE", "FINAL_TITLE_APPROVED_DATE"})
        columns.append({QLatin1String(name), ColumnType::DateTime, 0});
    for (const char *name : {"VIN", "YEAR", "MAKE", "MODEL", "BODY_TYPE", "ENGINE", "TYPE", "VIN_TYPE", "CLASS", "VIN_CLASS",
                             "TRANSMISSION", "TRIM_LEVEL", "NICB_MAKE", "INTERNAL_STATUS", "ANNOUNCEMENT", "PICTURE1", "PICTURE2",
                             "PICTURE3", "PICTURE4", "PICTURE5", "PICTURE6", "PICTURE7", "PICTURE8", "PICTURE9", "PICTURE10",
                             "PICTURE11", "PICTURE12", "TITLE_CODE"})
        columns.append({QLatin1String(name), ColumnType::String, 100});
    return columns;
}

// Builds the row from the column list itself, so the two agree in length and order when a column
// is added. Everything but ID is null, so any other value a test finds in the record was put there
// by the editor or by the test.
QVariantList newVehicleRow(const QList<ColumnDesc> &columns)
{
    QVariantList row;
    for (const ColumnDesc &column : columns)
        row << (column.name == QLatin1String("ID") ? QVariant(kNewId) : QVariant());
    return row;
}

// The scripted server of one pool: a vendor with one representative in one office, one vendor
// event, no vehicle with the scanned VIN yet.
void script(ScriptedConnection &c)
{
    const QList<ColumnDesc> vehicle = vehicleColumns();
    // Columns without rows: the lookup by VIN succeeds but finds no vehicle, which sends the
    // reader down the path of a new check-in.
    c.answer(QStringLiteral("I.sale_date is null"),
             {{QStringLiteral("ID"), ColumnType::Integer, 0}, {QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0}}, {});
    // Answers the read of one vehicle by id. It serves the new vehicle and also the tests that
    // open the editor directly on kNewId.
    c.answer(QStringLiteral("from pl_inventory a where a.id"), vehicle, {newVehicleRow(vehicle)});
    c.answer(QStringLiteral("seq_pl_inventory"), {{QStringLiteral("nextid"), ColumnType::Integer, 0}}, {{kNewId}});
    const QList<ColumnDesc> idName = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 40}};
    // Vendor 901, representative 902 and office 903 have different ids, so a bound value shows
    // which of them was stored. With one representative and one office there is nothing else to
    // choose: picking the vendor is enough to bring office 903 into the update, as checkInLoop
    // checks.
    c.answer(QStringLiteral("from pl_company v"), idName, {{qint64(901), QStringLiteral("Acme Insurance")}});
    c.answer(QStringLiteral("from vw_pl_adjuster"), idName, {{qint64(902), QStringLiteral("Pat Adjuster")}});
    c.answer(QStringLiteral("from pl_orgbox o where o.id in"), idName, {{qint64(903), QStringLiteral("Tampa Office")}});
    // Two events of the same kind, so that ticking one of them proves that the other is not sent:
    // fillAndOk ticks the first, and checkInLoop expects 70001 alone.
    c.answer(QStringLiteral("stringtype=42"),
             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("sdesc"), ColumnType::String, 40},
              {QStringLiteral("svalue"), ColumnType::String, 10}, {QStringLiteral("svalue1"), ColumnType::String, 10}},
             {{qint64(70001), QStringLiteral("Vendor Inspection"), QStringLiteral("INSP"), QStringLiteral("VENDOR")},
              {qint64(70002), QStringLiteral("Keys Copied"), QStringLiteral("KEYS"), QStringLiteral("VENDOR")}});
    ParamList stock;
    stock.add(QStringLiteral("RESULT"), 1007);
    c.procResult = stock;
}

// Stands in for the server's VIN decoder. Code 0 makes the editor apply the values without a
// question; vinDecodeAnswers starts from this answer and changes the code and the year.
ParamList decodedFord()
{
    ParamList answer;
    answer.add(QStringLiteral("Code"), 0);
    answer.add(QStringLiteral("Model Year"), QStringLiteral("1999"));
    answer.add(QStringLiteral("Make"), QStringLiteral("FORD"));
    answer.add(QStringLiteral("Model"), QStringLiteral("F150"));
    return answer;
}

// Returns the first statement in the order sent that contains the part, or null when there is
// none, so callers verify the pointer before using it. The comparison respects case, which tells
// "UPDATE PL_INVENTORY SET" from "update pl_inventory set". The pointer leads into the list passed
// in and must not be kept while that list can still grow.
const ScriptedConnection::Call *findCall(const QList<ScriptedConnection::Call> &calls, const QString &part)
{
    for (const auto &call : calls) {
        if (call.sql.contains(part))
            return &call;
    }
    return nullptr;
}

// Drops the parameter names, so a test can check that a value was bound without depending on what
// the statement calls its parameter.
QVariantList paramValues(const ParamList &params)
{
    QVariantList values;
    for (const ParamItem &item : params)
        values << item.toVariant();
    return values;
}

// The check-in documents asked for, one line each ("<what> <vehicle>").
class CheckInPrintsRecorder final : public TCheckInPrints
{
public:
    QStringList asked;

    void PreviewCarStickers(int id) override { asked << QStringLiteral("preview stickers %1").arg(id); }
    void PrintCarStickers(int id) override { asked << QStringLiteral("print stickers %1").arg(id); }
    void ConditionReport(int kind, int id, bool preview) override
    {
        // The markers are filled from left to right: the word, the kind, the vehicle. For a
        // printed report of kind 0 on vehicle 777 the line reads "print condition report 0 of
        // 777".
        asked << QStringLiteral("%1 condition report %2 of %3").arg(preview ? "preview" : "print").arg(kind).arg(id);
    }

private:
    // Links the recorder to the code that prints: no test hands the recorder to the editor. It
    // therefore has to be alive while the editor runs.
    TSeamScope<TCheckInPrints> m_scope{*this};
};

} // namespace

// Most tests call a blocking Execute. ModalWatcher reports each window through onDialog, and the
// steps of the user are queued there with a zero timer, so they run inside that window's own event
// loop. Each sequence must end by closing its window, or Execute would not return. What the steps
// see is mostly copied into locals and compared after Execute, because a failed check inside a
// lambda leaves only the lambda.
class TestCheckIn : public QObject
{
    Q_OBJECT

private:
    // The user at the check-in editor: picks the vendor, ticks the first open event, presses OK.
    static void fillAndOk(TfrmEditCarCheckIn *editor)
    {
        editor->cmbVendor->setCurrentIndex(editor->cmbVendor->findData(qint64(901)));
        // Setting the index from code does not emit activated, which Qt sends only for a choice by
        // the user. Without this line the editor would not react to the vendor as it does to a
        // real pick.
        Q_EMIT editor->cmbVendor->activated(editor->cmbVendor->currentIndex());
        // Relies on the script offering at least one open event; the first one is 70001.
        editor->lstOpenEvents->item(0)->setCheckState(Qt::Checked);
        editor->rgAssignToAuction->SetItemIndex(0);
        // The click runs the whole save before it returns. Callers can therefore look at isVisible
        // right afterwards: an editor still open means that the save was refused.
        editor->btnOk->click();
    }

private Q_SLOTS:
    void checkInLoop()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        TfrmReadCheckInBarcode reader(&dm);
        // The test supplies the editor itself, so that its VIN decoding can be replaced before the
        // reader opens it.
        reader.CheckInEditor = new TfrmEditCarCheckIn(&dm, &reader);
        reader.CheckInEditor->DecodeVin = [](const QString &) { return decodedFord(); };
        QDate assignedDate;
        qint64 assignedVehicle = 0;
        // The auction date is asked in the one-date prompt, today offered; the user picks another.
        ScriptedInteraction user;
        // Three days from now, so that the date picked differs from the one offered. If the
        // offered date were passed on by mistake, the comparison at the end would fail.
        const QDate auctionDay = QDate::currentDate().addDays(3);
        user.answer(QStringLiteral("Select Auction Date ..."), auctionDay);
        // Takes the place of the real assignment and records its arguments. The "12" it returns is
        // the run number that must reappear in the message to the user.
        reader.AssignToAuction = [&](qint64 id, const QDate &date) {
            assignedVehicle = id;
            assignedDate = date;
            return QStringLiteral("12");
        };
        TBarcodeFrame frame;
        // The dispatcher asks for the form in use. While the scan is sent, that is the reader, the
        // modal window on top.
        frame.ActiveForm = [] { return QApplication::activeModalWidget(); };
        TBarcodeDispatcher dispatcher(frame);

        ModalWatcher watcher;
        QString memoAfterScan;
        QString vinBox;
        QString editorVin;
        QDateTime editorPickup;
        bool editorStayedOpen = false;
        int readerShows = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            // The editor is opened from within the reader's decode step, so this branch runs while
            // that step is still waiting. The VIN and the pickup date are read at once, before any
            // input, and so show what was preset.
            if (auto *editor = qobject_cast<TfrmEditCarCheckIn *>(dialog)) {
                editorVin = editor->txtVIN->text();
                editorPickup = editor->adsMaster->FieldByName(QStringLiteral("PICKUP_DATE"))->AsDateTime();
                // The editor pointer is captured by value because it is local to this callback,
                // which has returned by the time the timer fires. The other names live in the test
                // function and can be captured by reference.
                QTimer::singleShot(0, editor, [&, editor] {
                    fillAndOk(editor);
                    editorStayedOpen = editor->isVisible();
                });
                return;
            }
            // Only the first sighting of the reader starts the scan. A later one falls through to
            // the reject at the end, which closes the reader instead of scanning a second time.
            if (dialog == &reader && readerShows++ == 0) {
                // Outside the watcher's poll, so that it answers the windows the steps open.
                QTimer::singleShot(0, &reader, [&] {
                    // The scanner's code lands in the focused memo, whatever its family.
                    dispatcher.DispatchBarcode(QStringLiteral("I") + kVin);
                    memoAfterScan = reader.memoVINBarcode->toPlainText();
                    // Brings the enabled state of the actions up to date with the new memo text. A
                    // disabled action ignores trigger, so the decode step must not depend on an
                    // idle refresh having happened.
                    reader.UpdateActions();
                    // Returns only after the lookup, the editor, the save and the assignment are
                    // done. The VIN box read on the next line therefore shows the reader's state
                    // after a complete round.
                    reader.actDecodeBarcode->trigger();
                    vinBox = reader.cmbVIN->currentText();
                    reader.reject();
                });
                return;
            }
            // Closes any other dialog, so that no modal loop is left waiting for an answer.
            if (auto *other = qobject_cast<QDialog *>(dialog))
                other->reject();
        };
        // The mode is given in lower case with a trailing blank on purpose; it has to come out as
        // "VIN".
        reader.Execute(QStringLiteral("vin "), false);

        QCOMPARE(reader.Mode, QStringLiteral("VIN"));
        QCOMPARE(memoAfterScan, QStringLiteral("I") + kVin);
        // Cleared for the next scan.
        QCOMPARE(vinBox, QString());
        QVERIFY(reader.memoVINBarcode->toPlainText().isEmpty());
        // The reader's dataset is closed again as well, so the vehicle just handled is not carried
        // into the next scan.
        QVERIFY(!reader.adsMaster->Active());
        // The lookup by the VIN at position 2 of the 18 characters, in the session's pool.
        const auto *find = findCall(dm.connection.opened, QStringLiteral("I.sale_date is null"));
        QVERIFY(find);
        QCOMPARE(find->params.asString(QStringLiteral("key")), kVin);
        QCOMPARE(find->params.asInteger(QStringLiteral("pool_id")), 3);

        // The new vehicle came with the VIN decoded and today's pickup.
        QCOMPARE(editorVin, kVin);
        QCOMPARE(editorPickup.date(), QDate::currentDate());
        QVERIFY(!editorStayedOpen);
        // The capitals pick out the update of the vehicle's record. The separate statement for the
        // dates is written in lower case and is looked up on its own below.
        const auto *update = findCall(dm.connection.executed, QStringLiteral("UPDATE PL_INVENTORY SET"));
        QVERIFY(update);
        QVERIFY(update->sql.contains(QStringLiteral("MOVED_TO_LOT_DATE")));
        const QVariantList values = paramValues(update->params);
        QVERIFY(values.contains(kVin));
        QVERIFY(values.contains(QStringLiteral("FORD")));
        // Office 903 was not picked by anyone; it follows from the vendor chosen in fillAndOk.
        QVERIFY(values.contains(qint64(903)));
        const auto *dates = findCall(dm.connection.executed, QStringLiteral("pickup_date=pickup_date"));
        QVERIFY(dates);
        // The statement for the dates has to name the pool too, so that it touches a vehicle of
        // the session's pool only.
        QVERIFY(dates->sql.contains(QStringLiteral("pool_id=:pool_id")));
        // The event procedure has to be the last one called. Its parameters carry the new
        // vehicle's id, the ticked event and an empty list of finished events.
        QCOMPARE(dm.connection.called.last().sql, QStringLiteral("PL_INVENTORY_CHECKIN_EVENTS"));
        const ParamList &events = dm.connection.called.last().params;
        QCOMPARE(events.asInteger(QStringLiteral("iinventory_id")), kNewId);
        QCOMPARE(events.asString(QStringLiteral("iopen_events")), QStringLiteral("70001"));
        QCOMPARE(events.asString(QStringLiteral("ifinished_events")), QString());
        // Vehicle, dates and events in one transaction.
        const QStringList &log = dm.connection.log;
        // The search gives -1 when the call is absent and 0 when nothing came before it; both fail
        // the check. The very next log entry must be the COMMIT, so nothing is written between the
        // events and the end of the transaction.
        const int callAt = int(log.lastIndexOf(QStringLiteral("CALL PL_INVENTORY_CHECKIN_EVENTS")));
        QVERIFY(callAt > 0);
        QCOMPARE(log.value(callAt + 1), QStringLiteral("COMMIT"));
        // The auction assignment for the vehicle, on the chosen date.
        QCOMPARE(user.offeredDates, QList<QDate>{QDate::currentDate()});
        // The id handed to the assignment is that of the vehicle just stored, and the date is the
        // one picked, not the one offered.
        QCOMPARE(assignedVehicle, kNewId);
        QCOMPARE(assignedDate, auctionDay);
        QVERIFY2(user.texts.contains(QStringLiteral("Vehicle was assigned to auction as Run #12")), qPrintable(user.asked.join(u'\n')));
    }

    void refusedEventWriteKeepsTheEditorOpen()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        // Makes the event procedure fail with this text. It is the last write of the save, so the
        // vehicle's own statements have already been sent when the refusal comes.
        dm.connection.procErrors.insert(QStringLiteral("PL_INVENTORY_CHECKIN_EVENTS"),
                                        QStringLiteral("Vehicle 777 is not a vehicle of this pool"));
        TfrmEditCarCheckIn editor(&dm);
        editor.DecodeVin = [](const QString &) { return decodedFord(); };
        ModalWatcher watcher;
        bool stayedOpen = false;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&] {
                fillAndOk(&editor);
                // Has to be read between OK and Cancel; after Cancel the editor is closed in any
                // case and the value would prove nothing.
                stayedOpen = editor.isVisible();
                // The user gives up; the new vehicle goes again.
                editor.btnCancel->click();
            });
        };
        // Set before Execute, which is called without an id here, so the editor starts a new
        // vehicle from this VIN with no reader involved.
        editor.PresetVIN = kVin;
        // The result comes from the Cancel press at the end. Had the refused save closed the
        // editor, Execute would have reported something else or the editor would not have been
        // seen open.
        QCOMPARE(editor.Execute(QVariant(), true), int(ModalResult::Cancel));
        QVERIFY(stayedOpen);
        // The message shown must contain the server's own reason, not just a general failure text.
        QVERIFY(watcher.texts.join(QLatin1Char('\n')).contains(QStringLiteral("not a vehicle of this pool")));
        const int callAt = int(dm.connection.log.indexOf(QStringLiteral("CALL PL_INVENTORY_CHECKIN_EVENTS")));
        QVERIFY(callAt > 0);
        // The entry right after the failed call is the ROLLBACK, so the vehicle and its dates are
        // not kept without the events.
        QCOMPARE(dm.connection.log.value(callAt + 1), QStringLiteral("ROLLBACK"));
    }

    // After OK the stored vehicle's sticker set and main condition report go to the screen or
    // the printer as chosen; a vehicle the server refused to store prints nothing, whatever was
    // chosen.
    void storedVehiclePrintsWhatWasChosen_data()
    {
        QTest::addColumn<int>("sticker");
        QTest::addColumn<int>("report");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("asked");
        const QString id = QString::number(kNewId);
        QTest::newRow("nothing chosen") << 0 << 0 << false << QStringList();
        // In both groups 0 chooses nothing, 1 the screen and 2 the printer. Here 1 and 2 give
        // "preview stickers 777" followed by "print condition report 0 of 777". The list is
        // compared in order, so the stickers must come first.
        QTest::newRow("sticker preview, report print")
            << 1 << 2 << false << QStringList{"preview stickers " + id, "print condition report 0 of " + id};
        QTest::newRow("sticker print, report preview")
            << 2 << 1 << false << QStringList{"print stickers " + id, "preview condition report 0 of " + id};
        // Both choices are set to print, so the empty list can only be the effect of the refusal.
        QTest::newRow("refused") << 2 << 2 << true << QStringList();
    }

    void storedVehiclePrintsWhatWasChosen()
    {
        QFETCH(int, sticker);
        QFETCH(int, report);
        QFETCH(bool, refused);
        QFETCH(QStringList, asked);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        if (refused)
            dm.connection.procErrors.insert(QStringLiteral("PL_INVENTORY_CHECKIN_EVENTS"), QStringLiteral("Not a vehicle of this pool"));
        // Created before the editor and still alive after it, so that every request made during
        // the save is caught.
        CheckInPrintsRecorder prints;
        TfrmEditCarCheckIn editor(&dm);
        editor.DecodeVin = [](const QString &) { return decodedFord(); };
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&] {
                // The choices have to be made before OK, since the printing follows directly from
                // a successful save.
                editor.rgCarSticker->SetItemIndex(sticker);
                editor.rgConditionReport->SetItemIndex(report);
                fillAndOk(&editor);
                // After a successful save the editor is already closed and must keep its OK
                // result. After a refusal it is still open, and Cancel is needed to let Execute
                // return.
                if (editor.isVisible())
                    editor.btnCancel->click();
            });
        };
        editor.PresetVIN = kVin;
        // A refused save ends with Cancel and a stored one with Ok. The printed lines are compared
        // afterwards, when nothing more can be added.
        QCOMPARE(editor.Execute(QVariant(), true), int(refused ? ModalResult::Cancel : ModalResult::Ok));
        QCOMPARE(prints.asked, asked);
    }

    void titleModePresetsTitleDates()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        TfrmReadCheckInBarcode reader(&dm);
        reader.CheckInEditor = new TfrmEditCarCheckIn(&dm, &reader);
        reader.CheckInEditor->DecodeVin = [](const QString &) { return decodedFord(); };
        ModalWatcher watcher;
        QDateTime titleIn, pickup;
        bool titlePageShown = false;
        int readerShows = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            if (auto *editor = qobject_cast<TfrmEditCarCheckIn *>(dialog)) {
                // Both dates are read as soon as the editor appears. In title mode the receipt of
                // the title is preset to today, while the pickup date stays empty: a scanned title
                // does not mean that the vehicle has arrived.
                titleIn = editor->adsMaster->FieldByName(QStringLiteral("TITLE_VENDOR_RECEIVED_DATE"))->AsDateTime();
                pickup = editor->adsMaster->FieldByName(QStringLiteral("PICKUP_DATE"))->AsDateTime();
                editor->btnCancel->click();
                return;
            }
            // As in checkInLoop, only the first sighting starts the steps, and a later one closes
            // the reader.
            if (dialog == &reader && readerShows++ == 0) {
                // Checked while the reader is on screen, because isVisible is false for every page
                // once the window is closed. The title page must show and the VIN page must not.
                titlePageShown = reader.tsTitleBarcode->isVisible() && !reader.tsVINBarcode->isVisible();
                QTimer::singleShot(0, &reader, [&] {
                    // The text starts with the seventeen characters of the VIN, followed by
                    // blanks, the year and the make. The lookup key checked at the end must be the
                    // VIN alone.
                    reader.memoTitleBarcode->setPlainText(kVin + QStringLiteral("   1999FORD"));
                    reader.actDecodeBarcode->trigger();
                    reader.reject();
                });
                return;
            }
            if (auto *other = qobject_cast<QDialog *>(dialog))
                other->reject();
        };
        reader.Execute(QStringLiteral("TITLE"), false);
        QVERIFY(titlePageShown);
        QCOMPARE(titleIn.date(), QDate::currentDate());
        QVERIFY(!pickup.isValid());
        const auto *find = findCall(dm.connection.opened, QStringLiteral("I.sale_date is null"));
        QVERIFY(find);
        QCOMPARE(find->params.asString(QStringLiteral("key")), kVin);
    }

    // The title reader decodes the title's columns, finds the vehicle and stamps the mode's date
    // column; every value goes bound, the date and title number only where none is set. The
    // "Vehicle Data" group shows the found vehicle's date of the step, title code and state;
    // the update writes the code and state the user leaves there (the vehicle's own unless
    // changed), and "Clear Barcode Data" empties them.
    void titleReader_data()
    {
        QTest::addColumn<QString>("pickCode");
        QTest::addColumn<QString>("typeState");
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("codeId");
        QTest::addColumn<QString>("state");
        // Nothing is changed by the user. The vehicle holds the state as "fl", but both the box
        // and the update must carry "FL".
        QTest::newRow("the vehicle's own") << QString() << QString() << QStringLiteral("Salvage") << qint64(41) << QStringLiteral("FL");
        // The pick has to bring its own id 42 along with the name, and the typed "ga" has to
        // become "GA".
        QTest::newRow("changed by the user") << QStringLiteral("Rebuilt") << QStringLiteral("ga") << QStringLiteral("Rebuilt")
                                             << qint64(42) << QStringLiteral("GA");
    }
    void titleReader()
    {
        QFETCH(QString, pickCode);
        QFETCH(QString, typeState);
        QFETCH(QString, code);
        QFETCH(qint64, codeId);
        QFETCH(QString, state);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        const QList<ColumnDesc> columns = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                                           {QStringLiteral("CTRL_NUM"), ColumnType::Integer, 0},
                                           {QStringLiteral("VIN"), ColumnType::String, 20},
                                           {QStringLiteral("TITLE_STATE_SENT_DATE"), ColumnType::DateTime, 0},
                                           {QStringLiteral("TITLE_CODE"), ColumnType::String, 40},
                                           {QStringLiteral("TITLE_STATE"), ColumnType::String, 2}};
        // The vehicle already has a date for this step, which the reader must show. Its row holds
        // the title code only as a name and has no column for the id, so the 41 expected in the
        // update has to come from the list of codes below.
        dm.connection.answer(QStringLiteral("from pl_inventory I where I.vin"), columns,
                             {{qint64(501), qint64(1001), kVin, QDateTime(QDate(2026, 3, 2), QTime(0, 0)), QStringLiteral("Salvage"),
                               QStringLiteral("fl")}});
        dm.connection.answer(QStringLiteral("stringtype=15"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("sdesc"), ColumnType::String, 40}},
                             {{qint64(41), QStringLiteral("Salvage")}, {qint64(42), QStringLiteral("Rebuilt")}});
        TfrmReadTitleBarcode reader(&dm);
        // Answers Yes to any question the reader asks on the way.
        ModalWatcher watcher(QMessageBox::Yes);
        int shows = 0;
        QString shownCode, shownState, stepCaption;
        QDate shownDate;
        QStringList cleared;
        watcher.onDialog = [&](QWidget *dialog) {
            // Only the reader's first showing starts the steps; the counter does not move for
            // other windows, which are left to the watcher's own answer.
            if (dialog != &reader || shows++ > 0)
                return;
            QTimer::singleShot(0, &reader, [&] {
                // The title is read by column position, so the blanks and the seventeen filler
                // characters count. Changing the width of one part shifts every part after it, and
                // the mileage 087654 and the title number T123456789 would be cut wrongly.
                QTest::keyClicks(reader.memoBarcode, kVin + QStringLiteral("   1999FORD         F150     PICKUP   087654")
                                                        + QString(17, QLatin1Char('x')) + QStringLiteral("T123456789"));
                QTest::mouseClick(reader.findChild<QPushButton *>(QStringLiteral("btnDecodeBarcode")), Qt::LeftButton);
                // Taken right after decoding and before any change, so these values are what the
                // found vehicle brought into the boxes.
                shownCode = reader.cmbTitleCode->currentText();
                shownState = reader.txtTitleState->text();
                shownDate = reader.dbStepDate->date();
                // Finds the caption through its buddy link to the date box, so the test also
                // proves that the label belongs to that control and not merely that the text
                // appears somewhere.
                for (const QLabel *label : reader.findChildren<QLabel *>())
                    if (label->buddy() == reader.dbStepDate)
                        stepCaption = label->text();
                if (!pickCode.isEmpty()) {
                    reader.cmbTitleCode->setCurrentIndex(reader.cmbTitleCode->findText(pickCode));
                    // Announces the pick by hand, as in fillAndOk, because setting the index does
                    // not.
                    Q_EMIT reader.cmbTitleCode->activated(reader.cmbTitleCode->currentIndex());
                }
                if (!typeState.isEmpty()) {
                    // Selects the "FL" already there, so that the typed letters replace it and are
                    // not added to it.
                    reader.txtTitleState->selectAll();
                    QTest::keyClicks(reader.txtTitleState, typeState);
                }
                // The update has to be pressed before the clearing, which empties the very boxes
                // the update writes from.
                QTest::mouseClick(reader.findChild<QPushButton *>(QStringLiteral("btnUpdateInventory")), Qt::LeftButton);
                QTest::mouseClick(reader.findChild<QPushButton *>(QStringLiteral("btnClearAll")), Qt::LeftButton);
                cleared << reader.cmbTitleCode->currentText() << reader.txtTitleState->text();
                reader.reject();
            });
        };
        // The mode "OTO" decides the window title, the caption of the date box and the column that
        // gets stamped, here title_state_sent_date.
        reader.Execute(QStringLiteral("OTO"), false);
        QCOMPARE(reader.windowTitle(), QStringLiteral("Read Title Barcode For OTO"));
        QCOMPARE(shownCode, QStringLiteral("Salvage"));
        QCOMPARE(shownState, QStringLiteral("FL"));
        QCOMPARE(shownDate, QDate(2026, 3, 2));
        QCOMPARE(stepCaption, QStringLiteral("Original Title Out:"));
        QCOMPARE(cleared, (QStringList{QString(), QString()}));
        const auto *find = findCall(dm.connection.opened, QStringLiteral("from pl_inventory I where I.vin"));
        QVERIFY(find);
        QCOMPARE(find->params.asString(QStringLiteral("key")), kVin);
        const auto *update = findCall(dm.connection.executed, QStringLiteral("update pl_inventory set"));
        QVERIFY(update);
        // With nvl a date already stored wins over the new one: this vehicle keeps 2 March 2026,
        // and the bound date would be used only if the column were null. The title number is
        // treated in the same way.
        QVERIFY(update->sql.contains(QStringLiteral("title_state_sent_date=nvl(title_state_sent_date,:title_date)")));
        QVERIFY(update->sql.contains(QStringLiteral("title_num=nvl(title_num,:title_num)")));
        // Compared as text, so the leading zero of the mileage has to survive.
        QCOMPARE(update->params.asString(QStringLiteral("mileage")), QStringLiteral("087654"));
        QCOMPARE(update->params.asString(QStringLiteral("title_num")), QStringLiteral("T123456789"));
        QCOMPARE(update->params.asString(QStringLiteral("title_code")), code);
        QCOMPARE(update->params.asInteger(QStringLiteral("title_code_id")), codeId);
        QCOMPARE(update->params.asString(QStringLiteral("title_state")), state);
        QCOMPARE(update->params.asInteger(QStringLiteral("pool_id")), 3);
        QCOMPARE(update->params.asInteger(QStringLiteral("id")), 501);
    }

    // A double-clicked slot takes its picture with the camera, stores the reduced file with the
    // vehicle's photos and keeps its name in the slot's column; a picture that cannot be
    // reduced is refused with the reason.
    void pictureSlot()
    {
        // A photo store in memory. Add notes the vehicle and the bare file name, without the
        // directory the picture was taken in. Shrink returns the path unchanged while shrinks is
        // true, and otherwise an empty string, which the editor must treat as a failed reduction.
        struct Store : TCarPhotoStore
        {
            QStringList added;
            bool shrinks = true;
            bool List(qint64, QList<TStoredFile> &) override { return true; }
            bool Get(qint64, const QStringList &, const QStringList &) override { return false; }
            bool Add(qint64 id, const QString &path) override
            {
                added << QString::number(id) + QLatin1Char(':') + QFileInfo(path).fileName();
                return true;
            }
            bool Delete(qint64, const QString &) override { return true; }
            QString Shrink(const QString &path) override { return shrinks ? path : QString(); }
        } store;
        // The camera settings are shared by the whole program, so they are copied here and put
        // back after Execute. The replacement refers to the local store and must not outlive this
        // test.
        const TCheckInCamera saved = CheckInCamera();
        CheckInCamera().Store = [&store] { return &store; };
        // Writes a plain picture of the requested size to the requested file, so that the editor
        // finds a real JPEG without a camera.
        CheckInCamera().Acquire = [](const QString &file, int width, int height, QWidget *) {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            return image.save(file, "JPG");
        };
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        TfrmEditCarCheckIn editor(&dm);
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&] {
                // Slots count from 1, while the picture boxes in imgPic count from 0: slot 3 is
                // box 2 and slot 4 is box 3. The first picture goes through, and the second is
                // taken after the reduction has been made to fail.
                editor.TakePicture(3);
                store.shrinks = false;
                editor.TakePicture(4);
                editor.btnCancel->click();
            });
        };
        editor.Execute(kNewId, false);
        CheckInCamera() = saved;
        // One entry only: the picture for slot 4 was refused before it reached the store.
        QCOMPARE(store.added, QStringList{QStringLiteral("777:picture3.jpg")});
        const auto *update = findCall(dm.connection.executed, QStringLiteral("PICTURE"));
        QVERIFY(update);
        // The column keeps the bare file name, the same one the store was given.
        QVERIFY(paramValues(update->params).contains(QStringLiteral("picture3.jpg")));
        QVERIFY(watcher.texts.contains(QStringLiteral("Cannot compress this file/picture to Zelto standard!")));
        // Slot 3 shows its picture and slot 4 stays blank, so a refused picture is not displayed
        // either.
        QVERIFY(!editor.imgPic.at(2)->pixmap().isNull());
        QVERIFY(editor.imgPic.at(3)->pixmap().isNull());
    }

    // A typed VIN is upper case; leaving the title code with no code leaves no stale id.
    void typedVinAndTitleCodeLeftEmpty()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        TfrmEditCarCheckIn editor(&dm);
        ModalWatcher watcher;
        QString vin;
        QVariant idAfterLeaving;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&] {
                // Focus changes reach the controls only in an active window, and the check on the
                // title code depends on them, so the test waits for activation first.
                editor.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&editor));
                editor.txtVIN->setFocus();
                editor.txtVIN->clear();
                QTest::keyClicks(editor.txtVIN, QStringLiteral("1ftrx18w"));
                vin = editor.txtVIN->text();
                // The record has to be in edit mode before its fields can be set. An empty code
                // next to the id 15 is the stale state that leaving the box has to clean up.
                editor.adsMaster->Edit();
                editor.adsMaster->FieldByName(QStringLiteral("TITLE_CODE"))->Clear();
                editor.adsMaster->FieldByName(QStringLiteral("TITLE_CODE_ID"))->SetValue(15);
                // A control on a hidden page cannot take the focus, so the page is brought forward
                // first. Entering the title code and moving on to the VIN box is what sets off the
                // check.
                editor.pgCheckIn->setCurrentWidget(editor.tsVehicle);
                editor.cmbTitleCode->setFocus();
                editor.txtVIN->setFocus();
                idAfterLeaving = editor.adsMaster->FieldByName(QStringLiteral("TITLE_CODE_ID"))->Value();
                editor.btnCancel->click();
            });
        };
        editor.Execute(kNewId, false);
        QCOMPARE(vin, QStringLiteral("1FTRX18W"));
        // The picture slots show their captions above them.
        QCOMPARE(editor.tsPictures->findChild<QLabel *>(QStringLiteral("lblPic1"))->text(), QStringLiteral("Left Front"));
        QCOMPARE(editor.tsPictures->findChild<QLabel *>(QStringLiteral("lblPic12"))->text(), QStringLiteral("Picture 12"));
        // An empty field may come back as a null value or as an invalid one; both mean that no id
        // is left.
        QVERIFY(idAfterLeaving.isNull() || !idAfterLeaving.isValid());
    }

    // Condition-report problems from check-in: a new one is stored as its editor opens and the
    // grid moves to it; a delete the database refuses is shown, and the grid is read again.
    void conditionReportProblems()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        const QList<ColumnDesc> problem = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                                           {QStringLiteral("INVENTORY_ID"), ColumnType::Integer, 0},
                                           {QStringLiteral("INSPECTION_DATE"), ColumnType::DateTime, 0},
                                           {QStringLiteral("CR_CODE"), ColumnType::String, 128},
                                           {QStringLiteral("PICTURE1"), ColumnType::String, 50}};
        // The sequences answer kNewId: the new problem's id.
        dm.connection.answer(QStringLiteral("from pl_inventory_cr where id"), problem,
                             {{kNewId, kNewId, QVariant(), QVariant(), QVariant()}});
        // Problem 54 comes first, so a grid that merely went back to its first row would stand on
        // 54. Finding 777 as the current id proves that it moved to the new one.
        dm.connection.answer(QStringLiteral("from pl_inventory_cr CR"), problem,
                             {{qint64(54), kNewId, QVariant(), QStringLiteral("WS1"), QVariant()},
                              {kNewId, kNewId, QVariant(), QStringLiteral("FB1"), QVariant()}});
        // Lets the delete statement fail with this message, while the other statements still work.
        dm.connection.failOn = QStringLiteral("delete from pl_inventory_cr");
        dm.connection.failMessage = QStringLiteral("ERROR: permission denied for table pl_inventory_cr");
        TfrmEditCarCheckIn editor(&dm);
        ModalWatcher watcher(QMessageBox::Yes);
        qint64 current = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            // The problem editor opens inside the add action. Setting the text from code does not
            // emit editingFinished, so the signal is sent by hand before OK, as if the user had
            // left the box.
            if (auto *cr = qobject_cast<TfrmEditCRData *>(dialog)) {
                QTimer::singleShot(0, cr, [cr] {
                    cr->txtCRCode->setText(QStringLiteral("FB1"));
                    Q_EMIT cr->txtCRCode->editingFinished();
                    cr->btnOk->click();
                });
                return;
            }
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&] {
                // Returns only when the nested problem editor has closed, so the current row can
                // be read on the next line. The delete that follows works on that same row.
                editor.actCRAddExecute();
                current = editor.adsCR->FieldByName(QStringLiteral("ID"))->AsInteger();
                editor.actCRDeleteExecute();
                editor.btnCancel->click();
            });
        };
        editor.Execute(kNewId, false);
        QCOMPARE(current, kNewId);
        const auto *insert = findCall(dm.connection.executed, QStringLiteral("INSERT INTO PL_INVENTORY_CR"));
        QVERIFY(insert);
        QVERIFY(paramValues(insert->params).contains(kNewId));
        // The refused delete is still found among the statements sent, and its id shows that the
        // new problem was the target and not 54.
        const auto *del = findCall(dm.connection.executed, QStringLiteral("delete from pl_inventory_cr"));
        QVERIFY(del);
        QCOMPARE(del->params.asInteger(QStringLiteral("id")), kNewId);
        QVERIFY(watcher.texts.contains(QStringLiteral(" Do you really want to delete this CR Problem?")));
        QVERIFY(watcher.texts.join(QLatin1Char('\n')).contains(QStringLiteral("permission denied")));
    }

    // "Edit" and "Delete" of the problem grid are pressed only with a problem to work on: on an
    // empty grid they are off, and a press asks nothing and deletes nothing.
    void problemButtonsFollowTheGrid_data()
    {
        QTest::addColumn<int>("problems");
        QTest::newRow("no problem") << 0;
        QTest::newRow("two problems") << 2;
    }
    void problemButtonsFollowTheGrid()
    {
        QFETCH(int, problems);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        const QList<ColumnDesc> problem = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                                           {QStringLiteral("INVENTORY_ID"), ColumnType::Integer, 0},
                                           {QStringLiteral("CR_CODE"), ColumnType::String, 128}};
        // Taking the first 0 rows gives an empty grid, and taking 2 gives both.
        QList<QVariantList> rows = {{qint64(54), kNewId, QStringLiteral("WS1")}, {qint64(55), kNewId, QStringLiteral("FB1")}};
        dm.connection.answer(QStringLiteral("from pl_inventory_cr CR"), problem, rows.mid(0, problems));
        TfrmEditCarCheckIn editor(&dm);
        // Answering No lets the test see that Delete asks, without a deletion following.
        ModalWatcher watcher(QMessageBox::No);
        QList<bool> enabled;
        watcher.onDialog = [&](QWidget *dialog) {
            // Pressing Edit opens a further dialog, which is closed at once so that the loop over
            // the buttons can go on.
            if (dialog != &editor)
                return qobject_cast<QDialog *>(dialog)->reject();
            QTimer::singleShot(0, &editor, [&] {
                for (const char *name : {"btnCREdit", "btnCRDelete"}) {
                    auto *button = editor.findChild<QToolButton *>(QLatin1String(name));
                    // The state is noted before the press. The press itself is made in either
                    // case: a disabled button ignores the mouse, and that is what the empty grid
                    // has to show.
                    enabled << (button && button->isEnabled());
                    if (button)
                        QTest::mouseClick(button, Qt::LeftButton);
                }
                // Cancel may ask for a confirmation of its own, and the No used so far could keep
                // the editor open.
                watcher.setAnswer(QMessageBox::Yes);
                editor.btnCancel->click();
            });
        };
        editor.Execute(kNewId, false);
        QCOMPARE(enabled, (QList<bool>{problems > 0, problems > 0}));
        // Delete asks first (answered No here); on an empty grid nothing is asked.
        QCOMPARE(watcher.texts.contains(QStringLiteral(" Do you really want to delete this CR Problem?")), problems > 0);
        QVERIFY(!findCall(dm.connection.executed, QStringLiteral("delete from pl_inventory_cr")));
    }

    // The problem and event grids show their own columns, in their order, under their titles.
    void gridsShowTheirColumns()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        // Makes every column a string, which is enough here because only the headings are compared
        // and no rows are served.
        const auto columns = [](const QStringList &names) {
            QList<ColumnDesc> list;
            for (const QString &name : names)
                list.append({name, ColumnType::String, 20});
            return list;
        };
        dm.connection.answer(QStringLiteral("from pl_inventory_cr CR"),
                             columns({"ID", "INVENTORY_ID", "CR_CODE", "INSPECTION_DATE", "CR_DESCRIPTION", "CONDITION", "SEVERITY",
                                      "PAINT_HOURS", "LABOR_HOURS", "LABOR_AMOUNT", "PARTS_AMOUNT", "PICTURE1", "HAS_PICTURE"}),
                             {});
        dm.connection.answer(QStringLiteral("from pl_inventory_event IE"),
                             columns({"ID", "INVENTORY_ID", "EVENT_ID", "DATE_REQUESTED", "DATE_FINISHED", "EVENT_CODE", "EVENT_NAME"}),
                             {});
        TfrmEditCarCheckIn editor(&dm);
        ModalWatcher watcher(QMessageBox::Yes);
        // Walks the header from left to right as displayed and maps each place to its column in
        // the model, since the two orders can differ. Hidden columns are left out, so the result
        // is what the user reads across the grid.
        const auto titles = [](TDBGrid *grid) {
            QStringList shown;
            for (int visual = 0; visual < grid->horizontalHeader()->count(); ++visual) {
                const int logical = grid->horizontalHeader()->logicalIndex(visual);
                if (!grid->isColumnHidden(logical))
                    shown << grid->model()->headerData(logical, Qt::Horizontal).toString();
            }
            return shown;
        };
        QStringList problems, events;
        RunWhenShown(watcher, editor, [&] {
            problems = titles(editor.grdCR);
            events = titles(editor.grdEvents);
            editor.btnCancel->click();
        });
        editor.Execute(kNewId, false);
        // Thirteen columns are served and eight headings are expected; the ids and the problem
        // code are among those that must stay hidden.
        QCOMPARE(problems, (QStringList{"Insp.Date", "CR Description", "Condition", "Paint hrs", "Labor hrs", "$ Labor", "$ Parts",
                                        "Picture"}));
        // Of the seven columns served, the three ids stay hidden.
        QCOMPARE(events, (QStringList{"Event Code", "Event Name", "Date Requested", "Date finished"}));
    }

    // The server's VIN answers: 0 applies, 1 asks first, -1 says why; a year of "n/a" leaves
    // the year alone but still sets make and model.
    void vinDecodeAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("expectedYear");
        QTest::addColumn<QString>("expectedMake");
        QTest::addColumn<QString>("box");
        QTest::newRow("decoded") << 0 << QStringLiteral("1999") << int(QMessageBox::Yes) << QStringLiteral("1999")
                                 << QStringLiteral("FORD") << QString();
        // Blanks around the mark and mixed case must not matter. The year stays at the 2001 set by
        // the test, while the make changes from KIA to FORD.
        QTest::newRow("year n/a") << 0 << QStringLiteral(" n/A ") << int(QMessageBox::Yes) << QStringLiteral("2001")
                                  << QStringLiteral("FORD") << QString();
        QTest::newRow("check digit, yes") << 1 << QStringLiteral("1999") << int(QMessageBox::Yes) << QStringLiteral("1999")
                                          << QStringLiteral("FORD") << QStringLiteral("Check digit is invalid");
        // With No the record keeps both values it had before, 2001 and KIA; with Yes, in the row
        // above, it takes both from the decoder.
        QTest::newRow("check digit, no") << 1 << QStringLiteral("1999") << int(QMessageBox::No) << QStringLiteral("2001")
                                         << QStringLiteral("KIA") << QStringLiteral("Check digit is invalid");
        QTest::newRow("error") << -1 << QStringLiteral("1999") << int(QMessageBox::Ok) << QStringLiteral("2001")
                               << QStringLiteral("KIA") << QStringLiteral("Bad VIN");
    }
    void vinDecodeAnswers()
    {
        QFETCH(int, code);
        QFETCH(QString, year);
        QFETCH(int, answer);
        QFETCH(QString, expectedYear);
        QFETCH(QString, expectedMake);
        QFETCH(QString, box);
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        script(dm.connection);
        TfrmEditCarCheckIn editor(&dm);
        // Alters a fresh copy of the usual answer on each call. The message "Bad VIN" is always
        // included, but only the row with code -1 expects it on screen; code 1 has to bring up the
        // question about the check digit instead.
        editor.DecodeVin = [code, year](const QString &) {
            ParamList reply = decodedFord();
            reply.set(QStringLiteral("Code"), code);
            reply.set(QStringLiteral("Model Year"), year);
            reply.add(QStringLiteral("Message"), QStringLiteral("Bad VIN"));
            return reply;
        };
        ModalWatcher watcher{QMessageBox::StandardButton(answer)};
        QString shownYear, shownMake;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &editor)
                return;
            QTimer::singleShot(0, &editor, [&] {
                // The record gets values that differ from the decoder's, so that each field shows
                // whether it was overwritten. This has to happen before decoding.
                editor.adsMaster->Edit();
                editor.adsMaster->FieldByName(QStringLiteral("YEAR"))->SetValue(QStringLiteral("2001"));
                editor.adsMaster->FieldByName(QStringLiteral("MAKE"))->SetValue(QStringLiteral("KIA"));
                editor.actDecodeVINExecute();
                shownYear = editor.adsMaster->FieldByName(QStringLiteral("YEAR"))->AsString();
                shownMake = editor.adsMaster->FieldByName(QStringLiteral("MAKE"))->AsString();
                // Drops the changes before closing, so that leaving the editor has nothing to ask.
                // A question there would end up among the watcher's texts, which have to be empty
                // in the rows without a box.
                editor.CancelAll();
                editor.reject();
            });
        };
        editor.Execute(kNewId, false);
        QCOMPARE(shownYear, expectedYear);
        QCOMPARE(shownMake, expectedMake);
        if (box.isEmpty())
            QVERIFY(watcher.texts.isEmpty());
        else
            QVERIFY2(watcher.texts.join(QLatin1Char('\n')).contains(box), qPrintable(watcher.texts.join(QLatin1Char('\n'))));
    }

    // The auction windows check-in hands over to: the layout of a date's sale lines assigns the
    // vehicle or shows the server's refusal; the review lists one auction (or one of its sale
    // lines) in run-number order; a vehicle's auctions by its id.
    void auctionWindows()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        dm.connection.answer(QStringLiteral("pl_available_run_numbers"),
                             {{QStringLiteral("AUCTION_ID"), ColumnType::Integer, 0}, {QStringLiteral("SALE_LINE_ID"), ColumnType::Integer, 0},
                              {QStringLiteral("SEQ_ORDER"), ColumnType::Integer, 0}, {QStringLiteral("RUN_NUMBER"), ColumnType::String, 10},
                              {QStringLiteral("AUCTION_CODE"), ColumnType::String, 30}},
                             {{qint64(801), qint64(811), qint64(7), QStringLiteral("A007"), QStringLiteral("DEMO-261220")}});
        // The procedure itself runs without an error here; the refusal is the message in its
        // result, and the window has to notice it there.
        ParamList refused;
        refused.add(QStringLiteral("error_message"), QStringLiteral("Run #7 is taken"));
        dm.connection.procResults.insert(QStringLiteral("QUENDRIX.USP_PL_ADDCAR_TO_SALE_LINE"), refused);
        ModalWatcher watcher;
        TfrmSaleLineLayout layout(&dm);
        layout.VehicleId = QStringLiteral("777");
        // The date arrives as text and must be bound as a date, 20 December 2026.
        layout.AuctionDate = QStringLiteral("20-DEC-2026");
        // Starts as true, so that the false expected later can only come from the refused
        // assignment.
        bool assigned = true;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog != &layout)
                return;
            QTimer::singleShot(0, &layout, [&] {
                assigned = layout.AssignToAuction();
                layout.reject();
            });
        };
        QCOMPARE(layout.Execute(), int(QDialog::Rejected));
        QVERIFY(!assigned);
        // After a refusal no run number may be left behind that a caller could take for a success.
        QVERIFY(layout.RunNumber.isEmpty());
        const auto *lines = findCall(dm.connection.opened, QStringLiteral("pl_available_run_numbers"));
        QVERIFY(lines);
        QCOMPARE(lines->params.value(QStringLiteral("the_date")).toDateTime().date(), QDate(2026, 12, 20));
        QCOMPARE(lines->params.asInteger(QStringLiteral("inventory_id")), 777);
        // The vehicle's id comes from the window's VehicleId text, and the other ids from the row
        // offered by the server.
        const ParamList &call = dm.connection.called.last().params;
        QCOMPARE(call.asInteger(QStringLiteral("INVENTORYID")), 777);
        QCOMPARE(call.asInteger(QStringLiteral("AUCTIONID")), 801);
        QCOMPARE(call.asInteger(QStringLiteral("SALELINEID")), 811);
        QCOMPARE(call.asInteger(QStringLiteral("SEQORDER")), 7);
        QCOMPARE(call.asInteger(QStringLiteral("RENUMBERING")), 0);
        QVERIFY2(watcher.texts.join(QLatin1Char('\n')).contains(QStringLiteral("into This Sale!\r\nError: Run #7 is taken...")),
                 qPrintable(watcher.texts.join(QLatin1Char('\n'))));

        // From here on the windows are simply accepted once their loop runs; what matters is the
        // query each one sends when it opens.
        watcher.onDialog = [](QWidget *dialog) {
            if (auto *d = qobject_cast<QDialog *>(dialog))
                QTimer::singleShot(0, d, &QDialog::accept);
        };
        TfrmReviewSaleLine review(&dm);
        // Narrows the review to one sale line; the query must then carry this number besides the
        // auction's id.
        review.SaleLineId = 811;
        review.Execute(801);
        const auto *reviewed = findCall(dm.connection.opened, QStringLiteral("AI.auction_id=:id"));
        QVERIFY(reviewed);
        QCOMPARE(reviewed->params.asInteger(QStringLiteral("id")), 801);
        QCOMPARE(reviewed->params.asInteger(QStringLiteral("sale_line_id")), 811);
        TfrmCarAuctions auctions(&dm);
        auctions.Execute(777);
        const auto *ofVehicle = findCall(dm.connection.opened, QStringLiteral("AI.inventory_id = :id"));
        QVERIFY(ofVehicle);
        QCOMPARE(ofVehicle->params.asInteger(QStringLiteral("id")), 777);
    }

    void handHeldModeOpensTheReader()
    {
        // The readers the dialog asked for.
        OfflineDataModule<ScriptedConnection> dm;
        // Has to exist before OK is pressed, because it catches the requests for a reader in place
        // of the real windows.
        InventoryRecorder readers;
        TfrmHandHeldMode dialog(nullptr, &dm);
        // Pressed without touching the job choice, so the first request also proves the default:
        // the VIN reader. Index 1 then asks for the title reader.
        dialog.OKButtonClick();
        dialog.rgJobs->SetItemIndex(1);
        dialog.OKButtonClick();
        QCOMPARE(readers.asked, (QStringList{QStringLiteral("reader VIN"), QStringLiteral("reader TITLE")}));
    }

    void virtualKeyboard()
    {
        TfrmVirtualKeyboard keyboard;
        keyboard.Value = QStringLiteral("AB");
        keyboard.Title = QStringLiteral("Make");
        keyboard.show();
        QCOMPARE(keyboard.windowTitle(), QStringLiteral("Make"));
        // Puts the caret before "AB". The three keys must insert there one after the other, which
        // gives "Q& AB", and not at the end of the text.
        keyboard.memoText->moveCursor(QTextCursor::Start);
        keyboard.KeyFor(QStringLiteral("Q"))->click();
        // An ampersand in a Qt button caption normally marks a shortcut letter, so this key is the
        // one most likely to be mislabelled. It has to type a single "&", and its accessible name
        // further down has to be the same.
        keyboard.KeyFor(QStringLiteral("&"))->click();
        keyboard.KeyFor(QStringLiteral(" "))->click();
        QCOMPARE(keyboard.memoText->toPlainText(), QStringLiteral("Q& AB"));
        // Deletes the character before the caret, here the blank just typed, and leaves the "AB"
        // after it alone.
        keyboard.btnBack->click();
        QCOMPARE(keyboard.memoText->toPlainText(), QStringLiteral("Q&AB"));
        // The keys never take the focus from the memo.
        QVERIFY(keyboard.KeyFor(QStringLiteral("7"))->focusPolicy() == Qt::NoFocus);
        // Accessibility tools see each key by what it types.
        QAccessibleInterface *key = QAccessible::queryAccessibleInterface(keyboard.KeyFor(QStringLiteral("&")));
        QVERIFY(key);
        QCOMPARE(key->text(QAccessible::Name), QStringLiteral("&"));
        QCOMPARE(key->role(), QAccessible::Button);
        QVERIFY(key->actionInterface() && key->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Blanks around the text are removed when OK is pressed, so "  x  " is returned as "x".
        keyboard.memoText->setPlainText(QStringLiteral("  x  "));
        keyboard.btnOk->click();
        QCOMPARE(keyboard.Value, QStringLiteral("x"));

        // A field edited through it: Cancel leaves it, OK writes it.
        QLineEdit field;
        field.setText(QStringLiteral("old"));
        ModalWatcher watcher;
        // The text is changed before Cancel is pressed; otherwise an unchanged field would not
        // show that the input was thrown away.
        watcher.onDialog = [](QWidget *dialog) {
            auto *k = qobject_cast<TfrmVirtualKeyboard *>(dialog);
            k->memoText->setPlainText(QStringLiteral("new"));
            QTimer::singleShot(0, k->btnCancel, &QPushButton::click);
        };
        QVERIFY(!EditWithVirtualKeyboard(&field));
        QCOMPARE(field.text(), QStringLiteral("old"));
        watcher.onDialog = [](QWidget *dialog) {
            auto *k = qobject_cast<TfrmVirtualKeyboard *>(dialog);
            // The keyboard starts with the field's present text, and the key sent next is added at
            // its end: "old" becomes "old9".
            QCOMPARE(k->memoText->toPlainText(), QStringLiteral("old"));
            k->SendKeys(QStringLiteral("9"));
            QTimer::singleShot(0, k->btnOk, &QPushButton::click);
        };
        QVERIFY(EditWithVirtualKeyboard(&field));
        QCOMPARE(field.text(), QStringLiteral("old9"));
    }
};

} // namespace tst_checkin

// The tests create real widgets, which need the QApplication that this macro sets up.
QTEST_MAIN(tst_checkin::TestCheckIn)
#include "tst_checkin.moc"
