// The sessions monitor and the partner photo download through their own objects, over a
// scripted connection; the photos come from a small local HTTP server.
#include "frame/mainwindow/mainwindow.h"
#include "frame/monitors/iaadata.h"
#include "frame/monitors/monitormenus.h"
#include "frame/monitors/oraclesessions.h"
#include "frame/monitors/photodownload.h"
#include "frame/monitors/servertest.h"
#include "frame/monitors/xmlinterface.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "windowshot.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace tst_monitors {

namespace {

// Columns of the scripted answer to the sessions-per-program query. A row must list its values in
// this order. The total is the same on each row: programs with 7 and 2 sessions both carry 9.
const QList<ColumnDesc> kCountColumns = {{QStringLiteral("program"), ColumnType::String, 64},
                                         {QStringLiteral("sessions"), ColumnType::Integer, 0},
                                         {QStringLiteral("total"), ColumnType::Integer, 0}};

// Builds a real JPEG in memory, so the photo tests need no picture on disk. Only pixels with even
// x and y get a computed colour and the rest stay dark green. That sharp pattern compresses badly,
// so the byte size grows with the dimensions.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // Noise, so that a large photo stays large when compressed.
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array is complete as soon as save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Serves fixed bodies by path; anything else is a 404.
class PhotoServer : public QObject
{
public:
    // Keyed by the request path with its leading slash, such as "/good.jpg". It is looked up when
    // a request arrives, so a test may fill it after the server is constructed, as long as that is
    // before the download starts.
    QHash<QByteArray, QByteArray> bodies;

    PhotoServer()
    {
        // No port is given, so the system picks a free one and test runs can't collide on a fixed
        // number. url() reads the chosen port back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied until
            // it returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // The socket is also the context object of this connection, so the handler goes
                // away together with the socket it captured.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // The request line "GET /good.jpg HTTP/1.1" split at spaces has the path at
                    // index 1. value() gives an empty array when there is no second word, so a
                    // malformed request ends in the 404 branch and not in an index out of range.
                    const QByteArray path = request.split(' ').value(1);
                    const bool found = bodies.contains(path);
                    // The fallback text is the body of the 404 answer. Content-Length is taken
                    // from whichever body was chosen, so it is 8 for "not here".
                    const QByteArray body = bodies.value(path, QByteArray("not here"));
                    socket->write((found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") + QByteArray("\r\nContent-Length: ")
                                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Qt sends what is still waiting to be written before it closes the
                    // connection, so the body is not cut off. The close matches the "Connection:
                    // close" header sent just before.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // Valid only after the constructor has started listening, because the port is not known
    // earlier. The path must bring its own leading slash, since none is added after the port.
    QString url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path)); }

private:
    // The accepted sockets are children of this server, so they are deleted with it at the latest.
    QTcpServer m_server;
};

} // namespace

