// The document windows over a store of the test's own: the manager's pages by its keys, the
// listed names (the key prefix, the exclusions), the history query per page, its file actions
// and refusals; the pool and domain documents; the vehicle list's "Document Manager...".
#include "frame/bases/childcardata.h"
#include "frame/capture/dropfiles.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "inventory/docmanager.h"
#include "inventory/documentstore.h"
#include "inventory/pooldocs.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "inventoryrecorder.h"

#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QComboBox>

namespace tst_docmanager {

namespace {

using Dm = OfflineDataModule<ScriptedConnection>;

// Files by object type and key; every request recorded as "verb type key [name]".
class MemoryStore : public TDocumentStore
{
public:
    // Keyed by the text folder() builds, each value a list of name and size pairs. Tests fill it
    // directly, and List, AddDocument and Delete work on the same lists.
    QMap<QString, QList<TStoredFileEntry>> files;
    // Each request is added here before failAll is looked at, so a refused request is recorded
    // like one that succeeded.
    QStringList calls;
    // Makes all four requests return false. AddDocument and Delete stop before they touch files,
    // so what was stored stays as it was.
    bool failAll = false;

    // Type and key joined by a blank: "Zelto.CarPhotos" and 41 give "Zelto.CarPhotos 41". The same
    // text is the key into files and part of each recorded call, so a test must use exactly this
    // spelling.
    static QString folder(const QString &objectType, qint64 key) { return objectType + u' ' + QString::number(key); }

