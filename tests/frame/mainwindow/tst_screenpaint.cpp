// What the main window shows on a real display (a private X server of 1280 x 800 without a window
// manager): the screen, read back from the X server, shows the tab just chosen.
#include "frame/bases/mdichildbase.h"
#include "accounting/buyerpayments.h"
#include "auctions/buildsalelines.h"
#include "auctions/editauctions.h"
#include "auctions/bidenter.h"
#include "auctions/editvirtualbid.h"
#include "auctions/vbstartprice.h"
#include "auctions/virtualbidding.h"
#include "frame/bases/mdichilddata.h"
#include "frame/controls/tabset.h"
#include "frame/controls/windowplacement.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/ucl/commatext.h"
#include "intake/edittow.h"
#include "intake/newcarwizard.h"
#include "intake/pickedup.h"
#include "inventory/editcarcheckin.h"
#include "inventory/editcarqa.h"
#include "parties/buyersignin.h"
#include "printing/dialogs/fieldchooser.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "subsystemwindows.h"
#include "testdatamodules.h"
#include "testprocesses.h"
#include "windowshot.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace tst_screenpaint {

namespace {

QProcess *g_xserver = nullptr;

// Starts a private X server when one is installed; false leaves the tests to skip.
bool startXServer()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    g_xserver = new QProcess;
    EndWithTestProgram(*g_xserver);
    g_xserver->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!g_xserver->waitForStarted(10000))
        return false;
    QByteArray display;
    while (!display.contains('\n') && g_xserver->waitForReadyRead(10000))
        display += g_xserver->readAllStandardOutput();
    display = display.trimmed();
    if (display.isEmpty())
        return false;
    qputenv("DISPLAY", ":" + display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

const QStringList kTabs{QStringLiteral(" Locate "), QStringLiteral(" Assignments "), QStringLiteral(" Inventory "),
                        QStringLiteral(" Auctions "), QStringLiteral(" Buyers "), QStringLiteral(" Vendors ")};

// The share of pixels in which two pictures of one size differ.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            differing += p[col] != q[col];
    }
    return double(differing) / (double(x.width()) * x.height());
}

} // namespace

class TestScreenPaint : public QObject
{
    Q_OBJECT

public:
    bool onDisplay = false;

private:
    std::unique_ptr<TfrmMain> m_window;

    // What the X server shows of the window, and what the window's widgets paint now.
    QImage onScreen(QWidget *widget) const
    {
        const QPoint at = widget->mapTo(m_window.get(), QPoint(0, 0));
        return widget->screen()->grabWindow(m_window->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!onDisplay)
            QSKIP("needs Xvfb, which scripts/setup installs");
        QStandardPaths::setTestModeEnabled(true);
        TWindowPlacement::KeepEveryWindow(qApp);
        TWindowPlacement::Forget(QStringLiteral("frmMain"));
        m_window = std::make_unique<TfrmMain>();
        AddSubsystemTabWindows(*m_window);
        m_window->SetRoleTabs(MakeCommaText(kTabs));
        m_window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase() { m_window.reset(); }

    // The windows of a yard day fit this 1280 x 800 screen the first time they open (scrolling
    // where they must), and Escape closes a dialog (the bidding console excepted: a stray Escape must not end a sale;
    // nor the car editor, whose OK and Cancel neither Enter nor Escape press).
    void windowsFitTheScreen_data()
    {
        QTest::addColumn<std::function<QDialog *(TdmMain *)>>("make");
        QTest::addColumn<bool>("escapeCloses");
        const auto row = [](const char *name, std::function<QDialog *(TdmMain *)> make, bool escape = true) {
            QTest::newRow(name) << make << escape;
        };
        row("car editor", [](TdmMain *dm) { return new TfrmEditCarAssignment(dm); }, false);
        row("check-in", [](TdmMain *dm) { return new TfrmEditCarCheckIn(dm); });
        row("new assignment", [](TdmMain *dm) { return new TfrmNewCarWizard(dm); });
        row("dispatch", [](TdmMain *dm) { return new TfrmEditTow(dm); });
        row("pickup", [](TdmMain *dm) { return new TfrmPickedUp(dm); });
        row("auction", [](TdmMain *dm) { return new TfrmEditAuctions(dm); });
        row("build sale lines", [](TdmMain *dm) { return new TfrmBuildSaleLines(nullptr, dm); });
        row("bid entry", [](TdmMain *dm) { return new TfrmBidEnter(dm); });
        row("buyer sign-in", [](TdmMain *dm) { return new TfrmBuyerSignIn(nullptr, dm); });
        row("buyer payments", [](TdmMain *dm) { return new TfrmBuyerPayments(nullptr, dm); });
        row("start price", [](TdmMain *dm) { return new TfrmVBStartPrice(dm); });
        row("winning bid", [](TdmMain *dm) { return new TfrmEditVirtualBid(dm); }, false);
        row("field chooser", [](TdmMain *) { return new TfrmCheckList; });
        row("bidding console", [](TdmMain *dm) { return new TfrmVirtualBidding(dm); }, false);
    }

    void windowsFitTheScreen()
    {
        QFETCH(std::function<QDialog *(TdmMain *)>, make);
        QFETCH(bool, escapeCloses);
        OfflineDataModule<ScriptedConnection> dm;
        std::unique_ptr<QDialog> window(make(&dm));
        // The size the window takes the first time it shows.
        window->resize(window->sizeHint());
        TWindowPlacement::FitToContent(window.get());
        const QSize free = TWindowPlacement::FreeArea(window.get());
        QVERIFY2(window->width() <= free.width() && window->height() <= free.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(window->width()).arg(window->height())));
        ModalWatcher watcher;
        QSignalSpy rejected(window.get(), &QDialog::rejected);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QCOMPARE(rejected.size(), escapeCloses ? 1 : 0);
    }

