// F1 opens the user's guide at the section of the window that has the focus: the tab window in
// front, a sale-day window, a modal window (whose help can be read while it waits). A window's
// own F1 (the Buyers tab's find by name) keeps the key. Every tab the program registers has its
// section, and every section a window names is a heading of the guide.
#include "auctions/bidenter.h"
#include "auctions/vbstartprice.h"
#include "auctions/virtualbidding.h"
#include "frame/bases/mdichildbase.h"
#include "frame/controls/tabset.h"
#include "frame/ucl/commatext.h"
#include "frame/mainwindow/helptopics.h"
#include "frame/mainwindow/helpviewer.h"
#include "frame/mainwindow/mainwindow.h"
#include "frame/tabs/frameregistry.h"
#include "app/subsystems.h"
#include "parties/buyersignin.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "subsystemwindows.h"
#include "testdatamodules.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <memory>

namespace tst_helptopics {

namespace {

QString guideFile()
{
    return qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/docs/guide/guide.md");
}

// The heading the reader sees first: the block at the top of the help window's page.
QString topHeading(TfrmHelpViewer *viewer)
{
    const QTextBlock block = viewer->txtGuide->cursorForPosition(QPoint(4, 4)).block();
    return block.blockFormat().headingLevel() > 0 ? block.text()
                                                  : QStringLiteral("(no heading at the top: \"%1\")").arg(block.text());
}

} // namespace

class TestHelpTopics : public QObject
{
    Q_OBJECT

    std::unique_ptr<TfrmMain> m_window;

    TfrmHelpViewer *viewer() const
    {
        const auto viewers = QApplication::topLevelWidgets();
        for (QWidget *widget : viewers) {
            if (auto *help = qobject_cast<TfrmHelpViewer *>(widget); help && help->isVisible())
                return help;
        }
        return nullptr;
    }

    void closeViewer()
    {
        if (TfrmHelpViewer *help = viewer())
            help->close();
        QCoreApplication::processEvents();
    }

    static void pressF1(QWidget *window)
    {
        QApplication::setActiveWindow(window);
        QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_F1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(guideFile()), qPrintable(guideFile()));
        m_window = std::make_unique<TfrmMain>();
        m_window->HelpFile = guideFile();
        AddSubsystemTabWindows(*m_window);
        m_window->SetRoleTabs(
            MakeCommaText({QStringLiteral(" Locate "), QStringLiteral(" Inventory "), QStringLiteral(" Auctions "),
                           QStringLiteral(" Buyers "), QStringLiteral(" Reports ")}));
        m_window->resize(1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase() { m_window.reset(); }
    void cleanup() { closeViewer(); }

    // A heading a window names and the guide lacks would open the guide at its top.
    void everyTopicIsAHeadingOfTheGuide()
    {
        TfrmHelpViewer help(guideFile());
        help.show();
        const QList<QString> headings = HelpTopics::Table().values();
        for (const QString &heading : QSet<QString>(headings.cbegin(), headings.cend()))
            QVERIFY2(help.ShowTopic(heading), qPrintable(QStringLiteral("the guide has no heading \"%1\"").arg(heading)));
        QVERIFY(!help.ShowTopic(QStringLiteral("No such section")));
    }

    void everyTabHasItsTopic()
    {
        TFrameRegistry registry;
        RegisterSubsystems(registry);
        for (const auto &[className, make] : registry.TabWindows()) {
            std::unique_ptr<TfrmMDIChildBase> tab(make());
            const QString topic = HelpTopics::ForClass(tab->metaObject());
            QVERIFY2(!topic.isEmpty(), qPrintable(className));
        }
    }

    // The tab in front decides, wherever in the frame the focus is: inside the tab's list or on
    // the frame's own tab strip.
    void f1OnTheMainWindow_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("onTabStrip");
        QTest::addColumn<QString>("heading");
        QTest::newRow("Auctions, in its list") << "Auctions" << false << "5. Make the auction";
        QTest::newRow("Inventory, on the tab strip") << "Inventory" << true << "3. Check it in";
        QTest::newRow("Locate, in its list") << "Locate" << false << "4. Find and edit it";
        QTest::newRow("Reports, on the tab strip") << "Reports" << true << "20. Accounting, deficits and reports";
    }

