// The sale day on a small screen (1024 x 768, the smallest the yard's desks have): the main
// window opens inside the screen with every tab and keeps its width whatever its status line
// says, and Bid Enter, the bidding consoles and the vendor payment selection open inside it with
// every button in reach (inside the window, or inside a part of it that scrolls; the bidding
// consoles and the vendor payment selection with nothing to scroll).
// ZELTO_TEST_SCREEN ("1280x800") runs it at another size; with ZELTO_SHOTS set it saves a
// picture of each window for a look by eye.
#include "accounting/advancevendorselection.h"
#include "auctions/bidenter.h"
#include "auctions/virtualbidding.h"
#include "auctions/virtualbiddingwholecars.h"
#include "frame/controls/windowplacement.h"
#include "frame/mainwindow/mainwindow.h"
#include "scriptedconnection.h"
#include "subsystemwindows.h"
#include "testdatamodules.h"
#include "windowshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStatusTipEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_smallscreen {

namespace {

QSize screenSize()
{
    static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch size = form.match(qEnvironmentVariable("ZELTO_TEST_SCREEN"));
    return size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize(1024, 768);
}

QString sizeName()
{
    return QStringLiteral("%1x%2").arg(screenSize().width()).arg(screenSize().height());
}

// The buttons of the window that a user cannot reach: shown, but outside the window, or
// squeezed to nothing, where no scroll area they sit in can bring them into view.
QStringList unreachableButtons(QWidget *window, QWidget *scope = nullptr)
{
    QStringList unreachable;
    const QList<QAbstractButton *> buttons = (scope ? scope : window)->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        // Inside a scroll area, the area's content is what must hold the button, and the area
        // what must lie inside the window.
        QWidget *holder = window;
        QWidget *inner = button;
        for (QWidget *up = button->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up); area && area->widget() && area->widget()->isAncestorOf(button)) {
                holder = area->widget();
                inner = area;
                break;
            }
        }
        const QRect rect(button->mapTo(holder, QPoint(0, 0)), button->size());
        const QRect room = holder == window ? window->rect() : holder->rect();
        const QRect areaRect(inner->mapTo(window, QPoint(0, 0)), inner->size());
        const bool reachable = !button->size().isEmpty() && room.contains(rect) && window->rect().contains(areaRect);
        if (!reachable)
            unreachable << QStringLiteral("\"%1\" at %2,%3 %4x%5 (room %6x%7)")
                               .arg(button->text())
                               .arg(rect.x())
                               .arg(rect.y())
                               .arg(rect.width())
                               .arg(rect.height())
                               .arg(room.width())
                               .arg(room.height());
    }
    return unreachable;
}

