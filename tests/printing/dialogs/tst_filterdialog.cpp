// The shared filter dialog: every prompt kind as a table of cases (what goes in, what the user
// does, what comes out), the lookup list read once per SQL, the export box and the assertion.
#include "frame/datamodule/astaclientdataset.h"
#include "printing/dialogs/filterdialog.h"
#include "frame/dialogs/mruprompt.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tst_filterdialog {

namespace {

// The text contains "from pl_company_type", the string under which init() registers its canned
// rows. Those rows come back in the order given there, not sorted by name, so index 0 is O'Brien
// Towing and index 1 is Acme.
const QString LookupSql = QStringLiteral("select id as key, name as display from pl_company_type order by name");
// Each entry is the shown text, a tab, then the value. Picking #1 gives "name" as the value and
// "Name" as the text, which the kind 6 and kind 14 cases expect back.
const QStringList SortList = {QStringLiteral("Stock\tctrl_num"), QStringLiteral("Name\tname")};

// "name=value;..." on the dialog's controls: a combo takes "#n" as its index, other text as
// typed text; a date edit takes an ISO date or "empty"; a line edit the text; a check box 1/0.
void apply(QDialog *dialog, const QString &actions)
{
    // Skipping empty parts lets an empty action string mean "touch nothing". A value cannot
    // contain a semicolon, because the split comes first.
    for (const QString &action : actions.split(u';', Qt::SkipEmptyParts)) {
        const QString name = action.section(u'=', 0, 0);
        // Takes everything after the first equals sign, so "cboValue10=1 or 1=1" yields the whole
        // "1 or 1=1".
        const QString value = action.section(u'=', 1);
        QWidget *widget = dialog->findChild<QWidget *>(name);
        // A failure returns from apply() only. answer() still clicks its button afterwards, so the
        // dialog closes and the blocked Execute call can return.
        QVERIFY2(widget, qPrintable(name));
        if (auto *box = qobject_cast<QComboBox *>(widget)) {
            if (value.startsWith(u'#'))
                box->setCurrentIndex(value.mid(1).toInt());
            else
                box->setEditText(value);
        } else if (auto *date = qobject_cast<QDateEdit *>(widget)) {
            date->setDate(value == u"empty" ? date->minimumDate() : QDate::fromString(value, Qt::ISODate));
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            edit->setText(value);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            check->setChecked(value == u"1");
        }
    }
}

// Answers the next dialog with the actions and OK (or Cancel).
void answer(ModalWatcher &watcher, const QString &actions, bool ok = true)
{
    // Captured by value, because answer() has returned by the time the dialog opens. The callback
    // stays installed until it is replaced, so one answer() can serve several Execute calls in a
    // row.
    watcher.onDialog = [actions, ok](QWidget *widget) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        apply(dialog, actions);
        dialog->findChild<QPushButton *>(ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"))->click();
    };
}

QString today()
{
    // Uses FilterDateText so that the expected text has the output form of the date kinds, such as
    // 05-MAR-2026.
    return FilterDateText(QDate::currentDate());
}

} // namespace