    // An unknown folder is an empty list and a success, not an error. The stored entries are
    // handed over even when failAll turns the result into false.
    bool List(const QString &objectType, qint64 key, QList<TStoredFileEntry> &out) override
    {
        calls << QStringLiteral("list ") + folder(objectType, key);
        out = files.value(folder(objectType, key));
        return !failAll;
    }
    // The name is not looked up in files: a download of any name succeeds and gives the same seven
    // bytes.
    bool Get(const QString &objectType, qint64 key, const QString &name, const QString &localPath) override
    {
        calls << QStringLiteral("get %1 %2").arg(folder(objectType, key), name);
        if (failAll)
            return false;
        // The local path may lie in a directory that does not exist yet, and opening a file for
        // writing does not create one.
        QDir().mkpath(QFileInfo(localPath).path());
        QFile file(localPath);
        // Opening for writing only empties an existing file. write() returns the number of bytes
        // taken, so only the full 7 of "content" counts as success.
        return file.open(QIODevice::WriteOnly) && file.write("content") == 7;
    }
    bool AddDocument(const QString &objectType, qint64 key, const QString &fileType, const QString &localPath) override
    {
        // Only the file's name is recorded, not its path, so the temporary directory of a run does
        // not get into the expected text.
        calls << QStringLiteral("add %1 %2 %3").arg(folder(objectType, key), fileType, QFileInfo(localPath).fileName());
        if (failAll)
            return false;
        // The stored name follows from key and type alone: 41 and "scan2" give
        // "41_SCAN2_20260101120000_1.pdf", with a fixed time and the ending .pdf whatever the
        // local file is called. A second document of the same type would be listed under the same
        // name.
        files[folder(objectType, key)].append({QStringLiteral("%1_%2_20260101120000_1.pdf").arg(key).arg(fileType.toUpper()), 7});
        return true;
    }
    bool Delete(const QString &objectType, qint64 key, const QString &name) override
    {
        calls << QStringLiteral("delete %1 %2").arg(folder(objectType, key), name);
        if (failAll)
            return false;
        // It has to be a reference: removing from a copy would leave the stored list unchanged and
        // the file would come back at the next List.
        QList<TStoredFileEntry> &list = files[folder(objectType, key)];
        // The comparison is exact, case included. A name that is not there removes nothing, and
        // the request still succeeds.
        list.removeIf([&name](const TStoredFileEntry &entry) { return entry.first == name; });
        return true;
    }
};

// Scripts the two queries the manager's tests rely on: the vehicle's linked copies and the
// document history. It must run before the window asks for either.
void prepare(Dm &dm)
{
    dm.DataAccessEnabled = true;
    // The vehicle's DPV original, DPV copy and network copy.
    dm.connection.answer(QStringLiteral("DPV_ORIGINAL_ID"),
                         {{QStringLiteral("a"), ColumnType::Integer, 0}, {QStringLiteral("b"), ColumnType::Integer, 0},
                          {QStringLiteral("c"), ColumnType::Integer, 0}},
                         {{QVariant(), qint64(55), qint64(77)}});
    // A single history row, which the record count checked in the list test depends on.
    dm.connection.answer(QStringLiteral("app_scanned_images"),
                         {{QStringLiteral("action_date"), ColumnType::DateTime, 0}, {QStringLiteral("action"), ColumnType::String, 20},
                          {QStringLiteral("user_name"), ColumnType::String, 50}, {QStringLiteral("file_type"), ColumnType::String, 50},
                          {QStringLiteral("file_name"), ColumnType::String, 50}, {QStringLiteral("file_size"), ColumnType::Float, 0}},
                         {{QDateTime(QDate(2026, 1, 1), QTime(12, 0)), QStringLiteral("ADD"), QStringLiteral("JSMITH"),
                           QStringLiteral("TITLE"), QStringLiteral("SCAN.PDF"), 1.5}});
}

// The captions of the pages on show, in tab order. Pages that do not apply are hidden, not
// removed, so the loop runs over all of PageCount and asks for each one's visibility.
QStringList visiblePages(const TfrmDocManager &manager)
{
    QStringList pages;
    for (int page = 0; page < TfrmDocManager::PageCount; ++page) {
        if (manager.PageControl1->isTabVisible(page))
            pages << manager.PageControl1->tabText(page);
    }
    return pages;
}

QStringList lines(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Searches the opened queries from the newest back, because the history is read again at each page
// change. Gives an empty call when there was none, and a copy otherwise, so a test has to ask
// again after changing the page.
ScriptedConnection::Call lastHistory(const Dm &dm)
{
    for (qsizetype i = dm.connection.opened.size() - 1; i >= 0; --i) {
        if (dm.connection.opened.at(i).sql.contains(QLatin1String("app_scanned_images")))
            return dm.connection.opened.at(i);
    }
    return {};
}

// A manager with its scripted connection, store and download folder. The order of the members
// matters: dm is built before the manager that uses it and destroyed after it.
struct Window
{
    Dm dm;
    TfrmDocManager manager;
    MemoryStore *store;
    QTemporaryDir cache;

    // The comma expression below runs prepare() on the finished dm before the manager's
    // constructor receives its address, so the answers are in place whenever the manager first
    // asks.
    Window()
        : manager((prepare(dm), &dm))
        , store(new MemoryStore)
    {
        // The manager owns the store from here on. The plain pointer is kept only to fill the
        // store and read its calls, and must not be deleted by a test.
        manager.SetStore(std::unique_ptr<TDocumentStore>(store));
        // Downloads land in a temporary directory that is removed together with the window.
        manager.CacheFolder = cache.path();
    }
    // The row counts in the sorted list as shown, not in the order the test put the files into the
    // store.
    void select(int row) { manager.lbFiles->setCurrentRow(row); }
};

} // namespace

// The tests drive the windows through their public actions and then compare what reached the
// store, the connection and the user. Each test that opens a window builds its own data module and
// store, so listed files and sort directions do not pass from one to the next. Within a test the
// steps build on each other: the rows, counts and recorded calls expected later follow from the
// files added or deleted before. Modal windows are answered by handlers or answers set up before
// the call that opens them.
class TestDocManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In test mode QStandardPaths gives separate directories for settings, data and cache, so what
    // the windows keep there does not mix with the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pagesFollowTheKeys_data()
    {
        QTest::addColumn<qint64>("car");
        QTest::addColumn<qint64>("bidder");
        QTest::addColumn<qint64>("towCall");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("hint");
        // Only the vehicle's key is given. The other two pages come from the keys 55 and 77 that
        // prepare() scripts for its copies.
        QTest::newRow("vehicle and its copies") << qint64(41) << qint64(0) << qint64(0)
                                                << QStringList{"Vehicle", "DPV Vehicle", "Network Vehicle"}
                                                << QStringLiteral("Vehicle ID: 41");
        QTest::newRow("bidder only") << qint64(0) << qint64(5) << qint64(0) << QStringList{"Bidder"}
                                     << QStringLiteral("Bidder ID: 5");
        QTest::newRow("tow call only") << qint64(0) << qint64(0) << qint64(9) << QStringList{"Tow Call"}
                                       << QStringLiteral("Tow Call ID: 9");
        QTest::newRow("no key") << qint64(0) << qint64(0) << qint64(0) << QStringList() << QString();
    }