// The tests share no fields. A test that needs data makes its own OfflineDm and scripts the
// answers, each tied to a piece of the SQL, before the window under test opens and reads. A slot
// whose name ends in _data supplies the rows for the slot of the same name, which then runs once
// for each row.
class TestMonitors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Window places are kept in the test's own settings, never the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The steps build on one another within one monitor: the refresh of 60 seconds set halfway is
    // what the last check expects after closing and showing again.
    void sessionsMonitorMainPath()
    {
        // Declared before the monitor, which gets its address, so that it is destroyed after the
        // monitor.
        OfflineDm dm;
        dm.DataAccessEnabled = true;
        // The sessions 7 and 2 add up to the 9 repeated on both rows. The chart must take that 9
        // once as its first point, and not the 7 that the servers' answer gives as its total.
        dm.connection.answer(QStringLiteral("group by upper(program)"), kCountColumns,
                             {{QStringLiteral("ZELTO-APPSERVER"), qint64(7), qint64(9)}, {QStringLiteral("PSQL"), qint64(2), qint64(9)}});
        dm.connection.answer(QStringLiteral("from orvik_servers N"),
                             {{QStringLiteral("address"), ColumnType::String, 100}, {QStringLiteral("port"), ColumnType::Integer, 0},
                              {QStringLiteral("users"), ColumnType::Integer, 0}, {QStringLiteral("id"), ColumnType::Integer, 0},
                              {QStringLiteral("total"), ColumnType::Integer, 0}},
                             {{QStringLiteral("yard1"), qint64(9201), qint64(5), qint64(1), qint64(7)},
                              {QStringLiteral("yard1"), qint64(9202), qint64(2), qint64(2), qint64(7)}});
        TfrmOracleSessions monitor(nullptr, &dm);
        // The queries have run by the time this returns, so the record counts and the first chart
        // point can be checked without waiting for events.
        monitor.ExecuteDefault();
        QCOMPARE(monitor.adsPrograms->RecordCount(), 2);
        QCOMPARE(monitor.adsServers->RecordCount(), 2);
        QCOMPARE(monitor.adsPrograms->FieldByName(QStringLiteral("program"))->DisplayLabel, QStringLiteral("Program Name"));
        QCOMPARE(monitor.adsServers->FieldByName(QStringLiteral("address"))->DisplayLabel, QStringLiteral("Orvik"));
        // The id is read with the servers but must not show as a column.
        QVERIFY(!monitor.adsServers->FieldByName(QStringLiteral("id"))->Visible);
        QCOMPARE(monitor.chtSessions->Points(), QList<double>{9});
        QVERIFY(monitor.tmrRefresh->isActive());
        QCOMPARE(monitor.speRefresh->value(), 30);
        QVERIFY(monitor.adsJobs->Active() && monitor.adsAuctions->Active() && monitor.adsComputers->Active());

        // A tick re-reads everything but the jobs and adds a point.
        const int jobsOpened = int(std::count_if(dm.connection.opened.cbegin(), dm.connection.opened.cend(),
                                                 [](const auto &call) { return call.sql.contains(QLatin1String("dba_jobs")); }));
        // The timer's handler is called directly, so the test doesn't wait 30 seconds for a tick.
        // The number of jobs queries was counted just before, as opening the monitor has already
        // run that query.
        monitor.tmrRefreshTimer();
        QCOMPARE(monitor.chtSessions->Points().size(), 2);
        QCOMPARE(int(std::count_if(dm.connection.opened.cbegin(), dm.connection.opened.cend(),
                                   [](const auto &call) { return call.sql.contains(QLatin1String("dba_jobs")); })),
                 jobsOpened);

        // The box holds seconds and the timer milliseconds, so 5 must become 5000.
        monitor.speRefresh->setValue(5);
        QCOMPARE(monitor.tmrRefresh->interval(), 5000);
        // The value is held at the upper limit of 60, and the timer follows the limited value, not
        // the typed 99. The 60000 milliseconds checked at the end of this test come from here.
        monitor.speRefresh->setValue(99);
        QCOMPARE(monitor.speRefresh->value(), 60);
        monitor.speMaxPoints->setValue(15);
        QCOMPARE(monitor.chtSessions->PointsPerPage, 15);

        // The job timer choices exclude one another. After the first and then the fourth item are
        // triggered, only the fourth may be checked, and its 30 seconds are the interval.
        monitor.JobTimerItems.at(0)->trigger();
        monitor.JobTimerItems.at(3)->trigger();
        QCOMPARE(monitor.tmrJobs->interval(), 30000);
        QList<bool> checked;
        // as_const keeps the range loop from detaching, that is copying, the shared Qt list.
        for (QAction *item : std::as_const(monitor.JobTimerItems))
            checked << item->isChecked();
        QCOMPARE(checked, (QList<bool>{false, false, false, true}));
        QCOMPARE(monitor.JobTimerItems.at(0)->text(), QStringLiteral("Start 05 sec Timer"));

        // Closing stops both timers; showing again starts the chart from one point.
        monitor.close();
        QVERIFY(!monitor.tmrRefresh->isActive() && !monitor.tmrJobs->isActive());
        // The same object is shown again. The points are dropped, so the two from before don't
        // count, while the refresh interval the user set is kept.
        monitor.ExecuteDefault();
        QCOMPARE(monitor.chtSessions->Points().size(), 1);
        QCOMPARE(monitor.tmrRefresh->interval(), 60000);
    }

    // "Oracle Status..." shows one window for the run: closed and opened again, it keeps the
    // refresh and the points the user set.
    void sessionsMonitorLivesForTheRun()
    {
        OfflineDm dm;
        dm.DataAccessEnabled = true;
        dm.connection.answer(QStringLiteral("group by upper(program)"), kCountColumns,
                             {{QStringLiteral("ZELTO-APPSERVER"), qint64(7), qint64(9)}});
        TfrmMain window;
        AddMonitorMenus(window, &dm);
        // The menu item is looked up by its object name, so renaming the action breaks this lookup
        // even when its caption stays the same.
        auto *item = window.findChild<QAction *>(QStringLiteral("OracleConnections1"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Oracle Status..."));
        item->trigger();
        // A QPointer turns null when its window is deleted. That makes the check after close()
        // meaningful: it holds only if closing hides the window and doesn't destroy it.
        QPointer<TfrmOracleSessions> first = window.findChild<TfrmOracleSessions *>();
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->speRefresh->value(), 30);
        // The pair's deduction turns both literals into const char pointers, so the two entries
        // have one type and fit in one list although "10" and "200" differ in length.
        for (const auto &[box, text] : {std::pair{first->speRefresh, "10"}, std::pair{first->speMaxPoints, "200"}}) {
            box->setFocus();
            // With the old text selected, the typed digits replace it and are not added to it.
            // Return then commits the value, as it would for a user.
            box->selectAll();
            QTest::keyClicks(box, QLatin1String(text));
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(first->tmrRefresh->interval(), 10000);
        first->close();
        QVERIFY(first);
        item->trigger();
        // Comparing the addresses proves that the second opening reused the first window. A new
        // window would start at 30 seconds again and lose the 200 points.
        QCOMPARE(window.findChild<TfrmOracleSessions *>(), first.data());
        QVERIFY(first->isVisible());
        QCOMPARE(first->speRefresh->value(), 10);
        QCOMPARE(first->speMaxPoints->value(), 200);
        QCOMPARE(first->chtSessions->PointsPerPage, 200);
        // The settings survive the closing but the curve doesn't: the chart starts again with the
        // single point read at this opening.
        QCOMPARE(first->chtSessions->Points().size(), 1);
        first->close();
    }

    // The chart pans back over older points by a drag or the wheel; the next tick brings the
    // newest ones into view again.
    void sessionsChartPans()
    {
        OfflineDm dm;
        dm.DataAccessEnabled = true;
        dm.connection.answer(QStringLiteral("group by upper(program)"), kCountColumns,
                             {{QStringLiteral("ZELTO-APPSERVER"), qint64(7), qint64(9)}});
        TfrmOracleSessions monitor(nullptr, &dm);
        monitor.ExecuteDefault();
        monitor.speMaxPoints->setValue(10);
        // Opening has added one point, so 14 ticks make 15. With 10 points to a page, the newest
        // page starts at index 15 - 10 = 5.
        for (int i = 0; i < 14; ++i)
            monitor.tmrRefreshTimer();
        TSessionChart *chart = monitor.chtSessions;
        QCOMPARE(chart->Points().size(), 15);
        QCOMPARE(chart->FirstShown(), 5);
        QVERIFY(chart->IsLastPage());

        // A drag to the right by three points' width.
        const double step = double(chart->width()) / 9;
        const QPointF from(chart->width() / 2.0, chart->height() / 2.0);
        // The mouse events are built by hand and delivered at once by sendEvent, so each result
        // can be checked on the next line. The press comes first because the drag is measured from
        // its position.
        QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &press);
        // Three steps and one pixel more, so that the distance cannot fall just short of three
        // whole steps through rounding. Dragging right brings older points into view: the first
        // one shown goes from 5 to 2.
        const QPointF to = from + QPointF(3 * step + 1, 0);
        // A move is caused by no button, but the left one is still held. The two button arguments
        // say exactly that, and a drag can be told from a plain move only by the second.
        QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        QCOMPARE(chart->FirstShown(), 2);
        QVERIFY(!chart->IsLastPage());
        // An angle of 120 is one notch of an ordinary wheel. One notch away from the user goes
        // back by one point, from 2 to 1.
        QWheelEvent wheel(from, chart->mapToGlobal(from), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &wheel);
        QCOMPARE(chart->FirstShown(), 1);

        // This adds the sixteenth point, so the newest page now starts at 16 - 10 = 6. The tick
        // must leave the panned position of 1 and not just add its point out of sight.
        monitor.tmrRefreshTimer();
        QVERIFY(chart->IsLastPage());
        QCOMPARE(chart->FirstShown(), 6);
    }

    // The monitor opens wide enough for whole column titles, and as its user left it the time
    // after.
    void sessionsMonitorIsReadableAndKeepsItsPlace()
    {
        // Other tests open and close this window too. A place stored by one of them would be used
        // for the first opening, and the checks of the default size would then test that old
        // place.
        TWindowPlacement::Forget(QStringLiteral("frmOracleSessions"));
        OfflineDm dm;
        dm.connection.answer(QStringLiteral("group by upper(program)"), kCountColumns,
                             {{QStringLiteral("ZELTO-APPSERVER"), qint64(7), qint64(9)}});
        dm.connection.answer(QStringLiteral("from orvik_servers N"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("address"), ColumnType::String, 100},
                              {QStringLiteral("max_users"), ColumnType::Integer, 0}},
                             {{qint64(1), QStringLiteral("yard1"), qint64(50)}});
        // Declared outside the block, because the geometry has to outlive the first monitor to be
        // compared with the second.
        QRect left;
        {
            // The block destroys the first monitor before the second one is made. The second can
            // then know the place only from the stored settings, not from an object still alive.
            TfrmOracleSessions monitor(nullptr, &dm);
            monitor.ExecuteDefault();
            // The first time it opens big enough for every page's tab.
            QVERIFY(QTest::qWaitForWindowExposed(&monitor));
            // The tab bar's size hint is the width it wants for showing all its tabs. If the tab
            // widget is at least that wide, no tab has to be scrolled into view.
            QVERIFY(monitor.pgcMain->tabBar()->sizeHint().width() <= monitor.pgcMain->width());
            for (TDBGrid *grid : {monitor.gridPrograms, monitor.gridServers}) {
                QHeaderView *header = grid->horizontalHeader();
                for (int c = 0; c < header->count(); ++c) {
                    // A hidden section reports a width of 0 and would fail the comparison with its
                    // title, though nobody sees it.
                    if (header->isSectionHidden(c))
                        continue;
                    // The title also serves as the failure message, so a failing run names the
                    // column that is too narrow.
                    const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                    QVERIFY2(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(title), qPrintable(title));
                }
            }
            // Column 2 is the query's "total". The long title is a useful case for the width check
            // above, since its values are far shorter than the title.
            QCOMPARE(monitor.gridPrograms->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Total # of sessions"));
            // The servers' own id is not one of the titled columns.
            QVERIFY(monitor.gridServers->isColumnHidden(monitor.gridServers->ColumnOfField(QStringLiteral("id"))));
            // The layout may settle only after further events, so this check is repeated until it
            // holds or times out. A viewport as wide as all the sections together needs no
            // horizontal scrolling.
            QTRY_VERIFY(monitor.gridPrograms->viewport()->width() >= monitor.gridPrograms->horizontalHeader()->length());

            // Both the position and the size are changed, so a second window that simply opened
            // with its defaults would not pass.
            monitor.setGeometry(QRect(monitor.geometry().topLeft() + QPoint(20, 10), monitor.size() - QSize(60, 40)));
            // Read back and not taken from the request, because the platform may adjust what was
            // asked for.
            left = monitor.geometry();
            monitor.close();
        }
        TfrmOracleSessions again(nullptr, &dm);
        again.ExecuteDefault();
        // The size must match exactly. The position gets some room, 16 pixels for both directions
        // together, because pos() counts the window frame and the geometry kept in left doesn't.
        QCOMPARE(again.size(), left.size());
        // The place within the window frame the platform adds.
        QVERIFY2((again.pos() - left.topLeft()).manhattanLength() <= 16, qPrintable(QStringLiteral("%1,%2").arg(again.x()).arg(again.y())));
    }

    // The server gives program and computer names without a declared length: their columns
    // follow the longest name read, a longer one read later widens them again, and a shorter
    // one leaves them as they are.
    void sessionsMonitorShowsLongNamesWhole()
    {
        // A length of 0 stands for a text column without a declared length. The grid then has no
        // length to size the column by and must go by the values read.
        const QList<ColumnDesc> programs = {{QStringLiteral("program"), ColumnType::String, 0},
                                            {QStringLiteral("sessions"), ColumnType::Integer, 0},
                                            {QStringLiteral("total"), ColumnType::Integer, 0}};
        const QList<ColumnDesc> computers = {{QStringLiteral("computer"), ColumnType::String, 0},
                                             {QStringLiteral("sessions"), ColumnType::Integer, 0},
                                             {QStringLiteral("total"), ColumnType::Integer, 0}};
        OfflineDm dm;
        dm.DataAccessEnabled = true;
        // Replaces the script between two reads. The old answers are dropped first, so the same
        // piece of SQL doesn't have both an old and a new answer. The short "PSQL" row stays in
        // both, so the widest value has to be found among several.
        const auto answer = [&dm, &programs, &computers](const QString &program, const QString &computer) {
            dm.connection.forgetAnswers();
            dm.connection.answer(QStringLiteral("group by upper(program)"), programs,
                                 {{program, qint64(3), qint64(4)}, {QStringLiteral("PSQL"), qint64(1), qint64(4)}});
            dm.connection.answer(QStringLiteral("as computer"), computers, {{computer, qint64(4), qint64(4)}});
        };
        answer(QStringLiteral("ZELTO-APPSERVER (YARD 3 WORKSTATION)"), QStringLiteral("YARD3-CASHIER-WORKSTATION.EXAMPLE.LAN"));
        TfrmOracleSessions monitor(nullptr, &dm);
        monitor.ExecuteDefault();
        QVERIFY(QTest::qWaitForWindowExposed(&monitor));
        // Tells whether a column shows its longest value uncut: it measures the text of each row
        // in the grid's own font and asks for that width plus the grid's padding. A field name is
        // turned into a column number first, so the check doesn't depend on the column order.
        const auto whole = [](TDBGrid *grid, const char *field) {
            const int column = grid->ColumnOfField(QLatin1String(field));
            int widest = 0;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                widest = qMax(widest, grid->fontMetrics().horizontalAdvance(grid->model()->index(row, column).data().toString()));
            return grid->columnWidth(column) >= widest + TDBGrid::ColumnPadding;
        };
        SaveWindowShot(monitor, "sessions_monitor_long_names");
        QVERIFY(whole(monitor.gridPrograms, "program"));
        QVERIFY(whole(monitor.gridComputers, "computer"));

        // One answer tests both directions: the program name gets longer, so its column must
        // widen, and the computer name shrinks to "YARD3", so its column must stay.
        answer(QStringLiteral("ZELTO-APPSERVER (YARD 3 WORKSTATION, SECOND SESSION OF THE DAY)"), QStringLiteral("YARD3"));
        // Taken before the tick, since the tick reads the shorter name. Afterwards the width must
        // be exactly the same, not merely wide enough.
        const int computerWidth = monitor.gridComputers->columnWidth(monitor.gridComputers->ColumnOfField(QStringLiteral("computer")));
        monitor.tmrRefreshTimer();
        QVERIFY(whole(monitor.gridPrograms, "program"));
        QCOMPARE(monitor.gridComputers->columnWidth(monitor.gridComputers->ColumnOfField(QStringLiteral("computer"))), computerWidth);
    }

    // With one of its queries failing, the monitor must not start the refresh timer, or the same
    // failure would come back with each tick.
    void failingQueryLeavesTheTimerStopped()
    {
        OfflineDm dm;
        dm.connection.fail(QStringLiteral("from orvik_servers N"), QStringLiteral("ERROR: permission denied"));
        TfrmOracleSessions monitor(nullptr, &dm);
        bool reported = false;
        // The application's handler shows the error; here it is only seen.
        QTimer::singleShot(0, &monitor, [&] {
            // This runs only when events are processed, for instance in the loop of an open
            // message box. Closing the box there ends that loop and lets ExecuteDefault return;
            // otherwise the test would wait for a user.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->inherits("QMessageBox")) {
                    reported = true;
                    w->close();
                }
        });
        monitor.ExecuteDefault();
        QVERIFY(!monitor.tmrRefresh->isActive());
        // Whether a box came up is left open, and only the stopped timer is asserted. The macro
        // keeps the compiler from warning about the variable.
        Q_UNUSED(reported)
    }

    void onlyJpegsFromHttpAreStored_data()
    {
        QTest::addColumn<bool>("newOnly");
        QTest::addColumn<QString>("firstPicture"); // what the vehicle's picture1 holds already
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<qint64>("rowsMatched"); // by each update of the vehicle's picture column
        // Without the "new only" choice the photos are stored again, even though the vehicle
        // already has its picture1.
        QTest::newRow("all photos") << false << QStringLiteral("picture1.jpg") << QStringList{"picture1.jpg", "picture7.jpg"} << qint64(1);
        QTest::newRow("new photos, vehicle without any") << true << QString() << QStringList{"picture1.jpg", "picture7.jpg"} << qint64(1);
        // The first picture decides for the whole vehicle: when it is there, picture7 is not
        // stored either, although the vehicle has none.
        QTest::newRow("new photos, vehicle has its first") << true << QStringLiteral("picture1.jpg") << QStringList() << qint64(1);
        // The vehicle went (or is another pool's) between the list and the update.
        QTest::newRow("new photos, vehicle gone") << true << QString() << QStringList{"picture1.jpg", "picture7.jpg"} << qint64(0);
    }

    void onlyJpegsFromHttpAreStored()
    {
        QFETCH(bool, newOnly);
        QFETCH(QString, firstPicture);
        QFETCH(QStringList, stored);
        QFETCH(qint64, rowsMatched);
        PhotoServer server;
        server.bodies.insert("/good.jpg", jpeg(40, 100));
        // Answered with status 200, so only a look at the body can show that it is no photo.
        server.bodies.insert("/page.jpg", "<html><body>Photo not found</body></html>");
        // The noise keeps this picture well above the limit of 50000 bytes set below, so it must
        // be turned away for its size although it is a valid JPEG.
        server.bodies.insert("/big.jpg", jpeg(1200, 1200));
        // Starts as a proper JPEG but stops after 200 bytes. A check of the first bytes alone
        // would accept it; the picture has to be decoded to find out.
        server.bodies.insert("/cut.jpg", jpeg(40, 100).left(200));

        OfflineDm dm;
        QList<ColumnDesc> columns = {{QStringLiteral("inventory_id"), ColumnType::Integer, 0}};
        QVariantList row = {qint64(7001)};
        // The entry at index n - 1 is the address of picture n. Only 1 and 7 lead to a usable
        // photo. The others are empty (2), a web page (3), a 404 (4), another scheme (5 and 8),
        // only blanks (6), too large (9) and cut short (10). Eight of the ten hold an address at
        // all, which is the number expected in edtFilesInIAA.
        const QStringList addresses = {server.url("/good.jpg"), QString(), server.url("/page.jpg"), server.url("/missing.jpg"),
                                       QStringLiteral("ftp://127.0.0.1/good.jpg"), QStringLiteral("  "),
                                       server.url("/good.jpg"), QStringLiteral("file:///etc/passwd"), server.url("/big.jpg"),
                                       server.url("/cut.jpg")};
        for (int n = 1; n <= 10; ++n) {
            columns.append({QStringLiteral("picture%1").arg(n), ColumnType::String, 1000});
            row.append(addresses.at(n - 1));
        }
        dm.connection.answer(QStringLiteral("from pl_iaa_data A"), columns, {row});
        // This answers the question whether the vehicle has a first picture already. An empty
        // value means that it has none.
        dm.connection.answer(QStringLiteral("PICTURE1 from PL_INVENTORY"), {{QStringLiteral("picture1"), ColumnType::String, 100}},
                             {{firstPicture}});

        // What the scripted connection reports for each update. With 0 the update runs but matches
        // no vehicle, so the photo must not be counted as recorded.
        dm.connection.rowsAffected = rowsMatched;
        TfrmIAAData iaa(nullptr, &dm);
        // Lowered for the test, so that a photo of moderate size already exceeds the limit.
        iaa.MaxPhotoBytes = 50000;
        QStringList storedNames;
        QList<QSize> sizes;
        // Takes the place of the real storing, so the test writes no photos. It notes the name and
        // the decoded size, and returning true reports success, after which the picture column is
        // updated.
        iaa.StoreFile = [&](qint64 inventoryId, const QString &fileName, const QByteArray &photo) {
            // On failure QCOMPARE does a plain return, which would not compile in a function that
            // returns bool. The inner lambda returns nothing, so the macro can be used here; a
            // mismatch is still recorded as a failure of the test.
            [&] { QCOMPARE(inventoryId, 7001); }();
            storedNames << fileName;
            // Decoding the bytes again proves that what is stored is still a JPEG. Data that can't
            // be decoded would give a size of 0 by 0 and fail the comparison below.
            sizes << QImage::fromData(photo, "JPEG").size();
            return true;
        };
        iaa.DownloadPhotos(newOnly);

        QCOMPARE(storedNames, stored);
        // The served photo is 40 by 100, the stored one must be 40 by 80: the width stays and the
        // height is 20 pixels less.
        for (const QSize &size : std::as_const(sizes))
            QCOMPARE(size, QSize(40, 80));
        // The list is the session's pool's; only the stored photos are recorded, each in its own column.
        QCOMPARE(dm.connection.opened.constFirst().params.asInteger("key"), 3);
        QStringList updates;
        for (const auto &call : std::as_const(dm.connection.executed)) {
            // The column name is the fourth word of the update, index 3 when split at spaces. An
            // update of picture7 with picture7.jpg becomes "picture7=picture7.jpg", so a photo
            // recorded in the wrong column shows up in the comparison. Rewording that SQL
            // statement can break this.
            updates << call.sql.section(QLatin1Char(' '), 3, 3) + QLatin1Char('=') + call.params.asString("name");
            QCOMPARE(call.params.asInteger("pool"), 3);
        }
        QStringList expected;
        // The column expected for a photo is its name up to the dot, so the list follows from the
        // stored names. Updates are expected even when they match no row.
        for (const QString &name : stored)
            expected << name.section(QLatin1Char('.'), 0, 0) + QLatin1Char('=') + name;
        QCOMPARE(updates, expected);
        QCOMPARE(iaa.edtTotalVehicles->text(), QStringLiteral("1"));
        // The counts are compared only in the runs for new photos that store something: 8
        // addresses given, 2 of them good photos.
        if (newOnly && !stored.isEmpty()) {
            QCOMPARE(iaa.edtFilesInIAA->text(), QStringLiteral("8"));
            QCOMPARE(iaa.edtGoodIAAFiles->text(), QStringLiteral("2"));
            // Counts recorded photos, not stored ones: when the vehicle is gone both photos are
            // stored, yet the number stays 0.
            QCOMPARE(iaa.edtFilesInZelto->text(), rowsMatched > 0 ? QStringLiteral("2") : QStringLiteral("0"));
        }
    }

    void serverTestStatistics()
    {
        OfflineDm dm;
        TfrmServerTest test(nullptr, &dm);
        // Reads a row's six cells at once: the name, the number of runs, the number of errors and
        // three times in seconds.
        const auto cells = [&test](int row) {
            QStringList texts;
            for (int c = 0; c < 6; ++c)
                texts << test.grdStats->item(row, c)->text();
            return texts;
        };
        // A run longer than a minute shows all its seconds.
        test.RecordResult(QStringLiteral("Select Statements"), 75250, false);
        // 75250 milliseconds must read 75.250 and not wrap at the minute to 15.250. The error cell
        // is blank, not "0", while there are no errors.
        QCOMPARE(cells(0), (QStringList{"Select Statements", "1", "", "75.250", "75.250", "75.250"}));
        test.RecordResult(QStringLiteral("Select Statements"), 1000, true);
        // A failed run counts as a run and as an error, and its time is used too. The last cell
        // keeps the longest time, 75.250, while the other two go down to 1.000.
        QCOMPARE(cells(0), (QStringList{"Select Statements", "2", "1", "1.000", "1.000", "75.250"}));
        // A name not recorded before gets a row of its own below the others.
        test.RecordResult(QStringLiteral("Loops"), 90000, false);
        QCOMPARE(test.grdStats->rowCount(), 2);
        QCOMPARE(cells(1).at(5), QStringLiteral("90.000"));
    }

    // "Test OrvikServer" shows one window for the run: the statistics of an earlier showing are
    // there at the next.
    void serverTestKeepsItsStatistics()
    {
        OfflineDm dm;
        TfrmMain window;
        AddMonitorMenus(window, &dm);
        auto *item = window.findChild<QAction *>(QStringLiteral("TestOrvikServer1"));
        QVERIFY(item);
        ModalWatcher watcher;
        // The pointers turn null if the dialog is deleted, so the check after both showings also
        // proves that it lived on in between.
        QList<QPointer<TfrmServerTest>> shown;
        QList<int> rows;
        // Must be set before the menu item is triggered: the dialog is modal, so trigger() comes
        // back only after this handler has closed it.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *test = qobject_cast<TfrmServerTest *>(dialog);
            if (!test)
                return;
            shown << test;
            // Counted before this showing records anything: 0 rows the first time, and at the
            // second the 1 row left from the first.
            rows << test->grdStats->rowCount();
            test->RecordResult(QStringLiteral("Loops"), 1000, false);
            test->reject();
        };
        item->trigger();
        item->trigger();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.at(0) && shown.at(0) == shown.at(1));
        QCOMPARE(rows, (QList<int>{0, 1}));
        // Both showings recorded under "Loops", so there is one row with two runs and not two
        // rows.
        QCOMPARE(shown.at(1)->grdStats->item(0, 1)->text(), QStringLiteral("2"));
    }

    void serverTestPassWritesOnlyTheScratchRow()
    {
        OfflineDm dm;
        // The number the scripted function returns has to equal the one the window expects at the
        // start, so the first pass counts no error.
        dm.connection.answer(QStringLiteral("big_hash("), {{QStringLiteral("retval"), ColumnType::Integer, 0}}, {{qint64(54527)}});
        TfrmServerTest test(nullptr, &dm);
        // The optional parts are switched off, which leaves the four that the list of rows below
        // names.
        for (QCheckBox *check : {test.chkFile, test.chkZip, test.chkVin, test.chkProcedure, test.chkBurner, test.chkBurner2})
            check->setChecked(false);
        test.RunOnePass();
        QStringList rows;
        // Joins name, runs and errors, so "Loops:1:" reads as one run and a blank error cell.
        for (int r = 0; r < test.grdStats->rowCount(); ++r)
            rows << test.grdStats->item(r, 0)->text() + QLatin1Char(':') + test.grdStats->item(r, 1)->text() + QLatin1Char(':')
                        + test.grdStats->item(r, 2)->text();
        QCOMPARE(rows, (QStringList{"Select Statements:1:", "Anonymous PL/SQL:1:", "Update Statements:1:", "Loops:1:"}));
        // One pass makes a single write, and the next check ties it to the scratch table.
        QCOMPARE(dm.connection.executed.size(), 1);
        QVERIFY(dm.connection.executed.constFirst().sql.startsWith(QLatin1String("update app_server_test ")));
        // A wrong expected value counts an error.
        test.edtRetVal->setText(QStringLiteral("1"));
        // The scripted answer is unchanged and only the expected value differs, so the second pass
        // adds an error to row 1, "Anonymous PL/SQL".
        test.RunOnePass();
        QCOMPARE(test.grdStats->item(1, 2)->text(), QStringLiteral("1"));
    }

    void xmlTree_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("nodes"); // depth-first, indented by level
        // The two texts lie on either side of the limit. 200 characters stay whole; 201 are cut to
        // 197 plus three dots, which is 200 again.
        const QString exact(200, QLatin1Char('a'));
        const QString over(201, QLatin1Char('b'));
        // A text is a child node of its element, so it stands one level deeper. The blanks around
        // "two" are dropped: the three in front of it in the expected list are only its level.
        QTest::newRow("elements and text") << "<A><B>one</B><C><D> two </D></C></A>" << QStringList{"A", " B", "  one", " C", "  D", "   two"};
        QTest::newRow("200 characters whole") << "<A>" + exact + "</A>" << QStringList{"A", " " + exact};
        QTest::newRow("201 characters cut") << "<A>" + over + "</A>" << QStringList{"A", " " + over.left(197) + "..."};
        // A text that can't be parsed gives a single node with the error message, and no part of
        // the tree read up to there.
        QTest::newRow("not XML") << "<A><B></A>" << QStringList{TfrmXML_Interface::ParseError};
        // The whole text is refused because of its document type declaration, so no node may show
        // what the entity points to.
        QTest::newRow("a DTD is not parsed") << "<!DOCTYPE A [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><A>&x;</A>"
                                           << QStringList{TfrmXML_Interface::ParseError};
        // No text at all is not an error: the tree simply stays empty.
        QTest::newRow("empty") << QString() << QStringList();
    }

    void xmlTree()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, nodes);
        QTreeWidget tree;
        TfrmXML_Interface::LoadXmlTree(&tree, xml);
        QStringList seen;
        // A std::function, because the lambda calls itself and needs a name with a known type for
        // that. Each node is noted before its children, with one blank per level, which gives the
        // layout of the expected list.
        std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int level) {
            seen << QString(level, QLatin1Char(' ')) + item->text(0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), level + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), 0);
        QCOMPARE(seen, nodes);
    }

    void partnerMonitorMainPath()
    {
        OfflineDm dm;
        const QList<ColumnDesc> fromWeb = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("webpage"), ColumnType::String, 100},
                                           {QStringLiteral("data"), ColumnType::String, 0}, {QStringLiteral("result"), ColumnType::String, 0}};
        // The message is stored with its markup escaped, so it has to be unescaped before the
        // XMLDATA part can be found and shown as a tree.
        dm.connection.answer(QStringLiteral("from xml_fromweb where"), fromWeb,
                             {{qint64(5), QStringLiteral("SendData"), QStringLiteral("&lt;s&gt;&lt;XMLDATA&gt;&lt;Car&gt;1&lt;/Car&gt;&lt;/XMLDATA&gt;&lt;/s&gt;"), QString()}});
        const QList<ColumnDesc> queue = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("status"), ColumnType::Integer, 0},
                                         {QStringLiteral("xml"), ColumnType::String, 0}};
        dm.connection.answer(QStringLiteral("from pl_network_xml_in where"), queue,
                             {{qint64(9), qint64(2), QStringLiteral("<Msg>done</Msg>")}, {qint64(8), qint64(1), QStringLiteral("<Msg/>")}});
        TfrmXML_Interface monitor(nullptr, &dm);
        // Not a number, so the page must fall back to 1000 records. It is set before show(),
        // because showing the window already reads this page.
        monitor.FromWeb.edtRange->setText(QStringLiteral("abc"));
        monitor.show();
        QCOMPARE(dm.connection.opened.constLast().params.asInteger("record_count"), 1000);
        // The page's XMLDATA part shows as its own tree; a "senddata" row cannot be processed.
        QCOMPARE(monitor.tvFromWebXmlData->topLevelItem(0)->text(0), QStringLiteral("Car"));
        // The page name here is "SendData" in mixed case, so its processing must be refused
        // without regard to case.
        QVERIFY(!monitor.actFromWeb_Proc->isEnabled());

        // Set before the page is selected, since a page reads its records when it becomes the
        // current one.
        monitor.XmlIn.edtRange->setText(QStringLiteral("10"));
        monitor.pgcMain->setCurrentWidget(monitor.XmlIn.page);
        QCOMPARE(dm.connection.opened.constLast().params.asInteger("record_count"), 10);
        QVERIFY(!monitor.actProcess_XML_In_Id->isEnabled()); // status 2
        // Moving to the next record must update the action: the first has status 2 and can't be
        // processed, the second has status 1 and can.
        monitor.XmlIn.ads->Next();
        QVERIFY(monitor.actProcess_XML_In_Id->isEnabled());  // status 1

        // Answers the questions the actions ask before they start. Without it, trigger() would
        // wait for a user.
        ModalWatcher yes(QMessageBox::Yes);
        monitor.actProcess_XML_In_All->trigger();
        QCOMPARE(dm.connection.called.size(), 1);
        QCOMPARE(dm.connection.called.constFirst().sql.toUpper(), QStringLiteral("PKG_BRENLOW.PROCESS_XML_IN"));
        // Processing everything uses the same procedure as a single message, with 0 in place of an
        // id.
        QCOMPARE(dm.connection.called.constFirst().params.asInteger("IPL_NETWORK_XML_IN_ID"), 0);
        yes.setAnswer(QMessageBox::No);
        monitor.actProcess_XML_Comments->trigger();
        // Still one call, the one answered with Yes. After No the procedure must not be called.
        QCOMPARE(dm.connection.called.size(), 1);
    }

    // Each column of a grid keeps its own direction: a title clicked again after another
    // title's sorts the other way from its last time.
    void partnerMonitorTitlesKeepTheirDirection()
    {
        OfflineDm dm;
        const QList<ColumnDesc> queue = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("status"), ColumnType::Integer, 0},
                                         {QStringLiteral("xml"), ColumnType::String, 0}};
        // The ids and statuses run in opposite order: by rising id the rows are 7, 8, 9, by rising
        // status 9, 8, 7. The rows arrive in neither order, so the first click must really sort.
        dm.connection.answer(QStringLiteral("from pl_network_xml_in where"), queue,
                             {{qint64(8), qint64(2), QStringLiteral("<Msg/>")}, {qint64(9), qint64(1), QStringLiteral("<Msg/>")},
                              {qint64(7), qint64(3), QStringLiteral("<Msg/>")}});
        TfrmXML_Interface monitor(nullptr, &dm);
        monitor.show();
        monitor.pgcMain->setCurrentWidget(monitor.XmlIn.page);
        // The click positions are computed from the header's sections, so the window has to be
        // laid out and on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&monitor));
        TDBGrid *grid = monitor.XmlIn.grid;
        // Clicks the middle of a column's title. The event goes to the header's viewport, and the
        // position is taken relative to it, so it stays right when the grid is scrolled sideways.
        const auto click = [grid](const char *field) {
            QHeaderView *header = grid->horizontalHeader();
            const int column = grid->ColumnOfField(QLatin1String(field));
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        };
        // Reads the dataset and not the grid, so the click has to reorder the dataset's own rows.
        const auto ids = [&monitor] {
            QList<qint64> shown;
            const int column = monitor.XmlIn.ads->FieldByName(QStringLiteral("id"))->Index();
            for (int row = 0; row < monitor.XmlIn.ads->RecordCount(); ++row)
                shown << monitor.XmlIn.ads->CellValue(row, column).toLongLong();
            return shown;
        };
        click("id");
        QCOMPARE(ids(), (QList<qint64>{7, 8, 9}));
        click("status");
        QCOMPARE(ids(), (QList<qint64>{9, 8, 7}));
        // This is the second click on the id title, so it must sort downwards. If the click on
        // status had reset it, the list would be 7, 8, 9 again.
        click("id");
        QCOMPARE(ids(), (QList<qint64>{9, 8, 7}));
        click("status");
        QCOMPARE(ids(), (QList<qint64>{7, 8, 9}));
    }

    void partnerMonitorFindsAndColours()
    {
        OfflineDm dm;
        const QList<ColumnDesc> queue = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("status"), ColumnType::Integer, 0},
                                         {QStringLiteral("stock_num"), ColumnType::String, 30},
                                         {QStringLiteral("alt_stock_num"), ColumnType::String, 30},
                                         {QStringLiteral("iid"), ColumnType::Integer, 0}};
        // The first row matches "100" by its stock number. The second has none and matches by its
        // alternate one, "a-100". The third must not match: its stock number is "Z-200", so
        // neither its alternate "A-100" nor the 7100 in iid counts.
        const QList<QVariantList> rows = {{qint64(3), qint64(1), QStringLiteral("Z-100"), QStringLiteral("A-7"), qint64(7001)},
                                          {qint64(2), qint64(3), QString(), QStringLiteral("a-100"), qint64(7002)},
                                          {qint64(1), qint64(5), QStringLiteral("Z-200"), QStringLiteral("A-100"), qint64(7100)}};
        dm.connection.answer(QStringLiteral("from pl_network_xml_in where"), queue, rows);
        // The same rows serve the second page, where the statuses 1, 3 and 5 are tested for their
        // colours.
        dm.connection.answer(QStringLiteral("from pl_network_updates where"), queue, rows);
        TfrmXML_Interface monitor(nullptr, &dm);
        monitor.show();
        monitor.pgcMain->setCurrentWidget(monitor.XmlIn.page);
        // The stock number is searched, the alternate one only where the stock number is empty.
        monitor.XmlIn.edtFind->setText(QStringLiteral("100"));
        monitor.XmlIn.btnFind->click();
        QList<bool> hidden;
        for (int row = 0; row < 3; ++row)
            hidden << monitor.XmlIn.grid->isRowHidden(row);
        QCOMPARE(hidden, (QList<bool>{false, false, true}));
        // Clearing must empty the search text and bring the hidden row back at once, without
        // another search.
        monitor.XmlIn.btnClear->click();
        QVERIFY(monitor.XmlIn.edtFind->text().isEmpty());
        QVERIFY(!monitor.XmlIn.grid->isRowHidden(2));

        monitor.pgcMain->setCurrentWidget(monitor.Updates.page);
        QAbstractItemModel *model = monitor.Updates.grid->model();
        // Status 1 gives green, 3 yellow and 5 red. Each is checked in a different column, as the
        // colour belongs to the whole row and not to the status cell alone.
        QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(168, 255, 168));
        QCOMPARE(model->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 138));
        QCOMPARE(model->index(2, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(239, 174, 163));
    }

    void partnerOutcomeColours_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("values"); // data, or request / xml / result note
        QTest::addColumn<QColor>("colour");
        // A default QColor is invalid and here stands for a row without a colour of its own.
        const QColor none, yellow(255, 255, 138), red(239, 174, 163);
        QTest::newRow("page without a return message") << "web" << QStringList{"<Car>FAILURE</Car>"} << none;
        QTest::newRow("page mismatch") << "web" << QStringList{"&lt;ReturnMsg&gt;errMisM"} << yellow;
        // Both words occur, and failure must win over the mismatch. The text also shows that the
        // words are found in any case and without tags around them.
        QTest::newRow("page failure wins") << "web" << QStringList{"RETURNMSG ERRMISM failure"} << red;
        QTest::newRow("message ok") << "in" << QStringList{"Vehicle", "<x/>", "ok"} << none;
        QTest::newRow("message success") << "in" << QStringList{"Vehicle", "<x/>", "Success"} << none;
        // An empty note counts as a failure: only "ok" and "success", in any case, leave the row
        // uncoloured.
        QTest::newRow("message empty note") << "in" << QStringList{"Vehicle", "<x/>", ""} << red;
        QTest::newRow("message other note") << "in" << QStringList{"Vehicle", "<x/>", "rejected"} << red;
        // For a return message the XML decides, so the row is coloured although its note says OK.
        QTest::newRow("return mismatch") << "in" << QStringList{"returnmsg", "<m>ERRMISM</m>", "OK"} << yellow;
        QTest::newRow("return failure") << "in" << QStringList{"ReturnMsg", "<m>FAILURE</m>", "OK"} << red;
        // The mismatch word counts only in a return message. In a "Vehicle" request it is ordinary
        // content.
        QTest::newRow("mismatch of another type") << "in" << QStringList{"Vehicle", "<m>ERRMISM</m>", "OK"} << none;
    }

    // Each outcome colours its row in the page's grid, selected rows in their text.
    void partnerOutcomeColours()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, values);
        QFETCH(QColor, colour);
        OfflineDm dm;
        // The web page judges one text, the other page three fields, so each gets its own columns.
        // Only the first entry of values exists in the "web" rows.
        if (page == QLatin1String("web")) {
            dm.connection.answer(QStringLiteral("from xml_fromweb where"),
                                 {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("data"), ColumnType::String, 0}},
                                 {{qint64(1), values.at(0)}});
        } else {
            dm.connection.answer(QStringLiteral("from pl_network_xml_in where"),
                                 {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("network_request"), ColumnType::String, 50},
                                  {QStringLiteral("xml"), ColumnType::String, 0}, {QStringLiteral("result_note"), ColumnType::String, 200}},
                                 {{qint64(1), values.at(0), values.at(1), values.at(2)}});
        }
        TfrmXML_Interface monitor(nullptr, &dm);
        monitor.show();
        // From here on both pages go through the same checks, as they share one page type.
        TfrmXML_Interface::TQueuePage &queue = page == QLatin1String("web") ? monitor.FromWeb : monitor.XmlIn;
        monitor.pgcMain->setCurrentWidget(queue.page);
        const QModelIndex cell = queue.grid->model()->index(0, 0);
        // A cell without a colour returns no value, which converts to the invalid default colour
        // and so equals "none".
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), colour);
        QCOMPARE(cell.data(TDataSetModel::HighlightForegroundRole).value<QColor>(), colour);
    }

    // Every page has its titles and a navigator. The web page's messages and the partner network
    // are only shown (the operator writes them): no cell opens an editor, the navigator offers no
    // insert, delete or post; moving to a request offers its processing. A pool's own settings
    // are edited in the grid and written when posted, a new row with its id from the table's
    // sequence.
    void partnerMonitorEditsThePoolsOwnRows()
    {
        OfflineDm dm;
        // "SendData" comes first and "Assign" second, so that moving one record on changes whether
        // the request can be processed.
        dm.connection.answer(QStringLiteral("from xml_fromweb where"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("webpage"), ColumnType::String, 100},
                              {QStringLiteral("data"), ColumnType::String, 0}, {QStringLiteral("version"), ColumnType::Integer, 0}},
                             {{qint64(6), QStringLiteral("SendData"), QString(), qint64(1)}, {qint64(5), QStringLiteral("Assign"), QString(), qint64(1)}});
        dm.connection.answer(QStringLiteral("from pl_network order"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 50},
                              {QStringLiteral("in_php_page"), ColumnType::String, 100}},
                             {{qint64(1), QStringLiteral("AIMS"), QStringLiteral("in.php")}, {qint64(2), QStringLiteral("Other"), QString()}});
        dm.connection.answer(QStringLiteral("from pl_network_yards order"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("network_id"), ColumnType::Integer, 0},
                              {QStringLiteral("name"), ColumnType::String, 50}},
                             {{qint64(3), qint64(1), QStringLiteral("North")}});
        // The answer for the next number of the table's sequence, which the inserted row must take
        // as its id.
        dm.connection.answer(QStringLiteral("draw_key('seq_pl_network_yards')"), {{QStringLiteral("id"), ColumnType::Integer, 0}}, {{qint64(40)}});
        TfrmXML_Interface monitor(nullptr, &dm);
        monitor.resize(1024, 768);
        monitor.show();

        QAbstractItemModel *web = monitor.FromWeb.grid->model();
        QCOMPARE(web->headerData(monitor.FromWeb.grid->ColumnOfField(QStringLiteral("data")), Qt::Horizontal).toString(),
                 QStringLiteral("Soap XML"));
        QVERIFY(monitor.FromWeb.grid->isColumnHidden(monitor.FromWeb.grid->ColumnOfField(QStringLiteral("version"))));
        QCOMPARE(monitor.findChildren<TDBNavigator *>().size(), 7);

        // Checks a page that is only shown. The macros in it return from this lambda alone and not
        // from the test, so the caller has to ask afterwards whether a check failed.
        const auto showsOnly = [](TfrmXML_Interface::TTablePage &page, const QString &column) {
            const QModelIndex cell = page.grid->model()->index(0, page.grid->ColumnOfField(column));
            QVERIFY(!(page.grid->model()->flags(cell) & Qt::ItemIsEditable));
            const QRect rect = page.grid->visualRect(cell);
            // A double click is the usual way to open a cell editor. Qt puts such an editor into
            // the grid's viewport, so a visible line edit there would mean that the cell can be
            // changed.
            QTest::mouseDClick(page.grid->viewport(), Qt::LeftButton, {}, rect.center());
            for (const QLineEdit *editor : page.grid->viewport()->findChildren<QLineEdit *>())
                QVERIFY(!editor->isVisible());
            for (QAction *write : {page.navigator->nbInsert, page.navigator->nbDelete, page.navigator->nbPost, page.navigator->nbCancel})
                QVERIFY(!write->isVisible());
            QVERIFY(page.navigator->nbRefresh->isVisible() && page.navigator->nbNext->isVisible());
        };
        showsOnly(monitor.FromWeb, QStringLiteral("webpage"));
        // Without this the test would go on after a failure inside the lambda and report further
        // errors that only follow from it.
        if (QTest::currentTestFailed())
            return;
        SaveWindowShot(monitor, "partner_monitor_messages_shown");
        QVERIFY(!monitor.actFromWeb_Proc->isEnabled());
        monitor.FromWeb.navigator->nbNext->trigger();
        QVERIFY(monitor.actFromWeb_Proc->isEnabled());

        monitor.pgcMain->setCurrentWidget(monitor.Networks.page);
        QCOMPARE(monitor.Networks.ads->RecordCount(), 2);
        QCOMPARE(monitor.Networks.grid->model()->headerData(monitor.Networks.grid->ColumnOfField(QStringLiteral("in_php_page")),
                                                              Qt::Horizontal).toString(),
                 QStringLiteral("PHP Page In"));
        showsOnly(monitor.Networks, QStringLiteral("name"));
        if (QTest::currentTestFailed())
            return;
        // The page can't be changed, but moving through its records must still work.
        monitor.Networks.navigator->nbNext->trigger();
        QCOMPARE(monitor.Networks.ads->FieldByName(QStringLiteral("id"))->AsInteger(), 2);

        // The pool's own partner yard: a new row with its sequence id, written when posted.
        monitor.pgcMain->setCurrentWidget(monitor.NetworkYards.page);
        QVERIFY(monitor.NetworkYards.navigator->nbInsert->isVisible());
        monitor.NetworkYards.navigator->nbInsert->trigger();
        // The id is drawn when the row is inserted, not when it is posted, so it can be read at
        // once.
        QCOMPARE(monitor.NetworkYards.ads->FieldByName(QStringLiteral("id"))->AsInteger(), 40);
        monitor.NetworkYards.ads->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("South"));
        // Posting is what writes the row, so the insert must be the last statement executed. Its
        // first parameter, v0, is the drawn id 40.
        monitor.NetworkYards.navigator->nbPost->trigger();
        QVERIFY(dm.connection.executed.constLast().sql.startsWith(QLatin1String("INSERT INTO pl_network_yards")));
        QCOMPARE(dm.connection.executed.constLast().params.asInteger("v0"), 40);
        // Looks through all statements of the test and not only the last one. The blank after
        // "pl_network" matters: without it the rightful insert into pl_network_yards would be
        // caught as well.
        for (const auto &call : std::as_const(dm.connection.executed))
            QVERIFY2(!call.sql.contains(QLatin1String("xml_fromweb SET")) && !call.sql.contains(QLatin1String("INTO pl_network ")), qPrintable(call.sql));
    }

    void addressesOtherThanHttpAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("http") << "http://partner.example/p/1.jpg" << true;
        // A scheme has no case, and QUrl turns it into lower case when it parses the address.
        QTest::newRow("https any case") << "HTTPS://partner.example/p/1.jpg" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://partner.example/1.jpg" << false;
        // The third slash starts the path at once, so the scheme is right but there is no host to
        // ask.
        QTest::newRow("no host") << "http:///1.jpg" << false;
        // An address without a scheme has nothing to be resolved against here, so it is refused
        // like a wrong scheme.
        QTest::newRow("relative") << "pictures/1.jpg" << false;
    }

    void addressesOtherThanHttpAreRefused()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // Only the address is judged, without a data module or a connection, so the
        // partner.example names are never looked up.
        QCOMPARE(TPartnerPhotoDownload::IsAllowedAddress(QUrl(address)), allowed);
    }
};

} // namespace tst_monitors

// Written outside the namespace, so the class needs its full name. The moc output is included
// after it because a class with Q_OBJECT declared in a .cpp has no header for moc to work from.
QTEST_MAIN(tst_monitors::TestMonitors)
#include "tst_monitors.moc"