// Qt Test runs init() before each test function and each data row, so every case starts with a new
// data module and a new dialog. PickList, ExportRequested and the record of opened queries
// therefore do not carry over; the value history does, as it lives in the registry and has to be
// cleared by hand.
class TestFilterDialog : public QObject
{
    Q_OBJECT

private:
    // Declared before the dialog, which is built with a raw pointer to it. Members are destroyed
    // in reverse order, so the dialog goes first when the test object ends.
    std::unique_ptr<OfflineDm> dm;
    std::unique_ptr<TdlgFilter> dialog;

private Q_SLOTS:
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        dm->DataAccessEnabled = true;
        // The keys are integers here but are expected back as text, "1" and "2". The apostrophe in
        // the first name checks that lookup results come back unescaped.
        dm->connection.answer(QStringLiteral("from pl_company_type"),
                              {{QStringLiteral("key"), ColumnType::Integer, 0}, {QStringLiteral("display"), ColumnType::String, 40}},
                              {{qint64(1), QStringLiteral("O'Brien Towing")}, {qint64(2), QStringLiteral("Acme")}});
        // These rows feed the field list of kind 10, and their order gives the cmbField10 indexes:
        // #0 date_in, #1 sale_price, #2 title_state. The first letter of svalue goes with how the
        // condition is written: D as TO_DATE, N as a bare number, S as a quoted string.
        dm->connection.answer(QStringLiteral("from qx_string"),
                              {{QStringLiteral("skey"), ColumnType::String, 30},
                               {QStringLiteral("sdesc"), ColumnType::String, 40},
                               {QStringLiteral("svalue"), ColumnType::String, 10}},
                              {{QStringLiteral("date_in"), QStringLiteral("Date In"), QStringLiteral("D")},
                               {QStringLiteral("sale_price"), QStringLiteral("Sale Price"), QStringLiteral("N10")},
                               {QStringLiteral("title_state"), QStringLiteral("Title State"), QStringLiteral("S20")}});
        dialog = std::make_unique<TdlgFilter>(nullptr, dm.get());
        // History entries outlive the dialog and the test run. Clearing the caption used by
        // everyKind() and valueHistoryIsKeptPerCaption() keeps earlier entries from being offered.
        Registry::deleteTree(AppRegistryKey() + QStringLiteral("MRUPrompt\\Find Name"));
    }

    // The in columns go into Execute by reference and the out columns are what must be in the same
    // variables afterwards. A result of 1 means OK; 2 means cancelled or not implemented.
    void everyKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("in1");
        QTest::addColumn<QString>("in2");
        QTest::addColumn<QString>("inLabel");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("out1");
        QTest::addColumn<QString>("out2");
        QTest::addColumn<QString>("outLabel");

        // A lookup returns the name in the first value and the key in the second. The name is
        // plain text, so its apostrophe is not doubled, unlike in the conditions of kind 10.
        QTest::newRow("0 lookup, apostrophe in the name")
            << 0 << "" << "" << "Type" << "cmbLookup0=#0" << 1 << "O'Brien Towing" << "1" << "Type";
        // The spaces around the typed text must survive; this kind does not trim.
        QTest::newRow("2 value with history") << 2 << "abc" << "" << "Name" << "cboValue2= O'Hara " << 1 << " O'Hara " << "" << "Name";
        // Only the upper bound is edited, so the lower one must come back as it went in.
        QTest::newRow("3 range") << 3 << "100" << "900" << "Stock" << "edtRange3To=950" << 1 << "100" << "950" << "Stock";
        // Input dates are read month first: 03/05/2026 is 5 March and comes out as 05-MAR-2026.
        QTest::newRow("4 date") << 4 << "03/05/2026" << "" << "" << "" << 1 << "05-MAR-2026" << "" << "";
        QTest::newRow("4 empty date is today") << 4 << "" << "" << "" << "" << 1 << today() << "" << "";
        QTest::newRow("5 date range") << 5 << "01/02/2026" << "01/31/2026" << "" << "" << 1 << "02-JAN-2026" << "31-JAN-2026" << "";
        QTest::newRow("6 date and sort") << 6 << "12/24/2025" << "" << "" << "cmbSort6=#1" << 1 << "24-DEC-2025" << "name" << "";
        // Both values are taken by the dates, so the picked name replaces the label. The key is
        // left in LookupKey, which everyKind() checks separately.
        QTest::newRow("7 lookup and range")
            << 7 << "01/02/2026" << "01/03/2026" << "Type" << "cmbLookup7=#1" << 1 << "02-JAN-2026" << "03-JAN-2026" << "Acme";
        // Kind 10 returns a finished SQL condition, so the quote in O'Neil is doubled inside the
        // literal.
        QTest::newRow("10 text value with a quote")
            << 10 << "" << "" << "" << "cmbField10=#2;cboValue10=O'Neil" << 1 << "title_state='O''Neil'" << "" << "";
        // The leading space is dropped and the number is written without quotes.
        QTest::newRow("10 number") << 10 << "" << "" << "" << "cmbField10=#1;cboValue10= 12.5" << 1 << "sale_price=12.5" << "" << "";
        // Text that is not a number becomes one quoted literal even for a numeric column, so it
        // cannot add terms of its own to the condition.
        QTest::newRow("10 number column, not a number")
            << 10 << "" << "" << "" << "cmbField10=#1;cboValue10=1 or 1=1" << 1 << "sale_price='1 or 1=1'" << ""
            << "";
        QTest::newRow("10 empty text") << 10 << "" << "" << "" << "cmbField10=#2" << 1 << "title_state=null" << "" << "";
        QTest::newRow("10 date column, no date") << 10 << "" << "" << "" << "cmbField10=#0" << 1 << "date_in=null" << "" << "";
        QTest::newRow("10 date column")
            << 10 << "" << "" << "" << "cmbField10=#0;dtpValue10=2026-03-05" << 1 << "date_in=TO_DATE('05-MAR-2026','DD-MON-YYYY')"
            << "" << "";
        // The name and key fill the two values, so the date comes back in the label and overwrites
        // "Yard".
        QTest::newRow("11 lookup and date")
            << 11 << "03/05/2026" << "" << "Yard" << "cmbLookup11=#1" << 1 << "Acme" << "2" << "05-MAR-2026";
        QTest::newRow("12 plain value") << 12 << "x" << "" << "Code" << "edtValue12=y'z" << 1 << "y'z" << "" << "Code";
        // The name is typed rather than picked by index, yet its key must still be found. The
        // note's text is returned in the label.
        QTest::newRow("13 typed text finds its key")
            << 13 << "Company" << "" << "Note" << "cmbLookup13=Acme;edtText13=hello" << 1 << "Acme" << "2" << "hello";
        // The name passed as the second value selects the row, and its key replaces it on return.
        // The label ends up empty because the note was left blank.
        QTest::newRow("13 preselected") << 13 << "Company" << "O'Brien Towing" << "Note" << "" << 1 << "O'Brien Towing" << "1" << "";
        // The order is the reverse of a lookup: the value comes first and the shown text second.
        QTest::newRow("14 dropdown") << 14 << "" << "" << "" << "cmbPick14=#1" << 1 << "name" << "Name" << "";
        // The typed text is written back although the result is 2, so callers must test the result
        // and not whether the value changed. The "cancel" part is a marker that everyKind()
        // strips, not a control.
        QTest::newRow("cancel still sets the outputs") << 12 << "x" << "" << "" << "edtValue12=typed;cancel" << 2 << "typed" << "" << "";
        QTest::newRow("1 not implemented") << 1 << "a" << "b" << "c" << "" << 2 << "a" << "b" << "c";
        QTest::newRow("8 not implemented") << 8 << "a" << "b" << "c" << "" << 2 << "a" << "b" << "c";
        QTest::newRow("9 not implemented") << 9 << "a" << "b" << "c" << "" << 2 << "a" << "b" << "c";
    }

    void everyKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, in1);
        QFETCH(QString, in2);
        QFETCH(QString, inLabel);
        QFETCH(QString, actions);
        QFETCH(int, result);
        QFETCH(QString, out1);
        QFETCH(QString, out2);
        QFETCH(QString, outLabel);
        ModalWatcher watcher;
        const bool cancel = actions.endsWith(QStringLiteral(";cancel"));
        // remove() edits in place, so it works on a copy of the fetched string.
        answer(watcher, QString(actions).remove(QStringLiteral(";cancel")), !cancel);
        dialog->PickList = SortList;
        // Execute overwrites its arguments, so it gets copies of the inputs.
        QString value1 = in1, value2 = in2, label = inLabel;
        QCOMPARE(dialog->Execute(kind, value1, value2, label, QStringLiteral("Find Name"), LookupSql), result);
        QCOMPARE(value1, out1);
        QCOMPARE(value2, out2);
        QCOMPARE(label, outLabel);
        // The result alone looks like a cancel; the recorded message text tells the two apart.
        if (kind == 1 || kind == 8 || kind == 9)
            QCOMPARE(watcher.texts, QStringList{QStringLiteral("Not Implemented")});
        if (kind == 7)
            QCOMPARE(dialog->LookupKey, QStringLiteral("2"));
        if (kind == 5)
            QCOMPARE(dialog->SecondDate, QDate(2026, 1, 31));
    }

    // The dialog opens with the focus in its page's first input, so the user types at once;
    // the pick list of kind 14 carries the label it is given.
    void focusOnThePagesFirstInput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("caption"); // the pick list's label
        QTest::newRow("value") << 2 << "Name" << "cboValue2" << "";
        QTest::newRow("range") << 3 << "Stock" << "edtRange3From" << "";
        QTest::newRow("plain value") << 12 << "Code" << "edtValue12" << "";
        QTest::newRow("pick list") << 14 << "Sort By:" << "cmbPick14" << "Sort By:";
        QTest::newRow("pick list without a label") << 14 << "" << "cmbPick14" << "Pick Value:";
    }

    void focusOnThePagesFirstInput()
    {
        QFETCH(int, kind);
        QFETCH(QString, label);
        QFETCH(QString, focused);
        QFETCH(QString, caption);
        ModalWatcher watcher;
        QString shownFocus;
        QString shownCaption;
        watcher.onDialog = [&](QWidget *widget) {
            auto *filter = qobject_cast<TdlgFilter *>(widget);
            // Lets pending show and focus events run, so that the focus read next is the settled
            // one.
            QCoreApplication::processEvents();
            shownFocus = filter->focusWidget() ? filter->focusWidget()->objectName() : QString();
            shownCaption = filter->lblPick14->text();
            // Ends the modal loop so that Execute returns. The values are only stored here and
            // compared later, since a failed QCOMPARE would leave the callback before this call
            // and the dialog would stay open.
            filter->reject();
        };
        dialog->PickList = SortList;
        QString a, b, c = label;
        dialog->Execute(kind, a, b, c, QStringLiteral("Find"));
        QCOMPARE(shownFocus, focused);
        if (kind == 14)
            QCOMPARE(shownCaption, caption);
    }

    void onlyTheKindsPageShows()
    {
        ModalWatcher watcher;
        QList<bool> visible;
        watcher.onDialog = [&visible](QWidget *widget) {
            auto *filter = qobject_cast<TdlgFilter *>(widget);
            // Page indexes equal kind numbers, which is why the visible page can be looked up by
            // fkDate below. Reordering the tabs breaks that match.
            for (int i = 0; i < TdlgFilter::KindCount; ++i)
                visible << filter->PageControl->isTabVisible(i);
            filter->reject();
        };
        QString a, b, c;
        dialog->Execute(TdlgFilter::fkDate, a, b, c, QStringLiteral("When"));
        QCOMPARE(visible.count(true), 1);
        QVERIFY(visible.at(TdlgFilter::fkDate));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("When"));
    }

    void valueHistoryIsKeptPerCaption()
    {
        ModalWatcher watcher;
        QString a, b, c;
        answer(watcher, QStringLiteral("cboValue2=Smith"));
        dialog->Execute(TdlgFilter::fkValue, a, b, c, QStringLiteral("Find Name"));
        Registry::deleteTree(AppRegistryKey() + QStringLiteral("MRUPrompt\\Find City"));
        QStringList offered;
        watcher.onDialog = [&offered](QWidget *widget) {
            auto *filter = qobject_cast<TdlgFilter *>(widget);
            // Appends without clearing, so the list spans both later calls. That works because the
            // first of them must add nothing.
            for (int i = 0; i < filter->cboValue2->count(); ++i)
                offered << filter->cboValue2->itemText(i);
            filter->reject();
        };
        dialog->Execute(TdlgFilter::fkValue, a, b, c, QStringLiteral("Find City"));
        QCOMPARE(offered, QStringList());
        dialog->Execute(TdlgFilter::fkValue, a, b, c, QStringLiteral("Find Name"));
        QCOMPARE(offered, QStringList{QStringLiteral("Smith")});
    }

    void lookupIsReadOncePerSqlUnlessReopened()
    {
        ModalWatcher watcher;
        QString a, b, c;
        const auto reads = [this] {
            int n = 0;
            // Counts the recorded queries on the lookup table since init() made this connection.
            for (const auto &call : dm->connection.opened)
                n += call.sql.contains(QStringLiteral("pl_company_type")) ? 1 : 0;
            return n;
        };
        answer(watcher, QString());
        dialog->Execute(TdlgFilter::fkLookupValue, a, b, c, QStringLiteral("x"), LookupSql);
        // Leading spaces must not make the SQL count as a different one, so the list already read
        // is reused.
        dialog->Execute(TdlgFilter::fkLookupValue, a, b, c, QStringLiteral("x"), QStringLiteral("  ") + LookupSql);
        QCOMPARE(reads(), 1);
        // The last argument forces a fresh read: three calls, two reads in total.
        dialog->Execute(TdlgFilter::fkLookupValue, a, b, c, QStringLiteral("x"), LookupSql, true);
        QCOMPARE(reads(), 2);
    }

    void exportBoxOnlyWhenAsked()
    {
        ModalWatcher watcher;
        QString a, b, c;
        // Starts as true, so the check for a hidden box passes only if the callback really ran.
        bool shown = true;
        watcher.onDialog = [&shown](QWidget *widget) {
            auto *filter = qobject_cast<TdlgFilter *>(widget);
            shown = filter->pnlExport->isVisible();
            // Also ticked while the panel is hidden; the first call must ignore that and leave
            // ExportRequested false.
            filter->chkExport->setChecked(true);
            filter->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        };
        dialog->Execute(TdlgFilter::fkPlainValue, a, b, c, QStringLiteral("x"));
        QVERIFY(!shown);
        QVERIFY(!dialog->ExportRequested);
        dialog->ExportRequested = true;
        dialog->Execute(TdlgFilter::fkPlainValue, a, b, c, QStringLiteral("x"));
        QVERIFY(shown);
        QVERIFY(dialog->ExportRequested);
    }

    void twoValues()
    {
        ModalWatcher watcher;
        QString v1, d1, l1 = QStringLiteral("From"), v2, d2, l2 = QStringLiteral("To");
        // Only the second combo is set; the first stays on its first row, O'Brien Towing. Here the
        // key goes into the value and the name into the display argument, the other way round from
        // kind 0.
        answer(watcher, QStringLiteral("cmbLookup8b=#1"));
        QCOMPARE(dialog->ExecuteTwoValues(TdlgFilter::fkTwoLookups, v1, d1, l1, v2, d2, l2, QStringLiteral("x"), LookupSql,
                                          LookupSql),
                 1);
        QCOMPARE((QStringList{v1, d1, v2, d2}), (QStringList{"1", "O'Brien Towing", "2", "Acme"}));

        // The text's history is filed under the second label, "Comment", and not under the dialog
        // caption "x".
        Registry::deleteTree(AppRegistryKey() + QStringLiteral("MRUPrompt\\Comment"));
        v1 = QStringLiteral("03/05/2026");
        l1 = QStringLiteral("Date");
        l2 = QStringLiteral("Comment");
        answer(watcher, QStringLiteral("cboText9=late"));
        QCOMPARE(dialog->ExecuteTwoValues(TdlgFilter::fkDateAndText, v1, d1, l1, v2, d2, l2, QStringLiteral("x"), {}, {}), 1);
        QCOMPARE(v1, QStringLiteral("05-MAR-2026"));
        QCOMPARE(v2, QStringLiteral("late"));
        QCOMPARE(TMruHistory(QStringLiteral("Comment")).Entries(), QStringList{QStringLiteral("late")});

        // From here on an opened dialog is a failure: the three kinds below must return 2 without
        // showing one.
        watcher.onDialog = [](QWidget *) { QFAIL("no dialog for these kinds"); };
        QCOMPARE(dialog->ExecuteTwoValues(TdlgFilter::fkValue, v1, d1, l1, v2, d2, l2, QStringLiteral("x"), {}, {}), 2);
        QCOMPARE(dialog->ExecuteTwoValues(TdlgFilter::fkFieldValue, v1, d1, l1, v2, d2, l2, QStringLiteral("x"), {}, {}), 2);
        QCOMPARE(dialog->ExecuteTwoValues(TdlgFilter::fkDate, v1, d1, l1, v2, d2, l2, QStringLiteral("x"), {}, {}), 2);
        // Three calls are refused but just one message is recorded, so two of them return 2
        // silently. The list covers the watcher's whole life, so the earlier successful calls must
        // not have added a message either.
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Not Implemented!!!")});
    }

    void badKindAndBadDate()
    {
        QString a, b, c;
        // Valid kinds run from 0 to 14; 15 and -1 are the nearest values outside. No ModalWatcher
        // is set up here, so the exceptions must come before a dialog opens, as nothing would
        // close it.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, dialog->Execute(15, a, b, c, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, dialog->Execute(-1, a, b, c, QStringLiteral("x")));
        // Text that cannot be read as a date throws, whereas empty text falls back to the current
        // date.
        a = QStringLiteral("not a date");
        QVERIFY_THROWS_EXCEPTION(ZException, dialog->Execute(TdlgFilter::fkDate, a, b, c, QStringLiteral("x")));
    }
};

} // namespace tst_filterdialog

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included after
// it, or the meta-object would be missing at link time.
QTEST_MAIN(tst_filterdialog::TestFilterDialog)
#include "tst_filterdialog.moc"