    // Opens the manager modally for one set of keys, looks at it from inside its event loop, and
    // checks after closing that the keys are gone.
    void pagesFollowTheKeys()
    {
        QFETCH(qint64, car);
        QFETCH(qint64, bidder);
        QFETCH(qint64, towCall);
        QFETCH(QStringList, pages);
        QFETCH(QString, hint);
        Window w;
        w.manager.CarId = car;
        w.manager.BidderId = bidder;
        w.manager.TowCallId = towCall;
        // What the window shows while it runs; then OK, the only button, closes it.
        QStringList shown;
        QString shownHint, current;
        bool cancelHidden = false;
        // Has to be queued before ShowDocuments, which does not return until the window closes.
        // The timer fires once the window's own event loop runs, when pages and tooltip are set,
        // and the click then ends that loop.
        QTimer::singleShot(0, &w.manager, [&] {
            shown = visiblePages(w.manager);
            shownHint = w.manager.PageControl1->toolTip();
            current = w.manager.PageControl1->tabText(w.manager.PageControl1->currentIndex());
            cancelHidden = w.manager.btnCancel->isHidden();
            w.manager.btnOk->click();
        });
        // 1 is QDialog::Accepted, the result of closing with OK.
        QCOMPARE(w.manager.ShowDocuments(QString()), 1);
        QCOMPARE(shown, pages);
        QCOMPARE(shownHint, hint);
        QVERIFY(cancelHidden);
        // Without a key there is no folder to list, so the store must not have been asked at all;
        // otherwise the window opens on its first visible page.
        if (pages.isEmpty())
            QVERIFY(w.store->calls.isEmpty());
        else
            QCOMPARE(current, pages.first());
        // Closing clears the keys, including the DPV one the window found itself, so the next use
        // does not start with this vehicle's pages. Ids are not negative, so a sum of zero means
        // that each is zero.
        QCOMPARE(w.manager.CarId + w.manager.BidderId + w.manager.TowCallId + w.manager.DpvCarId, qint64(0));
    }

