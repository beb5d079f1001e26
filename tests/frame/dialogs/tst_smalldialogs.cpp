// The small shared dialogs: the prompt and its history, the check-list picker, the memo
// editor, the progress walk and the input boxes.
#include "frame/datamodule/astaclientdataset.h"
#include "frame/dialogs/mruprompt.h"
#include "frame/dialogs/smalldialogs.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tst_smalldialogs {

namespace {

// The history is kept in the registry and so outlasts the test that wrote it. A test that compares
// a whole history or a whole drop-down clears its section first, or values of an earlier run would
// turn up in the comparison. Only the named section below MRUPrompt is deleted.
void clearHistory(const QString &section)
{
    Registry::deleteTree(AppRegistryKey() + QStringLiteral("MRUPrompt\\") + section);
}

// Types each answer in turn into the prompts that open and presses OK (or Cancel for "<cancel>").
void answerPrompts(ModalWatcher &watcher, QStringList answers, QStringList *offered = nullptr)
{
    // The handler owns its copy of the answers and is mutable, so the list goes on shrinking from
    // one dialog to the next: a single set-up serves several prompts opened one after another. The
    // offered list is held by pointer and must live as long as the handler is in use.
    watcher.onDialog = [answers, offered](QWidget *dialog) mutable {
        auto *prompt = qobject_cast<TdlgMRUPrompt *>(dialog);
        // Other dialogs, such as a refusal's message box, are left alone and use up no answer.
        if (!prompt)
            return;
        if (offered) {
            // Cleared for each prompt, so that after several prompts the list holds what the
            // latest one offered, read before an answer is typed into it.
            offered->clear();
            for (int i = 0; i < prompt->cboLookup->count(); ++i)
                *offered << prompt->cboLookup->itemText(i);
        }
        // An accepted answer hides the prompt, which ends the loop and leaves the remaining
        // answers for the next prompt. A refused answer leaves the prompt visible, so the next one
        // is tried in the same dialog.
        while (prompt->isVisible() && !answers.isEmpty()) {
            const QString answer = answers.takeFirst();
            if (answer == u"<cancel>") {
                prompt->btnCancel->click();
                return;
            }
            prompt->cboLookup->setEditText(answer);
            prompt->btnOk->click();
        }
    };
}

// Counts the rows it is handed; the end signal comes with the dataset at its end.
class CountingProgress : public TfrmProgress
{
public:
    int records = 0;
    int endSignals = 0;
    int afterRuns = 0;
    // The row count at which to throw, counted from 1. The count never reaches -1, so by default
    // no row fails.
    int failAt = -1;

protected:
    void ProcessRecord() override
    {
        // The end must be tested before counting, because the call at the end of the dataset
        // brings no row. With failAt at 2 the first row passes, and the second raises the count to
        // 2 and throws, so the failing row is counted too.
        if (adsMaster->Eof())
            ++endSignals;
        else if (++records == failAt)
            throw ZException(QStringLiteral("row failed"));
    }
    // Counted so that the tests can see the hook run exactly once, after a full walk as well as
    // after a failed one.
    void AfterRun() override { ++afterRuns; }
};

} // namespace

