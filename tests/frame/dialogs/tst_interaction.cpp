/*
 * Checks the object behind Interaction(), through which the program shows boxes, prompts, file
 * dialogs and notices. The modal cases open real Qt dialogs: a test arms WhenModalShows, makes the
 * blocking call, and the handler reads and closes the dialog from inside that dialog's event loop,
 * so that the checks can run once the call returns. The last two tests put a ScriptedInteraction
 * in place of the real object, feed it answer rules and compare what it recorded. What
 * Interaction() returns is shared state, so the scripted object has to live in a scope that ends
 * before the real one is needed again.
 */
#include "frame/dialogs/mruprompt.h"
#include "frame/interaction/interaction.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "scriptedinteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tst_interaction {

namespace {

// Waits for the modal dialog the next call opens and hands it to look (inside its own loop).
void WhenModalShows(const std::function<void(QWidget *)> &look)
{
    // The timer lives on the heap because this function returns before the dialog exists. Call it
    // before the blocking call: once the dialog's loop runs, the test body cannot continue until
    // something closes the dialog.
    auto *timer = new QTimer;
    timer->setInterval(5);
    // look is copied into the lambda, since the reference parameter is gone when the timer fires.
    // The handlers themselves capture the test's locals by reference, which holds because the
    // dialog call runs while those locals are still in scope.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, look] {
        QWidget *modal = QApplication::activeModalWidget();
        // Between ticks there may be no modal widget yet, or one that is not on screen; the timer
        // then simply tries again 5 ms later.
        if (!modal || !modal->isVisible())
            return;
        // Stopped before look runs, so that events processed while the handler works cannot start
        // it a second time for the same dialog. The timer is deleted later and not at once because
        // this code runs inside its own signal, and the lambda holding look belongs to that
        // connection.
        timer->stop();
        timer->deleteLater();
        // The handler has to close the dialog as its last step; the call under test is waiting for
        // that.
        look(modal);
    });
    timer->start();
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for its
// namesake, which then runs once for each row.
class TestInteraction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The frame's own boxes are what the windows showed with QMessageBox's static boxes: caption,
    // text, icon, buttons and default button, and the button the user pressed comes back.
    void boxesAsTheWindowsShowedThem_data()
    {
        // The enum values travel as int and are cast back in the test. The column names and types
        // must match the QFETCH lines there, and each row gives its values in the order the
        // columns are added here.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("pressed");
        // The default button the box shows: none set when the caller named none and the box has
        // several buttons, as QMessageBox's own boxes do.
        QTest::addColumn<int>("expectedDefault");
        // No default is named and Yes has the yes role, not the accept role, so 0 is expected: the
        // number the test records when the box has no default button.
        QTest::newRow("yes/no, No pressed") << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
                                            << int(QMessageBox::NoButton) << int(QMessageBox::No) << 0;
        // The pressed button, Yes, differs from the default, No, so a box that answered with its
        // default instead of the click would be noticed.
        QTest::newRow("yes/no, No the default") << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
                                                << int(QMessageBox::No) << int(QMessageBox::Yes) << int(QMessageBox::No);
        QTest::newRow("error") << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(QMessageBox::NoButton)
                               << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        // Two buttons and no named default, yet Retry is expected as the default. Retry has the
        // accept role, unlike the Yes of the first row, so the number of buttons alone does not
        // decide this.
        QTest::newRow("warning, retry or cancel")
            << int(QMessageBox::Warning) << int(QMessageBox::Retry | QMessageBox::Cancel) << int(QMessageBox::NoButton)
            << int(QMessageBox::Cancel) << int(QMessageBox::Retry);
        // The same single OK button as in the error row, but without an icon, and here no default
        // button is expected. The two rows differ only in the icon, so keep both when the choice
        // of the default is changed.
        QTest::newRow("no icon") << int(QMessageBox::NoIcon) << int(QMessageBox::Ok) << int(QMessageBox::NoButton)
                                 << int(QMessageBox::Ok) << 0;
    }
    void boxesAsTheWindowsShowedThem()
    {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, pressed);
        QFETCH(int, expectedDefault);
        QWidget window;
        window.show();
        QString caption, text;
        // The icon starts at -1 because NoIcon is 0: a handler that did not run could otherwise
        // pass for a box without an icon.
        int shownIcon = -1, shownButtons = 0, shownDefault = 0;
        WhenModalShows([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            shownIcon = int(box->icon());
            shownButtons = int(box->standardButtons());
            // defaultButton() gives a push button or null. standardButton() turns the button back
            // into its enum value, and null becomes 0, the value of NoButton, to match the
            // expectedDefault column.
            shownDefault = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : 0;
            // The click ends the box's event loop and lets Box return, so everything worth
            // checking is copied out of the box before it.
            box->button(QMessageBox::StandardButton(pressed))->click();
        });
        // Blocks in the box's own event loop; the timer armed above fires in there and presses the
        // button.
        const QMessageBox::StandardButton answer =
            Interaction().Box(&window, QMessageBox::Icon(icon), QStringLiteral("Confirmation"), QStringLiteral("Delete it?"),
                              QMessageBox::StandardButtons(buttons), QMessageBox::StandardButton(defaultButton));
        QCOMPARE(int(answer), pressed);
        QCOMPARE(caption, QStringLiteral("Confirmation"));
        QCOMPARE(text, QStringLiteral("Delete it?"));
        QCOMPARE(shownIcon, icon);
        QCOMPARE(shownButtons, buttons);
        QCOMPARE(shownDefault, expectedDefault);
    }

    // A line prompt starts with the value; OK gives the text typed, Cancel nothing.
    void promptLine()
    {
        QWidget window;
        window.show();
        // The same prompt is run twice, first accepted and then cancelled.
        for (bool accept : {true, false}) {
            QString label, start;
            WhenModalShows([&](QWidget *modal) {
                auto *dialog = qobject_cast<QInputDialog *>(modal);
                QVERIFY(dialog);
                label = dialog->labelText();
                start = dialog->textValue();
                // The text is changed in both passes, so the cancelled one proves that typed text
                // is dropped and not handed back. The start value is read before this overwrites
                // it.
                dialog->setTextValue(QStringLiteral("4711"));
                accept ? dialog->accept() : dialog->reject();
            });
            const std::optional<QString> typed = Interaction().PromptLine(
                &window, QStringLiteral("Enter"), QStringLiteral("New Document #:"), QStringLiteral("12"));
            QCOMPARE(label, QStringLiteral("New Document #:"));
            QCOMPARE(start, QStringLiteral("12"));
            QCOMPARE(typed.has_value(), accept);
            // On Cancel the optional is empty and must not be dereferenced.
            if (accept)
                QCOMPARE(*typed, QStringLiteral("4711"));
        }
    }

    // The frame's plain confirmation: a Yes/No box without an icon and without a parent (centred
    // on the screen), true for Yes.
    void confirmYesNo_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("expected");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void confirmYesNo()
    {
        QFETCH(int, button);
        QFETCH(bool, expected);
        QString caption, text;
        int shownIcon = -1, shownButtons = 0;
        WhenModalShows([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            shownIcon = int(box->icon());
            shownButtons = int(box->standardButtons());
            box->button(QMessageBox::StandardButton(button))->click();
        });
        // There is no parent to search for the box, but the handler still finds it, because the
        // active modal widget is looked up for the whole application.
        QCOMPARE(Interaction().ConfirmYesNo(nullptr, QStringLiteral("Remove Grid Settings"),
                                            QStringLiteral("Do you want to remove previous Saved Grid Information?")),
                 expected);
        QCOMPARE(caption, QStringLiteral("Remove Grid Settings"));
        QCOMPARE(text, QStringLiteral("Do you want to remove previous Saved Grid Information?"));
        QCOMPARE(shownIcon, int(QMessageBox::NoIcon));
        QCOMPARE(shownButtons, int(QMessageBox::Yes | QMessageBox::No));
    }

    // A message shown once (a password) lets the user select its text, whatever the style's
    // own choice for message boxes.
    void selectableText()
    {
        QWidget window;
        window.show();
        int flags = 0, icon = -1;
        QString caption, text;
        WhenModalShows([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            // Read from the live box, since the flags are set on the widget and the call hands
            // nothing back.
            flags = int(box->textInteractionFlags());
            icon = int(box->icon());
            caption = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        Interaction().InformSelectable(&window, QStringLiteral("One-Time Password"), QStringLiteral("abc"));
        QCOMPARE(icon, int(QMessageBox::Information));
        QCOMPARE(caption, QStringLiteral("One-Time Password"));
        QCOMPARE(text, QStringLiteral("abc"));
        // Only the mouse selection bit is checked; a style may add other flags, such as keyboard
        // selection, without failing the test.
        QVERIFY(flags & Qt::TextSelectableByMouse);
    }

    // A choice offers its entries, starts at the current one and answers the place of the chosen
    // entry, so that equal texts are told apart; Cancel answers nothing.
    void promptChoice()
    {
        QWidget window;
        window.show();
        // "Main" stands at places 0 and 2 on purpose. The handler picks place 2, and an answer
        // found by searching for the text would come out as 0.
        const QStringList entries{QStringLiteral("Main"), QStringLiteral("North"), QStringLiteral("Main")};
        for (bool accept : {true, false}) {
            QString label, start, name;
            QStringList shown;
            WhenModalShows([&](QWidget *modal) {
                auto *dialog = qobject_cast<QInputDialog *>(modal);
                QVERIFY(dialog);
                name = dialog->objectName();
                label = dialog->labelText();
                start = dialog->textValue();
                shown = dialog->comboBoxItems();
                // The choice is made on the combo box inside the dialog, because setting the
                // dialog's text value to "Main" could not say which of the two equal entries is
                // meant.
                auto *box = dialog->findChild<QComboBox *>();
                QVERIFY(box);
                box->setCurrentIndex(2);
                accept ? dialog->accept() : dialog->reject();
            });
            // The last argument, 1, is the current entry, so the dialog has to open on "North".
            const std::optional<int> chosen =
                Interaction().PromptChoice(&window, QStringLiteral("Select..."), QStringLiteral("Select Yard"), entries, 1);
            // The object name is part of what is tested here; renaming the dialog breaks this
            // check.
            QCOMPARE(name, QStringLiteral("dlgPromptFromList"));
            QCOMPARE(label, QStringLiteral("Select Yard"));
            QCOMPARE(start, QStringLiteral("North"));
            QCOMPARE(shown, entries);
            // Entry 2 was selected in both passes, so in the cancelled one the empty answer shows
            // that a selection without OK does not count.
            QCOMPARE(chosen, accept ? std::optional<int>(2) : std::optional<int>());
        }
    }

    // A remembered line is the history prompt of its section: it offers the entries typed
    // before, gives the trimmed text on OK (which joins them) and nothing on Cancel.
    void rememberedLine()
    {
        const QString section = QStringLiteral("tst_interaction");
        // The history is stored outside the test, so entries from an earlier run would still be
        // offered. Clearing the section first and then adding "Smith" makes the lists below
        // predictable.
        Registry::deleteTree(AppRegistryKey() + QStringLiteral("MRUPrompt\\") + section);
        TMruHistory(section).Add(QStringLiteral("Smith"));
        QWidget window;
        window.show();
        // The order matters here: the accepted pass adds "Jones" to the history, and the cancelled
        // pass after it checks that the entry is offered.
        for (bool accept : {true, false}) {
            QString caption, label;
            QStringList offered;
            WhenModalShows([&](QWidget *modal) {
                auto *prompt = qobject_cast<TdlgMRUPrompt *>(modal);
                QVERIFY(prompt);
                caption = prompt->windowTitle();
                label = prompt->lblText->text();
                // The offered entries are collected before the edit text is changed and before OK
                // can add to the history.
                for (int i = 0; i < prompt->cboLookup->count(); ++i)
                    offered << prompt->cboLookup->itemText(i);
                // The blanks around the name are there to be trimmed: "  Jones " must come back,
                // and be stored, as "Jones".
                prompt->cboLookup->setEditText(QStringLiteral("  Jones "));
                (accept ? prompt->btnOk : prompt->btnCancel)->click();
            });
            const std::optional<QString> typed = Interaction().PromptRemembered(
                &window, section, QStringLiteral("Enter Representative Name ..."), QStringLiteral("Representative"));
            QCOMPARE(caption, QStringLiteral("Enter Representative Name ..."));
            QCOMPARE(label, QStringLiteral("Representative"));
            // First pass: only the "Smith" added above. Second pass: "Jones" from the accepted
            // prompt comes first, so the newest entry leads the list.
            QCOMPARE(offered, accept ? QStringList{QStringLiteral("Smith")} : (QStringList{QStringLiteral("Jones"), QStringLiteral("Smith")}));
            QCOMPARE(typed, accept ? std::optional<QString>(QStringLiteral("Jones")) : std::nullopt);
        }
    }

    // A notice does not hold the caller up: one box of its name stands over the window, shown
    // again with the newer text, until the window ends it.
    void noticeStandsUntilEnded()
    {
        QWidget window;
        window.show();
        const QString name = QStringLiteral("msgOutage");
        // Both calls use the same name, which is how the second finds the box of the first. The
        // box is a child of the window with that object name, so the search below must find one
        // box carrying the second text.
        Interaction().Notice(&window, QMessageBox::Critical, QStringLiteral("Zelto"), QStringLiteral("Away."), name);
        Interaction().Notice(&window, QMessageBox::Critical, QStringLiteral("Zelto"), QStringLiteral("Still away."), name);
        const QList<QMessageBox *> shown = window.findChildren<QMessageBox *>(name);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first()->isVisible());
        // Window modal blocks only the window it stands over, and showing it this way does not
        // make the caller wait in a nested loop.
        QCOMPARE(shown.first()->windowModality(), Qt::WindowModal);
        QCOMPARE(shown.first()->icon(), QMessageBox::Critical);
        QCOMPARE(shown.first()->windowTitle(), QStringLiteral("Zelto"));
        QCOMPARE(shown.first()->text(), QStringLiteral("Still away."));
        Interaction().EndNotice(&window, name);
        // The box is still used after its notice has ended, so this relies on EndNotice hiding it
        // without destroying it on the spot.
        QVERIFY(!shown.first()->isVisible());
        // Ending a notice that does not stand is nothing.
        Interaction().EndNotice(&window, QStringLiteral("msgNone"));
    }

    // The save dialog gives back the filter entry the user left chosen, with a default suffix
    // or without; a cancelled one leaves it as it was.
    void saveDialogGivesTheChosenFilter_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("no default suffix") << QString();
        // The file chosen below is chart.bmp. It already has a suffix, so the default jpg must not
        // be appended and the expected path is the same in both rows.
        QTest::newRow("a default suffix") << QStringLiteral("jpg");
    }
    void saveDialogGivesTheChosenFilter()
    {
        QFETCH(QString, suffix);
        // A fresh folder for each row, in which chart.bmp does not exist, so the save dialog has
        // no reason to ask about overwriting.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("chart.bmp"));
        QWidget window;
        window.show();
        for (bool accept : {true, false}) {
            WhenModalShows([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(dialog);
                // The second entry of the list is taken, so that a result which merely repeats the
                // first entry fails.
                dialog->selectNameFilter(QStringLiteral("Bitmap files (*.bmp)"));
                dialog->selectFile(file);
                // Through QDialog, whose accept() is public (the file dialog's own checks run).
                QDialog *asked = dialog;
                accept ? asked->accept() : asked->reject();
            });
            // "none" is not a filter entry, so an untouched string can be told from one the dialog
            // wrote. The cancelled pass must leave it as it is, although its handler selected the
            // bitmap filter too.
            QString chosen = QStringLiteral("none");
            const QString saved = Interaction().ChooseFile(&window, TInteraction::FileChoice::Save, QStringLiteral("Save"), QString(),
                                                           QStringLiteral("JPEG files (*.jpg);;Bitmap files (*.bmp)"),
                                                           {.DefaultSuffix = suffix, .ChosenFilter = &chosen});
            QCOMPARE(saved, accept ? file : QString());
            QCOMPARE(chosen, accept ? QStringLiteral("Bitmap files (*.bmp)") : QStringLiteral("none"));
        }
    }

    // The scripted user: every box and prompt a line, messages need no answer, questions are
    // answered by the first rule that fits (rules once before lasting ones), and the frame's own
    // interaction is back once the script is gone.
    void scriptedAnswersAndRecords()
    {
        // Kept to prove at the end that the very same object is back.
        TInteraction *frames = &Interaction();
        {
            // Constructing the object is enough to make Interaction() return it, and the enclosing
            // block decides when it is destroyed.
            ScriptedInteraction user;
            QCOMPARE(&Interaction(), static_cast<TInteraction *>(&user));
            // A rule's key is looked for in the caption as well as the text: "Delete" fits the
            // text "Delete it?" and, further down, the caption of "Sure?". The first "Delete it?"
            // uses up this rule and gets No; later ones fall to the lasting rule and get Yes.
            user.answerOnce(QStringLiteral("Delete"), false);
            user.answer(QStringLiteral("Delete"), true);
            user.answer(QStringLiteral("Adjust"), int(QMessageBox::Cancel));
            user.answer(QStringLiteral("Number"), QStringLiteral("4711"));
            // An empty QVariant stands for a cancelled prompt, so PromptMemo below gives back no
            // text.
            user.answer(QStringLiteral("Memo"), QVariant());
            user.answer(QStringLiteral("Date"), QDate(2026, 3, 1));
            user.answer(QStringLiteral("Export"), QStringLiteral("/tmp/out.csv"));
            // Three one-time rules with the same key are used up in this order by the three
            // PromptChoice calls. "North" is found by its text at place 1, the number 2 is taken
            // as the place itself, and "South" is not among the entries, so the third call answers
            // nothing.
            user.answerOnce(QStringLiteral("Yard"), QStringLiteral("North"));
            user.answerOnce(QStringLiteral("Yard"), 2);
            user.answerOnce(QStringLiteral("Yard"), QStringLiteral("South"));
            // The result OpenUrl reports; the request is still recorded in asked.
            user.opens = false;
            user.now = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
            QStringList seenWhileAsked;
            // Keeps the first word of each line as it is asked. The count is compared with asked
            // at the end, so the hook must run for messages and notices as well as for questions.
            user.whileAsked = [&](const QString &line) { seenWhileAsked << line.section(QLatin1Char(' '), 0, 0); };

            QWidget *none = nullptr;
            Interaction().Error(none, QStringLiteral("Error"), QStringLiteral("It failed."));
            Interaction().Inform(none, QStringLiteral("Information"), QStringLiteral("Done."));
            Interaction().Warn(none, QStringLiteral("Warning"), QStringLiteral("Careful."));
            QVERIFY(!Interaction().AskYesNo(none, QStringLiteral("Confirmation"), QStringLiteral("Delete it?")));
            QVERIFY(Interaction().AskYesNo(none, QStringLiteral("Confirmation"), QStringLiteral("Delete it?")));
            QVERIFY(Interaction().Confirm(none, QStringLiteral("Delete"), QStringLiteral("Sure?")));
            QCOMPARE(Interaction().Box(none, QMessageBox::Question, QStringLiteral("Adjust"), QStringLiteral("Now?"),
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
                     QMessageBox::Cancel);
            QCOMPARE(Interaction().PromptLine(none, QStringLiteral("Enter"), QStringLiteral("Number:")),
                     std::optional<QString>(QStringLiteral("4711")));
            QCOMPARE(Interaction().PromptMemo(none, QStringLiteral("Memo"), QStringLiteral("Notes:")), std::optional<QString>());
            QCOMPARE(Interaction().PromptDate(none, QStringLiteral("Date")), std::optional<QDate>(QDate(2026, 3, 1)));
            QCOMPARE(Interaction().ChooseFile(none, TInteraction::FileChoice::Save, QStringLiteral("Export")),
                     QStringLiteral("/tmp/out.csv"));
            QVERIFY(!Interaction().OpenUrl(QUrl(QStringLiteral("https://example.org/car"))));
            Interaction().Notice(none, QMessageBox::Critical, QStringLiteral("Zelto"), QStringLiteral("Away."), QStringLiteral("msgOutage"));
            // standing holds the names of the notices shown and not yet ended. EndNotice removes
            // the name and adds no line to asked.
            QCOMPARE(user.standing, QStringList{QStringLiteral("msgOutage")});
            Interaction().EndNotice(none, QStringLiteral("msgOutage"));
            QVERIFY(user.standing.isEmpty());
            // The section does not appear in the recorded line, which looks like that of a plain
            // line prompt; it is kept in sections. The lasting "Number" rule answers this one too.
            QCOMPARE(Interaction().PromptRemembered(none, QStringLiteral("113"), QStringLiteral("Enter"), QStringLiteral("Number:")),
                     std::optional<QString>(QStringLiteral("4711")));
            QString chosen;
            // The scripted counterpart of the filter the user leaves chosen: ChooseFile copies it
            // out through the ChosenFilter pointer.
            user.chosenFilter = QStringLiteral("Bitmap files (*.bmp)");
            QCOMPARE(Interaction().ChooseFile(none, TInteraction::FileChoice::Save, QStringLiteral("Export"), QString(),
                                              QStringLiteral("JPEG files (*.jpg);;Bitmap files (*.bmp)"), {.ChosenFilter = &chosen}),
                     QStringLiteral("/tmp/out.csv"));
            QCOMPARE(chosen, QStringLiteral("Bitmap files (*.bmp)"));
            const QStringList yards{QStringLiteral("Main"), QStringLiteral("North"), QStringLiteral("Main")};
            QCOMPARE(Interaction().PromptChoice(none, QStringLiteral("Select..."), QStringLiteral("Select Yard"), yards),
                     std::optional<int>(1));
            QCOMPARE(Interaction().PromptChoice(none, QStringLiteral("Select..."), QStringLiteral("Select Yard"), yards, 1),
                     std::optional<int>(2));
            QCOMPARE(Interaction().PromptChoice(none, QStringLiteral("Select..."), QStringLiteral("Select Yard"), yards),
                     std::optional<int>());
            Interaction().InformSelectable(none, QStringLiteral("One-Time Password"), QStringLiteral("abc"));
            // Recorded and answered like AskYesNo. The one-time "Delete" rule is long used up, so
            // the lasting one says Yes.
            QVERIFY(Interaction().ConfirmYesNo(none, QStringLiteral("Confirmation"), QStringLiteral("Delete it?")));
            QCOMPARE(Interaction().PromptRemembered(none, QStringLiteral("101"), QStringLiteral("Enter Stock #"),
                                                    QStringLiteral("Number")),
                     std::optional<QString>(QStringLiteral("4711")));
            QCOMPARE(Interaction().Now(), QDateTime(QDate(2026, 3, 1), QTime(9, 30)));

            // One line for each call in call order, as kind, caption in brackets, then text. The
            // date prompt has no text, and the notice carries its severity after the kind. A new
            // call above needs its line at the same place here.
            QCOMPARE(user.asked,
                     (QStringList{QStringLiteral("error [Error] It failed."), QStringLiteral("inform [Information] Done."),
                                  QStringLiteral("warn [Warning] Careful."), QStringLiteral("ask [Confirmation] Delete it?"),
                                  QStringLiteral("ask [Confirmation] Delete it?"), QStringLiteral("ask [Delete] Sure?"),
                                  QStringLiteral("ask [Adjust] Now?"), QStringLiteral("line [Enter] Number:"),
                                  QStringLiteral("memo [Memo] Notes:"), QStringLiteral("date [Date]"),
                                  QStringLiteral("save file [Export]"), QStringLiteral("open https://example.org/car"),
                                  QStringLiteral("notice error [Zelto] Away."), QStringLiteral("line [Enter] Number:"),
                                  QStringLiteral("save file [Export]"), QStringLiteral("choice [Select...] Select Yard"),
                                  QStringLiteral("choice [Select...] Select Yard"), QStringLiteral("choice [Select...] Select Yard"),
                                  QStringLiteral("inform [One-Time Password] abc"), QStringLiteral("ask [Confirmation] Delete it?"),
                                  QStringLiteral("line [Enter Stock #] Number")}));
            QCOMPARE(user.noticed(), QStringList{QStringLiteral("Away.")});
            // Notices are kept apart from ordinary messages: "Away." is in noticed() and must not
            // turn up in told().
            QVERIFY(!user.told().contains(QStringLiteral("Away.")));
            QCOMPARE(user.sections, (QStringList{QStringLiteral("113"), QStringLiteral("101")}));
            QCOMPARE(user.choices.size(), 3);
            QCOMPARE(user.choices.first(), yards);
            // offered joins the entries of all choice prompts in one flat list. With three entries
            // to a prompt, places 3 to 5 belong to the second call.
            QCOMPARE(user.offered.mid(3, 3), (QStringList{QStringLiteral("Main"), QStringLiteral("North"), QStringLiteral("Main")}));
            // One flag for each message or question box; prompts, files, links and notices have
            // none. The seven boxes before InformSelectable give false, it gives the eighth flag,
            // true, and the ConfirmYesNo after it the ninth.
            QCOMPARE(user.selectable, (QList<bool>{false, false, false, false, false, false, false, true, false}));
            QCOMPARE(user.texts.first(), QStringLiteral("It failed."));
            QCOMPARE(user.titles.first(), QStringLiteral("Error"));
            QCOMPARE(seenWhileAsked.size(), user.asked.size());
        }
        // Checked outside the block, after the scripted object's destructor has put the former one
        // back.
        QCOMPARE(&Interaction(), frames);
    }

    // A question nobody scripted fails the test that asks it, and is answered No.
    void unscriptedQuestionFails()
    {
        ScriptedInteraction user;
        // This covers the next check that runs, which is the one the script makes inside AskYesNo.
        // Put no other check between these two lines, or it would take the expected failure
        // instead.
        QEXPECT_FAIL("", "the question has no answer in the script", Continue);
        const bool yes = Interaction().AskYesNo(nullptr, QStringLiteral("Confirmation"), QStringLiteral("Really?"));
        QVERIFY(!yes);
        // The question is recorded even though no rule answered it.
        QCOMPARE(user.asked, QStringList{QStringLiteral("ask [Confirmation] Really?")});
    }
};

} // namespace tst_interaction

// Creates the QApplication that the windows and the search for the active modal widget need. The
// class is declared in a source file with Q_OBJECT, so the moc output has to be included after it.
QTEST_MAIN(tst_interaction::TestInteraction)
#include "tst_interaction.moc"