    void listKeepsToTheKeyAndLeavesOutExclusions()
    {
        Window w;
        // Of these five, two are listed. "41_STOCK.jpg" is excluded, "Front.jpg" has no key prefix
        // and is excluded as well, and "410_MISC..." starts with 410, not with "41_". The
        // remaining "41_scan" comes before "41_TITLE" only when case is ignored, since a plain
        // comparison puts capitals first.
        w.store->files[QStringLiteral("Zelto.CarPhotos 41")] = {
            {QStringLiteral("41_TITLE_20260101120000_1.pdf"), 2048}, {QStringLiteral("41_STOCK.jpg"), 10},
            {QStringLiteral("Front.jpg"), 10},                       {QStringLiteral("410_MISC_20260101120000_1.pdf"), 10},
            {QStringLiteral("41_scan_20260101120000_1.pdf"), 1}};
        w.store->files[QStringLiteral("Zelto.People 6")] = {{QStringLiteral("6_LICENSE_20260101120000_1.pdf"), 1}};
        w.manager.CarId = 41;
        w.manager.BidderId = 6;
        // The names are separated by commas and written in another case than the stored ones, so
        // the exclusion has to match without regard to case.
        w.manager.ExcludeList = DocumentExcludeList(QStringLiteral("41_stock.JPG,front.jpg"));
        w.manager.show();
        // Sorted whatever the case, as read.
        QCOMPARE(lines(w.manager.lbFiles),
                 (QStringList{StoredDocumentLine(QStringLiteral("41_scan_20260101120000_1.pdf"), 1),
                              StoredDocumentLine(QStringLiteral("41_TITLE_20260101120000_1.pdf"), 2048)}));
        // The history of the vehicle's own folder and of the root's rows filed for vehicles.
        ScriptedConnection::Call history = lastHistory(w.dm);
        QCOMPARE(history.params.asString("domain"), QStringLiteral("DEMO"));
        // The history is bound to the same key as the listing. The two texts below are the object
        // type in capitals: "Zelto.CarPhotos" gives the prefix CARPHOTOS and the directory
        // ZELTO.CARPHOTOS.
        QCOMPARE(history.params.find("key")->toInteger(), qint64(41));
        QCOMPARE(history.params.asString("prefix"), QStringLiteral("CARPHOTOS"));
        QCOMPARE(history.params.asString("directory"), QStringLiteral("ZELTO.CARPHOTOS"));
        QCOMPARE(w.manager.Grid->DataSet()->RecordCount(), 1);

        // Changing the page lists the other party's folder and reads its history anew; the files
        // are now those of "Zelto.People 6".
        w.manager.PageControl1->setCurrentIndex(TfrmDocManager::pgBidder);
        QCOMPARE(w.manager.CurrentKind, QStringLiteral("People"));
        QCOMPARE(lines(w.manager.lbFiles), QStringList{StoredDocumentLine(QStringLiteral("6_LICENSE_20260101120000_1.pdf"), 1)});
        history = lastHistory(w.dm);
        QCOMPARE(history.params.find("key")->toInteger(), qint64(6));
        QCOMPARE(history.params.asString("directory"), QStringLiteral("ZELTO.PEOPLE"));
        QCOMPARE(w.store->calls.last(), QStringLiteral("list Zelto.People 6"));
    }

    // The history sorts by a title's column; a column sorted before comes back the other way
    // while the window lives.
    void historySortRemembersEachColumnsDirection()
    {
        Window w;
        // The one-row history from prepare() has to go first, as a sort shows nothing with a
        // single row. In the two new rows the order by user (AMY, ZED) is the reverse of the order
        // by file type (BOS, TITLE), so the row order tells which column was sorted.
        w.dm.connection.forgetAnswers();
        w.dm.connection.answer(QStringLiteral("app_scanned_images"),
                               {{QStringLiteral("action_date"), ColumnType::DateTime, 0}, {QStringLiteral("action"), ColumnType::String, 20},
                                {QStringLiteral("user_name"), ColumnType::String, 50}, {QStringLiteral("file_type"), ColumnType::String, 50}},
                               {{QDateTime(QDate(2026, 1, 1), QTime(12, 0)), QStringLiteral("ADD"), QStringLiteral("AMY"), QStringLiteral("TITLE")},
                                {QDateTime(QDate(2026, 1, 2), QTime(12, 0)), QStringLiteral("DELETE"), QStringLiteral("ZED"), QStringLiteral("BOS")}});
        w.manager.CarId = 41;
        w.manager.show();
        // The clicks below are aimed by the header's geometry, which is settled only once the
        // window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w.manager));
        TAstaClientDataSet *history = w.manager.Grid->DataSet();
        QCOMPARE(history->RecordCount(), 2);
        // Clicks the middle of the field's title. The viewport position allows for scrolling: a
        // section that starts at 100 and is 80 wide is clicked at 140.
        const auto clickTitle = [&w](const char *field) {
            QHeaderView *header = w.manager.Grid->horizontalHeader();
            const int column = w.manager.Grid->ColumnOfField(QLatin1String(field));
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        };
        // Reads the user of the first and second row as they stand now, so each call shows the
        // order left by the last click.
        const auto users = [history] {
            return QStringList{history->CellValue(0, history->FieldByName(QStringLiteral("user_name"))->Index()).toString(),
                               history->CellValue(1, history->FieldByName(QStringLiteral("user_name"))->Index()).toString()};
        };
        clickTitle("user_name");
        QCOMPARE(users(), (QStringList{"AMY", "ZED"}));
        // By file type BOS comes before TITLE, which puts ZED's row first.
        clickTitle("file_type");
        QCOMPARE(users(), (QStringList{"ZED", "AMY"}));
        // The second click on this title gives descending order although another column was sorted
        // in between: the direction is kept for each column, not just for the last one sorted.
        clickTitle("user_name");
        QCOMPARE(users(), (QStringList{"ZED", "AMY"}));
    }

