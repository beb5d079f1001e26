// Help > Contents and Search: the user's guide in the program's own window, whatever viewers the
// desktop has; a missing guide is said aloud.
#include "frame/mainwindow/helpviewer.h"
#include "frame/mainwindow/mainbase.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <memory>

namespace tst_helpwindow {

// Fires the Help menu actions of a bare TfrmMainBase and checks the viewer window, or the error
// message, that comes of it. Each case builds its own window, points HelpFile at a guide and goes
// through trigger(), which looks the action up by object name. The viewer is then searched among
// the window's children, so the cases rely on the main window being its parent. The cases share no
// state and can run in any order.
class TestHelpWindow : public QObject
{
    Q_OBJECT

    static void trigger(TfrmMainBase &window, const char *name)
    {
        QAction *action = window.findChild<QAction *>(QLatin1String(name));
        // A failed check in a helper leaves only the helper: the case is marked failed, but its
        // caller goes on to the next line.
        QVERIFY2(action, name);
        action->trigger();
    }

private Q_SLOTS:
    // The guide as the build put it beside the program, pictures included.
    void helpShowsTheGuide()
    {
        TfrmMainBase window;
        window.HelpFile = qEnvironmentVariable("ZELTO_BUILD_DIR") + QStringLiteral("/bin/Shared/guide/guide.md");
        ScriptedInteraction user;
        const QList<QUrl> &opened = user.opened;
        QFile source(qEnvironmentVariable("ZELTO_SOURCE_DIR") + QStringLiteral("/docs/guide/guide.md"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Trimming takes off the line end and mid(2) the heading mark and its blank, so "# Day"
        // gives "Day". The guide therefore has to begin with a level-one heading.
        const QString firstHeading = QString::fromUtf8(source.readLine()).trimmed().mid(2);
        QVERIFY(!firstHeading.isEmpty());

        trigger(window, "itmHelpContents");
        const auto viewers = window.findChildren<TfrmHelpViewer *>();
        QCOMPARE(viewers.size(), 1);
        TfrmHelpViewer *viewer = viewers.first();
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->isWindow());
        const QTextBlock first = viewer->txtGuide->document()->firstBlock();
        QCOMPARE(first.text(), firstHeading);
        QCOMPARE(first.blockFormat().headingLevel(), 1);
        // The relative address has to resolve to a picture beside the guide; an empty byte array
        // means that it was not found.
        QVERIFY(!viewer->txtGuide->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/careditor.png")))
                     .toByteArray()
                     .isEmpty());
        QVERIFY(opened.isEmpty());
    }

    // Search opens the same window; the find box wraps round and says when the text is not there.
    void searchFindsInTheGuide()
    {
        TfrmMainBase window;
        QTemporaryDir shared;
        window.HelpFile = shared.filePath(QStringLiteral("guide.md"));
        QFile guide(window.HelpFile);
        QVERIFY(guide.open(QIODevice::WriteOnly));
        // The phrase stands here twice in different case, so the selected text tells which of the
        // two hits the search is on.
        guide.write("# Day\n\nOpen the Bid Enter Screen.\n\n## Later\n\nThe bid enter screen again.\n");
        guide.close();

        trigger(window, "itmHelpContents");
        trigger(window, "itmHelpSearch");
        const auto viewers = window.findChildren<TfrmHelpViewer *>();
        QCOMPARE(viewers.size(), 1);
        TfrmHelpViewer *viewer = viewers.first();

        viewer->edtFind->setText(QStringLiteral("bid enter screen"));
        QVERIFY(viewer->FindNext());
        QCOMPARE(viewer->txtGuide->textCursor().selectedText(), QStringLiteral("Bid Enter Screen"));
        const int first = viewer->txtGuide->textCursor().position();
        QVERIFY(viewer->FindNext());
        QCOMPARE(viewer->txtGuide->textCursor().selectedText(), QStringLiteral("bid enter screen"));
        // The third search runs past the last hit and wraps round, so the cursor is back at the
        // position of the first.
        QVERIFY(viewer->FindNext());
        QCOMPARE(viewer->txtGuide->textCursor().position(), first);
        QVERIFY(viewer->FindNext(true));
        QCOMPARE(viewer->txtGuide->textCursor().selectedText(), QStringLiteral("bid enter screen"));

        viewer->edtFind->setText(QStringLiteral("no such words"));
        const int before = viewer->txtGuide->textCursor().position();
        QVERIFY(!viewer->FindNext());
        QCOMPARE(viewer->lblFound->text(), QStringLiteral("\"no such words\" is not in the guide."));
        // A search without a hit leaves the cursor where it was.
        QCOMPARE(viewer->txtGuide->textCursor().position(), before);
    }

    void missingGuideIsSaid()
    {
        TfrmMainBase window;
        QTemporaryDir shared;
        // The folder "guide" is not created in the temporary directory, so this path cannot exist.
        window.HelpFile = shared.filePath(QStringLiteral("guide/guide.md"));
        ModalWatcher watcher;
        trigger(window, "itmHelpContents");
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Error: Help File \"%1\" does not exist.")
                                                .arg(QDir::toNativeSeparators(window.HelpFile))});
        QVERIFY(window.findChildren<TfrmHelpViewer *>().isEmpty());
    }
};

} // namespace tst_helpwindow

// The class is declared in a source file, so its moc output has to be included below it.
QTEST_MAIN(tst_helpwindow::TestHelpWindow)
#include "tst_helpwindow.moc"