// The calls that open a modal dialog return only once it is closed, so these tests install their
// watcher handler before the call and compare the results after it. A slot whose name ends in
// _data supplies the rows for the slot of the same name without the ending.
class TestSmallDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyKeepsMostRecentFirstAndFifty()
    {
        const QString section = QStringLiteral("tst_history");
        clearHistory(section);
        TMruHistory history(section);
        // Five values more than the fifty places: v55 down to v6 remain and v1 to v5 drop out.
        // Adding v40 again only reorders the fifty, so v6 is still the oldest entry afterwards.
        for (int i = 1; i <= 55; ++i)
            history.Add(QStringLiteral("v%1").arg(i));
        history.Add(QStringLiteral("v40")); // used again: moves to the front, once
        history.Add(QStringLiteral("   "));  // blanks are not kept
        const QStringList entries = history.Entries();
        QCOMPARE(entries.size(), TMruHistory::MaxEntries);
        QCOMPARE(entries.mid(0, 3), (QStringList{"v40", "v55", "v54"}));
        QCOMPARE(entries.count(QStringLiteral("v40")), 1);
        QVERIFY(!entries.contains(QStringLiteral("v5"))); // the oldest fell off
        // The drop-down: five most recent first, then the rest sorted.
        const QStringList shown = history.DropDownItems();
        QCOMPARE(shown.mid(0, 5), entries.mid(0, 5));
        // The sorting is by text and not by number, so v10 comes before v6. Comparing the tail
        // with a sorted copy of itself checks the order without listing all the values.
        QStringList rest = shown.mid(5);
        QStringList sorted = rest;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(rest, sorted);
    }

    void promptWithHistoryOffersEarlierValuesPerSection()
    {
        clearHistory(QStringLiteral("tst_a"));
        clearHistory(QStringLiteral("tst_b"));
        ModalWatcher watcher;
        QStringList offered;
        // One answer for each of the three prompts below: the first two go to section tst_a, the
        // third to tst_b.
        answerPrompts(watcher, {QStringLiteral("  Smith "), QStringLiteral("Jones"), QStringLiteral("x")}, &offered);
        QString value = QStringLiteral("start");
        QVERIFY(TdlgMRUPrompt::PromptWithHistory(QStringLiteral("tst_a"), QStringLiteral("Find"), QStringLiteral("Name"), value));
        QCOMPARE(value, QStringLiteral("Smith")); // trimmed
        QVERIFY(TdlgMRUPrompt::PromptWithHistory(QStringLiteral("tst_a"), QStringLiteral("Find"), QStringLiteral("Name"), value));
        // The second prompt offers what the first one stored, in its trimmed form. Jones is
        // missing because the items were read before it was typed.
        QCOMPARE(offered, QStringList{QStringLiteral("Smith")});
        QVERIFY(TdlgMRUPrompt::PromptWithHistory(QStringLiteral("tst_b"), QStringLiteral("Find"), QStringLiteral("Name"), value));
        QCOMPARE(offered, QStringList()); // another section, another history
        // A new history object on the same section sees what the prompts stored, the latest value
        // first.
        QCOMPARE(TMruHistory(QStringLiteral("tst_a")).Entries(), (QStringList{"Jones", "Smith"}));
    }

    void numberSectionRefusesOtherText()
    {
        clearHistory(TdlgMRUPrompt::NumberSection);
        ModalWatcher watcher;
        TdlgMRUPrompt prompt;
        prompt.Section = TdlgMRUPrompt::NumberSection;
        prompt.HistoryOn = true;
        // Shown without a modal loop and accepted by direct calls, so that the test can look at
        // the dialog between the two attempts. The watcher is there for the message that the
        // refusal brings up.
        prompt.show();
        prompt.cboLookup->setEditText(QStringLiteral("12a"));
        prompt.accept();
        QVERIFY(prompt.isVisible()); // stays open
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Entered Value \"12a\" Is NOT a Number!!!")});
        prompt.cboLookup->setEditText(QStringLiteral("120"));
        prompt.accept();
        QCOMPARE(prompt.result(), int(QDialog::Accepted));
        // The refused 12a has left no trace: a value enters the history only when the prompt
        // accepts it.
        QCOMPARE(TMruHistory(TdlgMRUPrompt::NumberSection).Entries(), QStringList{QStringLiteral("120")});
        // Other sections take any text.
        answerPrompts(watcher, {QStringLiteral("12a")});
        QString value;
        QVERIFY(TdlgMRUPrompt::PromptWithHistory(QStringLiteral("tst_other"), QStringLiteral("Stock"), QStringLiteral("No"), value));
        QCOMPARE(value, QStringLiteral("12a"));
    }

    void cancelLeavesTheValue()
    {
        ModalWatcher watcher;
        // One cancel for each kind of prompt. Both calls share the variable, so the single
        // comparison at the end covers both.
        answerPrompts(watcher, {QStringLiteral("<cancel>"), QStringLiteral("<cancel>")});
        QString value = QStringLiteral("kept");
        QVERIFY(!TdlgMRUPrompt::PromptWithHistory(QStringLiteral("tst_c"), QStringLiteral("c"), QStringLiteral("l"), value));
        QVERIFY(!TdlgMRUPrompt::PromptFromList(QStringLiteral("A,B"), QStringLiteral("c"), QStringLiteral("l"), value));
        QCOMPARE(value, QStringLiteral("kept"));
    }

    void promptFromListOffersTheItemsAndTakesATypedValue()
    {
        ModalWatcher watcher;
        QStringList offered;
        answerPrompts(watcher, {QStringLiteral(" Other ")}, &offered);
        QString value;
        QVERIFY(TdlgMRUPrompt::PromptFromList(QStringLiteral("Red,Blue"), QStringLiteral("c"), QStringLiteral("l"), value));
        // The items come out sorted, not in the order they were given. The typed value is not one
        // of them and is still accepted, with its blanks trimmed.
        QCOMPARE(offered, (QStringList{"Blue", "Red"}));
        QCOMPARE(value, QStringLiteral("Other"));
    }

    void checkedListKeepsOnlyItems()
    {
        TfrmCheckListBox picker;
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) { qobject_cast<TfrmCheckListBox *>(dialog)->btnOk->click(); };
        // D is in the current list but is not an item, so there is nothing to check for it and it
        // drops out on OK.
        QCOMPARE(picker.EditCheckedList(QStringLiteral("B,D"), QStringLiteral("A,B,C")), QStringLiteral("B"));
        watcher.onDialog = [](QWidget *dialog) {
            auto *list = qobject_cast<TfrmCheckListBox *>(dialog);
            // Checked from the last to the first on purpose: the result follows the order of the
            // items, not the order of the clicks. B is checked already, from the current list.
            list->lstItems->item(2)->setCheckState(Qt::Checked);
            list->lstItems->item(0)->setCheckState(Qt::Checked);
            list->btnOk->click();
        };
        QCOMPARE(picker.EditCheckedList(QStringLiteral("B"), QStringLiteral("A,B,C")), QStringLiteral("A,B,C"));
        watcher.onDialog = [](QWidget *dialog) { qobject_cast<TfrmCheckListBox *>(dialog)->btnCancel->click(); };
        // Cancel hands back the current list just as it was passed, so D, which OK would drop, is
        // still there.
        QCOMPARE(picker.EditCheckedList(QStringLiteral("B,D"), QStringLiteral("A,B,C")), QStringLiteral("B,D"));
        // An item with a comma of its own is checked when it stands whole in the current list.
        QStringList offered;
        watcher.onDialog = [&offered](QWidget *dialog) {
            auto *list = qobject_cast<TfrmCheckListBox *>(dialog);
            for (int i = 0; i < list->lstItems->count(); ++i)
                offered << list->lstItems->item(i)->text();
            list->btnOk->click();
        };
        // The quotes make one item of the name and its comma. The current list and the result
        // carry the same name without quotes.
        QCOMPARE(picker.EditCheckedList(QStringLiteral("Doe, John"), QStringLiteral("\"Doe, John\",Kim")),
                 QStringLiteral("Doe, John"));
        QCOMPARE(offered, (QStringList{"Doe, John", "Kim"}));
    }

    // The picker's two columns share the list's width: every item reads whole, as long ones too.
    void checkedListShowsItemsWhole()
    {
        const QString items = QStringLiteral("TransportationAndStorage,B,ReconditioningCharges,Kilo");
        QStringList cut;
        int columns = 0;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *picker = qobject_cast<TfrmCheckListBox *>(dialog);
            QListWidget *list = picker->lstItems;
            for (int i = 0; i < list->count(); ++i) {
                const QRect shown = list->visualItemRect(list->item(i));
                // An item counts as cut when its rectangle is narrower than its text plus 20
                // pixels. The cut texts are collected rather than counted, so a failure names
                // them.
                if (shown.width() < list->fontMetrics().horizontalAdvance(list->item(i)->text()) + 20)
                    cut << list->item(i)->text();
            }
            // Whole grid cells that fit the viewport: a width of 410 with cells of 200 gives 2.
            // The lower bound of 1 avoids a division by zero when no grid is set; the column check
            // then fails instead.
            columns = list->viewport()->width() / qMax(1, list->gridSize().width());
            picker->btnOk->click();
        };
        QCOMPARE(EditCheckedList(QStringLiteral("B"), items), QStringLiteral("B"));
        QCOMPARE(cut, QStringList());
        QCOMPARE(columns, 2);
    }

    void memoJoinsLinesWithCrLf()
    {
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) {
            auto *memo = qobject_cast<TfrmMemoEdit *>(dialog);
            QCOMPARE(memo->windowTitle(), QStringLiteral("Notes"));
            // The editor holds a plain line feed between lines; the text handed back has a
            // carriage return before it.
            memo->txtMemo->setPlainText(QStringLiteral("one\ntwo"));
            memo->btnOk->click();
        };
        QString text = QStringLiteral("old");
        QVERIFY(TfrmMemoEdit::EditMemoText(QStringLiteral("Text"), QStringLiteral("Notes"), text));
        QCOMPARE(text, QStringLiteral("one\r\ntwo"));
        // The second round cancels: the call returns false and the text keeps the value of the
        // first round.
        watcher.onDialog = [](QWidget *dialog) { qobject_cast<TfrmMemoEdit *>(dialog)->btnCancel->click(); };
        QVERIFY(!TfrmMemoEdit::EditMemoText(QStringLiteral("Text"), QStringLiteral("Notes"), text));
        QCOMPARE(text, QStringLiteral("one\r\ntwo"));
    }

    void progressWalksEveryRowThenSignalsTheEnd_data()
    {
        QTest::addColumn<int>("rows");
        // With no rows at all, the end signal and the closing hook must still come once each.
        QTest::newRow("empty query") << 0;
        QTest::newRow("three rows") << 3;
    }

    void progressWalksEveryRowThenSignalsTheEnd()
    {
        QFETCH(int, rows);
        // Declared before the progress window, whose dataset is given its address, so that it is
        // destroyed after it.
        ScriptedConnection server;
        server.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}};
        for (int i = 0; i < rows; ++i)
            server.rows << QVariantList{qint64(i)};
        CountingProgress progress;
        progress.adsMaster->SetConnection(&server);
        progress.adsMaster->SetSQL(QStringLiteral("select id from advances"));
        // The connection and the SQL must be set by now, since the run itself opens the dataset,
        // walks it and closes it again.
        progress.RunWithProgress();
        QCOMPARE(progress.records, rows);
        QCOMPARE(progress.endSignals, 1);
        QCOMPARE(progress.afterRuns, 1);
        QVERIFY(!progress.adsMaster->Active());
        QVERIFY(progress.isHidden());
    }

    void progressFailureClosesAndPassesTheError()
    {
        ScriptedConnection server;
        server.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}};
        server.rows = {{qint64(1)}, {qint64(2)}};
        CountingProgress progress;
        // Fails on the last of two rows, so the end of the data is never reached and no end signal
        // may come. The closing hook still runs, the dataset is closed and the window hidden
        // before the caller gets the exception.
        progress.failAt = 2;
        progress.adsMaster->SetConnection(&server);
        progress.adsMaster->SetSQL(QStringLiteral("select id from advances"));
        QVERIFY_THROWS_EXCEPTION(ZException, progress.RunWithProgress());
        QCOMPARE(progress.afterRuns, 1);
        QCOMPARE(progress.endSignals, 0);
        QVERIFY(!progress.adsMaster->Active());
        QVERIFY(progress.isHidden());
    }

    void inputBoxes()
    {
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *dialog) {
            // The input boxes are plain functions, so the test reaches their controls by object
            // name.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtText"));
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            edit->setText(QStringLiteral("s3cret"));
            dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        };
        QCOMPARE(InputMaskedText(QStringLiteral("Scan"), QStringLiteral("Code")), QStringLiteral("s3cret"));
        watcher.onDialog = [](QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click(); };
        // Cancel is reported through the returned text itself, as -1.
        QCOMPARE(InputMaskedText(QStringLiteral("Scan"), QStringLiteral("Code")), QStringLiteral("-1"));

        // An amount that cannot be read is refused, naming the field, and the box stays open.
        bool stayed = false;
        watcher.onDialog = [&stayed](QWidget *dialog) {
            // From the dialog's own loop, so that the watcher answers the refusal's message.
            QTimer::singleShot(0, dialog, [dialog, &stayed] {
                auto *amountBox = dialog->findChild<QLineEdit *>(QStringLiteral("edtAmount"));
                QCOMPARE(amountBox->text(), QStringLiteral("5.00"));
                amountBox->setText(QStringLiteral("12x"));
                dialog->findChild<QLineEdit *>(QStringLiteral("edtComment"))->setText(QStringLiteral("note"));
                dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
                // Read after the click has returned, with the refusal's message already answered,
                // and before the second click closes the box.
                stayed = dialog->isVisible();
                // Thousands separators are accepted: 1,234.50 is read as 1234.50. The comment
                // typed before the refusal is still there when the box finally closes.
                amountBox->setText(QStringLiteral("1,234.50"));
                dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            });
        };
        Money amount = Money::fromWhole(5);
        QString comment;
        QVERIFY(InputAmountAndComment(QStringLiteral("On Account"), QStringLiteral("Amount"), QStringLiteral("Comment"), amount, comment));
        QVERIFY(stayed);
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Amount: \"12x\" is not an amount.")});
        QCOMPARE(amount.toDecimalText(), QStringLiteral("1234.50"));
        QCOMPARE(comment, QStringLiteral("note"));
    }

    // The amount box takes ten characters as typed; an amount given that is longer shows whole.
    void amountBoxTakesTenCharacters_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Fourteen digits are typed and the first ten stay. An empty typed column means that the
        // box is read as it opened.
        QTest::newRow("typed") << "0" << "12345678901234" << "1234567890";
        QTest::newRow("large amount given") << "123456789012.50" << "" << "123,456,789,012.50";
    }

    void amountBoxTakesTenCharacters()
    {
        QFETCH(QString, given);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ModalWatcher watcher;
        QString text;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *amountBox = dialog->findChild<QLineEdit *>(QStringLiteral("edtAmount"));
            if (!typed.isEmpty()) {
                amountBox->clear();
                // Sent as key strokes, since the limit under test is the one a user meets while
                // typing.
                QTest::keyClicks(amountBox, typed);
            }
            text = amountBox->text();
            dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        };
        Money amount = *Money::fromDecimalText(given);
        QString comment;
        InputAmountAndComment(QStringLiteral("On Account"), QStringLiteral("Amount"), QStringLiteral("Comment"), amount, comment);
        // Commas are removed from both sides, so the test checks the digits and not the grouping.
        QCOMPARE(QString(text).remove(QLatin1Char(',')), QString(shown).remove(QLatin1Char(',')));
    }

    void sendKeysTypesIntoTheFocus()
    {
        QLineEdit edit;
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        // The keys go to whichever widget has the focus, so the edit must be shown, active and
        // focused before they are sent.
        QApplication::setActiveWindow(&edit);
        SendKeys(QStringLiteral("Ab1"));
        QCOMPARE(edit.text(), QStringLiteral("Ab1"));
    }
};

} // namespace tst_smalldialogs

QTEST_MAIN(tst_smalldialogs::TestSmallDialogs)
#include "tst_smalldialogs.moc"