    // Takes one vehicle's list through open, save, add, delete and failure. The blocks depend on
    // their order, as the list goes from two files to three and back to two.
    void fileActions()
    {
        Window w;
        // Stored with the title first, but the list is sorted, so "41_RUN..." is row 0 and
        // "41_TITLE..." row 1.
        w.store->files[QStringLiteral("Zelto.CarPhotos 41")] = {{QStringLiteral("41_TITLE_20260101120000_1.pdf"), 7},
                                                                {QStringLiteral("41_RUN_20260101120000_1.sh"), 7}};
        w.manager.CarId = 41;
        ScriptedInteraction user;
        w.manager.show();
        // Nothing is selected after the list is read, so there is nothing to open, while adding
        // needs no selection.
        QVERIFY(!w.manager.actOpen->isEnabled());
        QVERIFY(w.manager.actAdd->isEnabled());

        // A script is never handed to the desktop, nor fetched for it.
        w.select(0);
        QVERIFY(w.manager.actOpen->isEnabled());
        QCOMPARE(w.manager.SelectedFileName(), QStringLiteral("41_RUN_20260101120000_1.sh"));
        w.manager.actOpen->trigger();
        QCOMPARE(user.told(), QStringList{"Files of this kind are not opened: \"41_RUN_20260101120000_1.sh\""});
        QVERIFY(user.opened.isEmpty());

        w.select(1);
        w.manager.actOpen->trigger();
        QCOMPARE(
            user.opened,
            QList<QUrl>{QUrl::fromLocalFile(QDir(w.cache.path()).filePath(QStringLiteral("41_TITLE_20260101120000_1.pdf")))});
        QVERIFY(w.store->calls.contains(QStringLiteral("get Zelto.CarPhotos 41 41_TITLE_20260101120000_1.pdf")));

        // Save As copies the download over the chosen file.
        const QString target = QDir(w.cache.path()).filePath(QStringLiteral("copy.pdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the seven bytes that replace it, so a copy that did not empty the target
        // first would leave the tail of this text behind.
        old.write("old file, longer than the new one");
        old.close();
        // Holds for one question only, so this path is not offered again when the add action asks
        // for a file below.
        user.answerOnce(QString(), target);
        w.manager.actSave->trigger();
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("content"));

        // Add: the type is the file's name without what a stored name cannot carry.
        const QString local = QDir(w.cache.path()).filePath(QStringLiteral("scan_2.pdf"));
        // Opening the temporary object for writing creates an empty file, and its destruction at
        // the end of the statement closes it.
        QFile(local).open(QIODevice::WriteOnly);
        user.answer(QString(), local);
        w.manager.actAdd->trigger();
        // The underscore separates key, type and time in a stored name, so "scan_2" becomes the
        // type "scan2". The original file name still goes along as the source.
        QVERIFY(w.store->calls.contains(QStringLiteral("add Zelto.CarPhotos 41 scan2 scan_2.pdf")));
        // Three rows show that the list was read again after the add.
        QCOMPARE(w.manager.lbFiles->count(), 3);

        // Delete asks, deletes and lists again.
        w.manager.lbFiles->setCurrentRow(0);
        // Read before the delete, because afterwards the row is gone and the selection no longer
        // names it.
        const QString name = w.manager.SelectedFileName();
        user.answer(QString(), true);
        // Clears what was recorded so far, so that boxes() holds only the question asked by the
        // delete. The answers set before stay in force.
        user.clear();
        w.manager.actDel->trigger();
        QCOMPARE(user.boxes(),
                 QStringList{QStringLiteral("Do You Really Want To Delete the file \"%1\" on the server?").arg(name)});
        QVERIFY(w.store->calls.contains(QStringLiteral("delete Zelto.CarPhotos 41 ") + name));
        QCOMPARE(w.manager.lbFiles->count(), 2);

        // Failures are told, the list stays.
        w.store->failAll = true;
        // The rows are now "41_SCAN2..." and "41_TITLE...", so the file just added is the one the
        // failing actions work on.
        w.select(0);
        const QString kept = w.manager.SelectedFileName();
        user.clear();
        // Sending needs a local copy first, so the refused download ends the action with a
        // message. Delete gives two boxes, the question and the failure, and add one that names
        // the local path, not a stored name.
        w.manager.actEmail->trigger();
        w.manager.actDel->trigger();
        w.manager.actAdd->trigger();
        QCOMPARE(user.boxes(),
                 (QStringList{QStringLiteral("Cannot Download the file \"%1\" from the server!!!").arg(kept),
                              QStringLiteral("Do You Really Want To Delete the file \"%1\" on the server?").arg(kept),
                              QStringLiteral("Cannot Delete the file \"%1\" on the server!!!").arg(kept),
                              QStringLiteral("Cannot Save the file \"%1\" on the server!!!").arg(local)}));
        QCOMPARE(w.manager.lbFiles->count(), 2);
    }

    // The same window is shown first without and then with its parameters. Unlike in the document
    // manager, the names carry no key prefix and are listed without a size.
    void poolDocuments()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        TfrmPoolDocs window(&dm);
        auto *store = new MemoryStore;
        store->files[QStringLiteral("Zelto.Pools 3")] = {{QStringLiteral("sale rules.pdf"), 5}, {QStringLiteral("Map.png"), 5}};
        window.SetStore(std::unique_ptr<TDocumentStore>(store));
        ScriptedInteraction user;
        window.show();
        // Without object type and id the window tells the user and turns its actions off instead
        // of asking the store.
        QCOMPARE(user.told(), QStringList{"Parameters Are BAD! No Files To Display!"});
        QVERIFY(!window.actViewFile->isEnabled());
        QVERIFY(!window.actStoreFile->isEnabled());
        // The parameters are read when the window is shown, and show() on a window already visible
        // would not trigger that again.
        window.hide();

        window.ObjectType = QStringLiteral("Zelto.Pools");
        window.ObjectId = 3;
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Auction Documents"));
        QCOMPARE(lines(window.lstFiles), (QStringList{"Map.png", "sale rules.pdf"}));
        // A name with a blank is the whole line, for viewing as for deleting.
        window.lstFiles->setCurrentRow(1);
        window.actViewFile->trigger();
        QCOMPARE(user.opened, QList<QUrl>{QUrl::fromLocalFile(window.LocalFolder() + QStringLiteral("sale rules.pdf"))});
        // Built from the last part of the object type in capitals and the id: "Zelto.Pools" and 3
        // give POOLS_3. The closing slash is part of it, so a file name can be appended directly.
        QVERIFY(window.LocalFolder().endsWith(QLatin1String("/POOLS_3/")));
        user.answer(QString(), true);
        user.clear();
        window.actDeleteFile->trigger();
        QCOMPARE(user.boxes(), QStringList{"Are You Sure You Want To Delete This File?"});
        QCOMPARE(store->calls.filter(QStringLiteral("delete")), QStringList{"delete Zelto.Pools 3 sale rules.pdf"});
        QCOMPARE(lines(window.lstFiles), QStringList{"Map.png"});
        // Closing clears type and id and sets ParamsMissing, so a caller has to set both again
        // before the next show.
        window.done(QDialog::Accepted);
        QVERIFY(window.ObjectType.isEmpty());
        QCOMPARE(window.ObjectId, qint64(0));
        QVERIFY(window.ParamsMissing);
    }