// What asks for the width: from the widget down, each time into the child that needs the most,
// as "class(name) width" steps.
QString widestPath(QWidget *widget)
{
    QStringList path;
    while (widget) {
        path << QStringLiteral("%1(%2) %3")
                    .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                    .arg(widget->minimumSizeHint().width());
        QWidget *widest = nullptr;
        const QList<QWidget *> children = widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (!child->isWindow() && child->isVisibleTo(widget) &&
                (!widest || child->minimumSizeHint().width() > widest->minimumSizeHint().width()))
                widest = child;
        }
        widget = widest;
    }
    return path.join(QStringLiteral(" > "));
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), screenSize());
    }

    // The first start, with no saved place: maximised on the free area, never larger than the
    // screen, whatever the tab windows ask for.
    void mainWindowOpensInsideTheScreen()
    {
        TWindowPlacement::Forget(QStringLiteral("frmMain"));
        TfrmMain window;
        AddSubsystemTabWindows(window);
        // Every tab the administrator's role holds: the longest tab strip of the demo.
        window.SetRoleTabs(QStringLiteral(
            R"(Summary,Locate,Inventory,Titles,"User Items",Assignments,"Tow Inventory","Tow Calls",Network,Auctions,Deficits,Accounting,Buyers,Vendors,Dealers,Reports)"));
        TWindowPlacement::Keep(&window);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect free = window.screen()->availableGeometry();
        QVERIFY2(
            free.contains(window.geometry()),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
        const QSize least = window.minimumSizeHint();
        QVERIFY2(least.width() <= free.width() && least.height() <= free.height(),
                 qPrintable(QStringLiteral("the main window needs %1x%2: %3")
                                .arg(least.width())
                                .arg(least.height())
                                .arg(widestPath(&window))));
        for (const QString &tab : {QStringLiteral("Locate"), QStringLiteral("Auctions"), QStringLiteral("Buyers")}) {
            window.SelectTab(tab);
            QCoreApplication::processEvents();
            // The tab in front is what the user works in; the ones behind it are laid out
            // again when they come to the front.
            const QStringList unreachable = unreachableButtons(&window, window.ActiveMDIChild());
            QVERIFY2(unreachable.isEmpty(), qPrintable(tab + u' ' + unreachable.join(QStringLiteral(", "))));
        }
        window.SelectTab(QStringLiteral("Locate"));
        QCoreApplication::processEvents();
        SaveWindowShot(window, qPrintable(QStringLiteral("mainwindow-") + sizeName()));
    }

    // A menu item's hint and a long progress text go to the first status panel: the panel cuts
    // them, the main window keeps its width and its status bar stays whole.
    void longStatusTextKeepsTheWindowWidth()
    {
        TWindowPlacement::Forget(QStringLiteral("frmMain"));
        TfrmMain window;
        AddSubsystemTabWindows(window);
        window.SetRoleTabs(QStringLiteral("Summary,Locate,Accounting,Vendors"));
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int width = window.width();
        QStatusTipEvent hint(QStringLiteral("Pay the selected vendors for their sold vehicles that are due, in one run of checks"));
        QCoreApplication::sendEvent(&window, &hint);
        window.SetPanelText(0, QStringLiteral("Advance Vendor Payment: ") + QString(40, u'W') + QStringLiteral(" - vendor 12 of 340..."));
        QCoreApplication::processEvents();
        const int free = window.screen()->availableGeometry().width();
        QVERIFY2(window.minimumSizeHint().width() <= free,
                 qPrintable(QStringLiteral("the main window needs %1: %2").arg(window.minimumSizeHint().width()).arg(widestPath(&window))));
        QCOMPARE(window.width(), width);
        QWidget *status = window.findChild<QWidget *>(QStringLiteral("stbMain"));
        QVERIFY(status);
        QVERIFY(window.rect().contains(QRect(status->mapTo(&window, QPoint(0, 0)), status->size())));
        SaveWindowShot(window, qPrintable(QStringLiteral("mainwindow-longstatus-") + sizeName()));
    }

    void saleDayWindowsFit_data()
    {
        QTest::addColumn<std::function<QDialog *(TdmMain *)>>("make");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("exitButton");
        // Whether the groups fit the screen whole, with nothing to scroll.
        QTest::addColumn<bool>("fitsWhole");
        QTest::newRow("bid entry") << std::function<QDialog *(TdmMain *)>([](TdmMain *dm) { return new TfrmBidEnter(dm); })
                                   << "bidenter"
                                   << "Exit" << true;
        QTest::newRow("bidding console") << std::function<QDialog *(TdmMain *)>([](TdmMain *dm) {
            return new TfrmVirtualBidding(dm);
        }) << "console"
                                         << "Exit" << true;
        QTest::newRow("whole-car console") << std::function<QDialog *(TdmMain *)>([](TdmMain *dm) {
            return new TfrmVirtualBiddingWholeCars(dm);
        }) << "wholecarconsole"
                                           << "Exit" << true;
        QTest::newRow("vendor payment") << std::function<QDialog *(TdmMain *)>([](TdmMain *dm) {
            return new TfrmAdvanceVendorSelection(nullptr, dm);
        }) << "advancevendorselection"
                                        << "Cancel" << true;
    }

    // The window as it first shows: inside the free area, with Exit and every other button in
    // reach.
    void saleDayWindowsFit()
    {
        QFETCH(std::function<QDialog *(TdmMain *)>, make);
        QFETCH(QString, shot);
        QFETCH(QString, exitButton);
        QFETCH(bool, fitsWhole);
        OfflineDataModule<ScriptedConnection> dm;
        std::unique_ptr<QDialog> window(make(&dm));
        TWindowPlacement::Forget(window->objectName());
        TWindowPlacement::Keep(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        const QSize free = TWindowPlacement::FreeArea(window.get());
        QVERIFY2(window->width() <= free.width() && window->height() <= free.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(free.width())
                                .arg(free.height())));
        bool exitShown = false;
        const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons)
            exitShown = exitShown || (button->isVisibleTo(window.get()) && button->text().remove(u'&') == exitButton);
        QVERIFY2(exitShown, qPrintable(exitButton));
        const QStringList unreachable = unreachableButtons(window.get());
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral(", "))));
        // With a vehicle's long texts shown, the window still asks for no more than the screen.
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        for (QLabel *label : labels)
            if (label->objectName().startsWith(QLatin1String("dbt")))
                label->setText(QStringLiteral("SUNSHINE MUTUAL INSURANCE COMPANY OF THE GULF COAST - SALVAGE DIVISION"));
        QCoreApplication::processEvents();
        const QSize least = window->minimumSizeHint();
        QVERIFY2(least.width() <= free.width() && least.height() <= free.height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3: %4").arg(shot).arg(least.width()).arg(least.height()).arg(widestPath(window.get()))));
        // Where the window's groups sit in a scroll area for smaller screens, at this one they
        // fit it whole: nothing to scroll, the history and every button in view.
        if (auto *area = window->findChild<QScrollArea *>(); fitsWhole && area && area->widget()) {
            const QSize content = area->widget()->minimumSizeHint();
            const QSize view = area->maximumViewportSize();
            QVERIFY2(content.width() <= view.width() && content.height() <= view.height(),
                     qPrintable(QStringLiteral("%1 needs %2x%3 in %4x%5: %6")
                                    .arg(shot)
                                    .arg(content.width())
                                    .arg(content.height())
                                    .arg(view.width())
                                    .arg(view.height())
                                    .arg(widestPath(area->widget()))));
        }
        SaveWindowShot(*window, qPrintable(shot + u'-' + sizeName()));
    }
};

} // namespace tst_smallscreen

// The program runs the test of its namespace.
using namespace tst_smallscreen;

int main(int argc, char *argv[])
{
    // The offscreen screen is made the size under test; no window manager, as on the tests' X server.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    const QSize size = screenSize();
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(
            QStringLiteral(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                .arg(size.width())
                .arg(size.height())
                .toUtf8()) < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestSmallScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"