    // The first time, without a window manager to maximise it, the window takes the free area.
    void opensOnTheFreeArea()
    {
        QCOMPARE(m_window->geometry(), m_window->screen()->availableGeometry());
    }

    // Each tab chosen in turn is on the screen at once: its caption in the title strip and its
    // window in the client area, as the widgets paint them.
    void chosenTabIsOnTheScreen()
    {
        for (const QString &tab : kTabs) {
            m_window->SelectTab(tab);
            QCOMPARE(m_window->GetCurrentTab(), tab);
            QTRY_VERIFY2_WITH_TIMEOUT(differingShare(onScreen(m_window->pnlTop), m_window->pnlTop->grab().toImage()) == 0,
                                      qPrintable(tab), 5000);
            QWidget *front = m_window->ActiveMDIChild();
            QVERIFY(front);
            QTRY_VERIFY2_WITH_TIMEOUT(differingShare(onScreen(front), front->grab().toImage()) < 0.01, qPrintable(tab), 5000);
        }
        SaveWindowShot(*m_window, "mainwindow-after-tab-switch");
    }

    // At the full width of the screen every button of a tab window's tool bar shows its caption
    // whole.
    void toolBarCaptionsAreWhole()
    {
        for (const QString &tab : kTabs) {
            m_window->SelectTab(tab);
            QCoreApplication::processEvents();
            auto *list = qobject_cast<TfrmMDIChildData *>(m_window->ActiveMDIChild());
            QVERIFY(list);
            const QList<QToolButton *> buttons = list->pnlTopInside->findChildren<QToolButton *>();
            for (QToolButton *button : buttons) {
                if (!button->isVisible())
                    continue;
                QVERIFY2(button->width() >= button->sizeHint().width(),
                         qPrintable(QStringLiteral("%1: \"%2\" is %3 wide of %4")
                                        .arg(tab.trimmed(), button->text())
                                        .arg(button->width())
                                        .arg(button->sizeHint().width())));
            }
            if (tab == kTabs.first())
                SaveWindowShot(*m_window, "mainwindow-toolbar");
        }
    }
};

} // namespace tst_screenpaint

// The program runs the test of its namespace.
using namespace tst_screenpaint;

int main(int argc, char *argv[])
{
    const bool onDisplay = startXServer();
    if (!onDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        TestScreenPaint test;
        test.onDisplay = onDisplay;
        result = QTest::qExec(&test, argc, argv);
    }
    if (g_xserver) {
        g_xserver->terminate();
        g_xserver->waitForFinished(5000);
        delete g_xserver;
    }
    return result;
}

#include "tst_screenpaint.moc"