    // The type dialog offers the sorted choices at the last chosen place; Cancel stores nothing
    // and leaves that place.
    void dropTypeDialogRemembersOnlyAChoice()
    {
        // Deliberately not in order: sorted, the choices are Bid, Misc, Title at the places 0, 1
        // and 2, which the picks below refer to.
        const QString types = QStringLiteral("Title,Bid,Misc");
        QStringList offered;
        int shownAt = -1;
        ModalWatcher watcher;
        // Installs the handler for the next dialog. pick and ok are captured by value because the
        // handler runs after this call has returned; offered and shownAt outlive it and are
        // captured by reference.
        const auto answer = [&](int pick, bool ok) {
            watcher.onDialog = [&offered, &shownAt, pick, ok](QWidget *widget) {
                auto *dialog = qobject_cast<TdlgGetDropFilePrefix *>(widget);
                QVERIFY(dialog);
                offered.clear();
                for (int i = 0; i < dialog->cboDocType->count(); ++i)
                    offered << dialog->cboDocType->itemText(i);
                // The place has to be read before the pick changes it, or the test would see its
                // own choice instead of the remembered one.
                shownAt = dialog->cboDocType->currentIndex();
                dialog->cboDocType->setCurrentIndex(pick);
                // Closing is left to the dialog's event loop, after this handler has returned.
                QTimer::singleShot(0, dialog, ok ? &QDialog::accept : &QDialog::reject);
            };
        };
        answer(1, true);
        QCOMPARE(TdlgGetDropFilePrefix::AskDropFileDocType({QStringLiteral("/tmp/a.pdf")}, types), QStringLiteral("Misc"));
        QCOMPARE(offered, (QStringList{"Bid", "Misc", "Title"}));
        // Picks Title but cancels: the result is empty, and the dialog opened at 1, the place of
        // the accepted Misc.
        answer(2, false);
        QCOMPARE(TdlgGetDropFilePrefix::AskDropFileDocType({QStringLiteral("/tmp/a.pdf")}, types), QString());
        QCOMPARE(shownAt, 1);
        answer(0, true);
        QCOMPARE(TdlgGetDropFilePrefix::AskDropFileDocType({QStringLiteral("/tmp/a.pdf")}, types), QStringLiteral("Bid"));
        // Still 1: the Title picked in the cancelled dialog did not become the remembered place.
        QCOMPARE(shownAt, 1);
    }