    void f1OnTheMainWindow()
    {
        QFETCH(QString, tab);
        QFETCH(bool, onTabStrip);
        QFETCH(QString, heading);
        m_window->SelectTab(tab);
        QCOMPARE(m_window->GetCurrentTab().trimmed(), tab);
        QWidget *focus = onTabStrip ? static_cast<QWidget *>(m_window->tabMain) : m_window->ActiveMDIChild();
        if (!onTabStrip) {
            // The list's own first focusable widget, as a click into the grid leaves it.
            const auto children = focus->findChildren<QWidget *>();
            for (QWidget *child : children) {
                if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(focus)) {
                    focus = child;
                    break;
                }
            }
        }
        QApplication::setActiveWindow(m_window.get());
        focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus, Qt::Key_F1);
        TfrmHelpViewer *help = viewer();
        QVERIFY2(help, "F1 opened no help window");
        QCOMPARE(topHeading(help), heading);
    }

    // The Buyers tab finds by company name on F1: the find asks its question, and no help opens.
    void windowsOwnF1KeepsTheKey()
    {
        m_window->SelectTab(QStringLiteral("Buyers"));
        QCOMPARE(m_window->GetCurrentTab().trimmed(), QStringLiteral("Buyers"));
        QApplication::setActiveWindow(m_window.get());
        m_window->ActiveMDIChild()->setFocus(Qt::OtherFocusReason);
        ModalWatcher watcher;
        QStringList asked;
        watcher.onDialog = [&asked](QWidget *dialog) {
            asked << dialog->windowTitle();
            QTimer::singleShot(0, dialog, [dialog] { qobject_cast<QDialog *>(dialog)->reject(); });
        };
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty() || !watcher.texts.isEmpty(), 5000);
        QVERIFY(!viewer());
    }

    void f1OnASaleDayWindow_data()
    {
        QTest::addColumn<std::function<QWidget *(TdmMain *)>>("make");
        QTest::addColumn<QString>("heading");
        QTest::newRow("bid entry") << std::function<QWidget *(TdmMain *)>([](TdmMain *dm) { return new TfrmBidEnter(dm); })
                                   << "9. Sell at Bid Enter";
        QTest::newRow("console") << std::function<QWidget *(TdmMain *)>([](TdmMain *dm) { return new TfrmVirtualBidding(dm); })
                                 << "10. Sell on the virtual-bidding console";
        QTest::newRow("sign-in desk") << std::function<QWidget *(TdmMain *)>([](TdmMain *dm) {
            return new TfrmBuyerSignIn(nullptr, dm);
        }) << "8. Sign buyers in";
    }

    void f1OnASaleDayWindow()
    {
        QFETCH(std::function<QWidget *(TdmMain *)>, make);
        QFETCH(QString, heading);
        OfflineDataModule<ScriptedConnection> dm;
        std::unique_ptr<QWidget> window(make(&dm));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        pressF1(window.get());
        TfrmHelpViewer *help = viewer();
        QVERIFY2(help, "F1 opened no help window");
        QCOMPARE(topHeading(help), heading);
        closeViewer();
    }

    // A modal window blocks every window but its own: the help opens as one of its own, at its
    // section, so that it can be read before the window is answered.
    void f1WhileAModalWindowWaits()
    {
        OfflineDataModule<ScriptedConnection> dm;
        TfrmVBStartPrice dialog(&dm);
        ModalWatcher watcher;
        QString heading;
        bool ownedByTheDialog = false;
        RunWhenShown(watcher, dialog, [&] {
            pressF1(&dialog);
            if (TfrmHelpViewer *help = viewer()) {
                heading = topHeading(help);
                ownedByTheDialog = help->parentWidget() == &dialog;
                help->close();
            }
            dialog.reject();
        });
        dialog.exec();
        QCOMPARE(heading, QStringLiteral("10. Sell on the virtual-bidding console"));
        QVERIFY(ownedByTheDialog);
    }
};

} // namespace tst_helptopics

QTEST_MAIN(tst_helptopics::TestHelpTopics)
#include "tst_helptopics.moc"