    void vehicleListOpensTheManagerWithTheRowsParties()
    {
        Dm dm;
        dm.DataAccessEnabled = true;
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0},          {QStringLiteral("adjuster_id"), ColumnType::Integer, 0},
                                 {QStringLiteral("filing_id"), ColumnType::Integer, 0},   {QStringLiteral("buyer_id"), ColumnType::Integer, 0},
                                 {QStringLiteral("picture1"), ColumnType::String, 50},   {QStringLiteral("picture2"), ColumnType::String, 50}};
        // The first vehicle has a representative, an office, no buyer and one photo, so a null key
        // and an empty photo name are both covered. The second row is there for the selection of
        // two.
        dm.connection.rows = {{qint64(41), qint64(3), qint64(4), QVariant(), QStringLiteral("41_front.jpg"), QString()},
                              {qint64(42), qint64(0), qint64(0), qint64(8), QString(), QString()}};
        // Records the request for the document window as text, and must exist before the action is
        // triggered.
        InventoryRecorder windows;
        TfrmChildCarData list;
        list.adsMaster->SetSQL(QStringLiteral("select * from PL_INVENTORY where :Security and :SubFilter"));
        list.SetDataModule(&dm);
        list.FormActivate();
        QCOMPARE(list.actDocManagement->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
        list.gridMain->selectRow(0);
        // Called by hand, since whether the action is enabled is worked out from the selected rows
        // here.
        list.UpdateActions();
        QVERIFY(list.actDocManagement->isEnabled());
        // The null buyer is passed on as 0. The two photo names are joined by a comma, so the
        // empty second one leaves "41_front.jpg," with its comma at the end.
        list.actDocManagement->trigger();
        // The vehicle, its representative, office and (unknown) bidder, without its slot photos.
        QCOMPARE(windows.asked, QStringList{QStringLiteral("documents 41 3 4 0 [41_front.jpg,]")});
        // One vehicle at a time.
        list.gridMain->setSelectionMode(QAbstractItemView::MultiSelection);
        // With both rows selected there is no single vehicle whose parties could be passed on, so
        // the action has to be off after the next update.
        list.gridMain->selectAll();
        list.UpdateActions();
        QVERIFY(!list.actDocManagement->isEnabled());
    }
};

} // namespace tst_docmanager

// Creates a full QApplication, which the windows and simulated clicks need.
QTEST_MAIN(tst_docmanager::TestDocManager)
#include "tst_docmanager.moc"
