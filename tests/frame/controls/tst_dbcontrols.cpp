// The data-aware edits over a scripted dataset: each shows the current row's field, follows the
// cursor, writes through the field, shows the row again on cancel and empties when closed.
#include "frame/controls/dbcontrols.h"
#include "frame/controls/combofill.h"
#include "frame/controls/dateentry.h"
#include "frame/datamodule/astaclientdataset.h"
#include "common/decimal.h"

#include "scriptedinteraction.h"
#include "scriptedconnection.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QVBoxLayout>
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace tst_dbcontrols {

namespace {

// Picks the cast in shown(), the way of entering a value in type(), the format in storedText() and
// the class that followsTheDataSet() builds. A kind added here needs a branch in shown() and
// type() and in that test's switch; otherwise shown() gives an empty text, type() does nothing and
// the test's link stays null.
enum class Kind { Edit, Memo, CheckBox, ComboBox, LookupCombo, DateEdit, DateTimeEdit, SpinEdit };

// Row 1 has a value in every column; row 2 leaves NOTES, SOLD_ON, PICKED_AT and MILEAGE null, so
// that one step of the cursor takes a control from a filled field to an empty one. It is returned
// by value, so a test may change its rows without touching another test's.
ScriptedConnection vehiclesConnection()
{
    ScriptedConnection c;
    // The third value is the column's size: the 17 of VIN is the maxLength that
    // readOnlyFieldDoesNotWrite() expects of its edit. The rows below are matched to these columns
    // by position, and checkBoxValues() reaches RUNS by its index 3, so a column inserted before
    // it shifts that test too.
    c.columns = {{QStringLiteral("ID"), ColumnType::Integer, 0},
                 {QStringLiteral("VIN"), ColumnType::String, 17},
                 {QStringLiteral("NOTES"), ColumnType::String, 0},
                 {QStringLiteral("RUNS"), ColumnType::String, 1},
                 {QStringLiteral("STATUS"), ColumnType::String, 10},
                 {QStringLiteral("MAKE_ID"), ColumnType::Integer, 0},
                 {QStringLiteral("SOLD_ON"), ColumnType::DateTime, 0},
                 {QStringLiteral("PICKED_AT"), ColumnType::DateTime, 0},
                 {QStringLiteral("MILEAGE"), ColumnType::Integer, 0}};
    c.rows = {{qint64(1), QStringLiteral("1HGCM82633A004352"), QStringLiteral("dent\nleft door"), QStringLiteral("1"),
               QStringLiteral("OPEN"), qint64(10), QDateTime(QDate(2026, 12, 3), QTime(0, 0)),
               QDateTime(QDate(2026, 12, 3), QTime(14, 30)), qint64(42000)},
              {qint64(2), QStringLiteral("JH4KA7561PC008269"), QVariant(), QStringLiteral("0"), QStringLiteral("SOLD"),
               qint64(20), QVariant(), QVariant(), QVariant()}};
    return c;
}

// Keys 10 and 20 are the MAKE_ID values of the two vehicles. Key 30 belongs to no vehicle, which
// lets a test choose Corsa as a real change, and 99 is left out on purpose for the tests of an
// unknown key.
ScriptedConnection makesConnection()
{
    ScriptedConnection c;
    c.columns = {{QStringLiteral("MAKE_ID"), ColumnType::Integer, 0}, {QStringLiteral("MAKE"), ColumnType::String, 20}};
    c.rows = {{qint64(10), QStringLiteral("Avanti")}, {qint64(20), QStringLiteral("Borgo")},
              {qint64(30), QStringLiteral("Corsa")}};
    return c;
}

QString dateText(const QDateTimeEdit *edit, const QString &format)
{
    // A date edit cannot hold "no date", so the earliest date it accepts stands for empty. Only
    // the date part is compared; a time of day on that earliest date still counts as empty.
    return edit->date() == edit->minimumDate() ? QString() : edit->dateTime().toString(format);
}

// What the control shows, as text.
QString shown(Kind kind, QWidget *w)
{
    // The casts are unchecked: kind must be the one the widget was built for.
    switch (kind) {
    case Kind::Edit:
        return static_cast<QLineEdit *>(w)->text();
    case Kind::Memo:
        return static_cast<QPlainTextEdit *>(w)->toPlainText();
    case Kind::CheckBox:
        // A check box has no empty look to report, so a closed dataset reads as "0" here, the same
        // as an unchecked row.
        return static_cast<QCheckBox *>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::ComboBox:
    case Kind::LookupCombo:
        return static_cast<QComboBox *>(w)->currentText();
    case Kind::DateEdit:
        return dateText(static_cast<QDateTimeEdit *>(w), QStringLiteral("yyyy-MM-dd"));
    case Kind::DateTimeEdit:
        return dateText(static_cast<QDateTimeEdit *>(w), QStringLiteral("yyyy-MM-dd hh:mm"));
    case Kind::SpinEdit:
        // Reads the text and not value(), because value() is a number even when the box is blank,
        // and the test must tell a null mileage from a stored 0.
        return static_cast<QSpinBox *>(w)->text();
    }
    return {};
}

// Changes the control as a user would, including the event that makes it write.
void type(Kind kind, QWidget *w, const QString &text)
{
    switch (kind) {
    case Kind::Edit: {
        auto *edit = static_cast<QLineEdit *>(w);
        // setText() does not emit editingFinished, which Qt sends on Enter or on leaving the box.
        // Without the emit below, the text would change but nothing would tell the control to
        // write it.
        edit->setText(text);
        Q_EMIT edit->editingFinished();
        break;
    }
    case Kind::Memo: {
        static_cast<QPlainTextEdit *>(w)->setPlainText(text);
        // A plain text edit has no editingFinished signal, so leaving the memo is the moment that
        // writes. sendEvent() delivers the event before it returns, so the caller can check the
        // field straight away.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &out);
        break;
    }
    case Kind::CheckBox:
        // toggled is emitted only if the state really changes, so the text passed in must differ
        // from what the box shows: the test goes from "1" to "0".
        static_cast<QCheckBox *>(w)->setChecked(text == QLatin1String("1"));
        break;
    case Kind::ComboBox:
    case Kind::LookupCombo: {
        auto *combo = static_cast<QComboBox *>(w);
        // findText() gives -1 for a text that is not among the items, which would clear the choice
        // instead of failing here; the texts used by the tests must therefore be in the list.
        const int index = combo->findText(text);
        combo->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated; Qt keeps that signal for a choice made by the
        // user. It is sent by hand so that the control sees a user's choice and not just a change
        // of index.
        Q_EMIT combo->activated(index);
        break;
    }
    case Kind::DateEdit:
        // The date edits signal a change from the setter itself, so no extra event is sent. As
        // with the check box, the new date has to differ from the one shown.
        static_cast<QDateEdit *>(w)->setDate(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
        break;
    case Kind::DateTimeEdit:
        static_cast<QDateTimeEdit *>(w)->setDateTime(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm")));
        break;
    case Kind::SpinEdit:
        static_cast<QSpinBox *>(w)->setValue(text.toInt());
        break;
    }
}

// The field's value as the control would show it (the key for the lookup).
QString storedText(Kind kind, const TField *field)
{
    // Null is answered first, so the formats below only ever see a real value.
    if (field->IsNull())
        return {};
    if (kind == Kind::DateEdit)
        return field->AsDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    if (kind == Kind::DateTimeEdit)
        return field->AsDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    // For the lookup this is the key and not the name: after choosing Corsa the box shows "Corsa"
    // while this returns "30". That is why the test keeps typed and stored in separate columns.
    return field->AsString();
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, where there is one. The tests share no members. Those with a dataset declare the
// connection first, then the dataset, then the controls, so that destruction in reverse order
// never leaves a control bound to a dataset that is gone.
class TestDbControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheDataSet_data();
    void followsTheDataSet();
    void lookupStoresTheKey();
    void fillComboBox_data();
    void fillComboBox();
    void checkBoxValues_data();
    void checkBoxValues();
    void readOnlyFieldDoesNotWrite();
    void windowsOwnLengthLimitStands();
    void textShowsTheCurrentRow();
    void typedDates_data();
    void typedDates();
    void typedValuesAreRefusedNotChanged_data();
    void typedValuesAreRefusedNotChanged();
    void calendarOpensAtTheDateOrToday_data();
    void calendarOpensAtTheDateOrToday();
    void dateBoxesReadTheProgramsOrder();
    void amountSelectsItsTextOnEntry();
    void amountsLineUpOnTheRight();
};

// first and second are what the control shows on rows 1 and 2, typed is what the user enters on
// row 1, stored is the field's text afterwards, and closed is what is shown while the dataset is
// closed. The names must match the QFETCH lines of the test.
void TestDbControls::followsTheDataSet_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("closed");

    QTest::newRow("edit") << Kind::Edit << "VIN" << "1HGCM82633A004352" << "JH4KA7561PC008269"
                          << "WVWZZZ1JZXW000001" << "WVWZZZ1JZXW000001" << "";
    QTest::newRow("memo") << Kind::Memo << "NOTES" << "dent\nleft door" << "" << "no keys" << "no keys" << "";
    // Closed is "0" here and not empty, since shown() can only report checked or unchecked. The
    // typed "0" is the opposite of the first row's "1", or no change would be signalled.
    QTest::newRow("check box") << Kind::CheckBox << "RUNS" << "1" << "0" << "0" << "0" << "0";
    QTest::newRow("combo box") << Kind::ComboBox << "STATUS" << "OPEN" << "SOLD" << "HOLD" << "HOLD" << "";
    // The only row whose stored text differs from the typed one: the user picks the name Corsa and
    // the field receives its key 30.
    QTest::newRow("lookup combo") << Kind::LookupCombo << "MAKE_ID" << "Avanti" << "Borgo" << "Corsa" << "30" << "";
    QTest::newRow("date edit") << Kind::DateEdit << "SOLD_ON" << "2026-12-03" << "" << "2026-12-11" << "2026-12-11"
                               << "";
    QTest::newRow("date time edit") << Kind::DateTimeEdit << "PICKED_AT" << "2026-12-03 14:30" << ""
                                    << "2026-12-11 08:15" << "2026-12-11 08:15" << "";
    // A null number shows an empty box rather than a number nobody stored.
    QTest::newRow("spin edit") << Kind::SpinEdit << "MILEAGE" << "42000" << "" << "43500" << "43500" << "";
}

// Takes one control through the whole life of its dataset: bound while closed, opened, scrolled
// both ways, edited, cancelled, changed from code and closed. The order matters, since each step
// checks against the state the one before it left.
void TestDbControls::followsTheDataSet()
{
    QFETCH(Kind, kind);
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, closed);

    ScriptedConnection connection = vehiclesConnection();
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    ScriptedConnection makesConn = makesConnection();
    TAstaClientDataSet makes(nullptr, &makesConn);
    makes.SetSQL(QStringLiteral("SELECT make_id, make FROM make"));
    // Opened before the control exists, so the lookup combo can fill as soon as it is told its
    // lookup; lookupStoresTheKey() covers the opposite order. The other kinds do not use this
    // dataset.
    makes.Open();

    std::unique_ptr<QWidget> control;
    TFieldDataLink *link = nullptr;
    // Each kind of control, owned here, with its data link.
    const auto make = [&]<class Control>(Control *c) {
        // The link is part of the control, so this pointer is good only while the unique_ptr holds
        // the control. Returning c with its own class lets the branches below call SetItems,
        // SetLookup or setRange, which a QWidget pointer could not.
        link = &c->DataLink();
        control.reset(c);
        return c;
    };
    switch (kind) {
    case Kind::Edit:
        make(new TDBEdit);
        break;
    case Kind::Memo:
        make(new TDBMemo);
        break;
    case Kind::CheckBox:
        make(new TDBCheckBox);
        break;
    case Kind::ComboBox:
        make(new TDBComboBox)->SetItems({QStringLiteral("OPEN"), QStringLiteral("HOLD"), QStringLiteral("SOLD")});
        break;
    case Kind::LookupCombo:
        make(new TDBLookupCombo)->SetLookup(&makes, QStringLiteral("MAKE_ID"), QStringLiteral("MAKE"));
        break;
    case Kind::DateEdit:
        make(new TDBDateEdit);
        break;
    case Kind::DateTimeEdit:
        make(new TDBDateTimeEdit);
        break;
    case Kind::SpinEdit:
        // A spin box stops at 99 by default, so without the wider range the stored 42000 would be
        // clamped and could not be shown.
        make(new TDBSpinEdit)->setRange(0, 999999);
        break;
    }
    QWidget *w = control.get();
    w->setObjectName(QStringLiteral("dbControl"));
    // Bound while the dataset is still closed, so the control has to learn of the opening through
    // its link.
    link->SetDataSource(&ds, field);

    // Closed before the first open: nothing shown, nothing to edit.
    QCOMPARE(shown(kind, w), closed);
    QVERIFY(!w->isEnabled());

    ds.Open();
    // Gives the field a label unlike its column name, so that the check of accessibleName further
    // down tells the two apart: for VIN the label is "Label of VIN", and the name expected is
    // "VIN".
    ds.FieldByName(field)->DisplayLabel = QStringLiteral("Label of ") + field;
    QVERIFY(w->isEnabled());
    QCOMPARE(shown(kind, w), first);

    // Goes forward and back, so that a null on row 2 must first clear the control and row 1 must
    // then fill it again.
    ds.Next();
    QCOMPARE(shown(kind, w), second);
    ds.First();
    QCOMPARE(shown(kind, w), first);
    QCOMPARE(w->accessibleName(), field);

    type(kind, w, typed);
    // Nobody called Edit() here: the write through the control is what put the dataset into edit
    // state.
    QCOMPARE(ds.state(), TDataSet::dsEdit);
    QCOMPARE(storedText(kind, ds.FieldByName(field)), stored);
    QCOMPARE(shown(kind, w), typed);

    // Cancel has to bring back the old value in the control as well as in the dataset; the typed
    // text would otherwise stay on screen over an unchanged row.
    ds.Cancel();
    QCOMPARE(ds.state(), TDataSet::dsBrowse);
    QCOMPARE(shown(kind, w), first);

    // A change of the same field elsewhere (another control, a default) shows at once.
    ds.FieldByName(field)->SetValue(ds.CellValue(1, ds.FieldByName(field)->Index()));
    // The cursor is still on row 1. CellValue() counts rows from 0, so its row 1 is the second
    // vehicle, and for the memo, the dates and the mileage the value put into the field is a null.
    QCOMPARE(shown(kind, w), second);
    // Drops the change made from code, so that the dataset is closed with no edit pending.
    ds.Cancel();

    ds.Close();
    QCOMPARE(shown(kind, w), closed);
    QVERIFY(!w->isEnabled());
}

// Binds the combo and opens the vehicles before the lookup has any rows, then checks that the late
// items, the key and the shown name still come together.
void TestDbControls::lookupStoresTheKey()
{
    ScriptedConnection connection = vehiclesConnection();
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    ScriptedConnection makesConn = makesConnection();
    TAstaClientDataSet makes(nullptr, &makesConn);
    makes.SetSQL(QStringLiteral("SELECT make_id, make FROM make"));

    TDBLookupCombo combo;
    combo.SetDataSource(&ds, QStringLiteral("MAKE_ID"));
    combo.SetLookup(&makes, QStringLiteral("MAKE_ID"), QStringLiteral("MAKE"));
    ds.Open();
    // The vehicle row is there with its key 10, but the closed lookup has given no items to match
    // it with.
    QCOMPARE(combo.count(), 0);

    // The items arrive when the lookup opens; the bound row's key finds its text then.
    makes.Open();
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentText(), QStringLiteral("Avanti"));
    QCOMPARE(combo.KeyValue().toLongLong(), qint64(10));

    // The lookup's own cursor does not move while the items are read.
    makes.Last();
    // Index 1 is Borgo, whose key is 20. The emit on the next line makes it the user's choice, as
    // in type().
    combo.setCurrentIndex(1);
    Q_EMIT combo.activated(1);
    QCOMPARE(ds.FieldByName(QStringLiteral("MAKE_ID"))->AsInteger(), qint64(20));
    QCOMPARE(combo.currentText(), QStringLiteral("Borgo"));
    // RecNo counts from 1, so 3 is the last make, where Last() left the cursor; neither filling
    // the combo nor choosing from it moved it.
    QCOMPARE(makes.RecNo(), 3);

    // A key without a lookup row shows nothing rather than a wrong name.
    ds.FieldByName(QStringLiteral("MAKE_ID"))->SetAsInteger(99);
    // The key 99 stays in the field; only the display is empty.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QString());
}

// An invalid QVariant in select means that no id is asked for. What is shown then depends on
// noneSelected: false shows the first item, true shows none. missingShowsFirst matters only for an
// id that is not among the items.
void TestDbControls::fillComboBox_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("withFirst");
    QTest::addColumn<QVariant>("select");
    QTest::addColumn<bool>("missingShowsFirst");
    QTest::addColumn<bool>("noneSelected");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("current");
    const QStringList makes{"Avanti", "Borgo", "Corsa"};
    const QStringList withAll{"@All", "Avanti", "Borgo", "Corsa"};
    QTest::newRow("rows only: the first shows") << true << false << QVariant() << false << false << makes << "Avanti";
    QTest::newRow("an id of the rows") << true << false << QVariant(qint64(20)) << false << false << makes << "Borgo";
    // Callers hold ids as int or qint64; either finds the row.
    QTest::newRow("an id held as int") << true << false << QVariant(30) << false << false << makes << "Corsa";
    // This row and the next differ only in missingShowsFirst: the same id 99 leaves the box blank
    // here and falls back to Avanti there.
    QTest::newRow("an unknown id: nothing") << true << false << QVariant(qint64(99)) << false << false << makes << "";
    QTest::newRow("an unknown id: the first") << true << false << QVariant(qint64(99)) << true << false << makes << "Avanti";
    QTest::newRow("nothing chosen") << true << false << QVariant() << false << true << makes << "";
    // The id 0 belongs to no make; it is the FirstId set in the test, so the added entry can be
    // selected by id just like a row.
    QTest::newRow("a first entry, chosen by its id") << true << true << QVariant(qint64(0)) << false << false << withAll << "@All";
    QTest::newRow("a first entry, a row chosen") << true << true << QVariant(qint64(30)) << false << false << withAll << "Corsa";
    // A closed dataset is not an error: the added entry is still offered, and without one the list
    // is simply empty.
    QTest::newRow("closed: the first entry alone") << false << true << QVariant() << false << false << QStringList{"@All"} << "@All";
    QTest::newRow("closed: empty") << false << false << QVariant() << false << false << QStringList() << "";
}

void TestDbControls::fillComboBox()
{
    QFETCH(bool, open);
    QFETCH(bool, withFirst);
    QFETCH(QVariant, select);
    QFETCH(bool, missingShowsFirst);
    QFETCH(bool, noneSelected);
    QFETCH(QStringList, items);
    QFETCH(QString, current);
    ScriptedConnection connection = makesConnection();
    TAstaClientDataSet makes(nullptr, &connection);
    makes.SetSQL(QStringLiteral("SELECT make_id, make FROM make"));
    if (open) {
        makes.Open();
        // Puts the cursor on row 2, so that the RecNo check at the end would catch a fill that
        // leaves it on the first row or past the last.
        makes.Next();
    }
    QComboBox box;
    // An item from an earlier fill. It must be gone afterwards, which the comparison of the whole
    // list checks, even when the dataset is closed.
    box.addItem(QStringLiteral("stale"), 7);
    TComboFill options;
    options.WithFirst = withFirst;
    // The text and id of the extra entry are set for every data row; WithFirst alone decides
    // whether it appears.
    options.FirstText = QStringLiteral("@All");
    options.FirstId = qint64(0);
    options.Select = select;
    options.MissingShowsFirst = missingShowsFirst;
    options.NoneSelected = noneSelected;
    // The column names are in lower case while the connection declares MAKE and MAKE_ID, so
    // finding a field must not depend on case.
    FillComboBox(&box, &makes, QStringLiteral("make"), QStringLiteral("make_id"), options);

    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    QCOMPARE(texts, items);
    QCOMPARE(box.currentText(), current);
    // Each row's item carries its id, and the rows are read without moving the cursor.
    if (open) {
        // Looked up by its text, since Borgo is at index 1 without the extra entry and at index 2
        // with it.
        QCOMPARE(box.itemData(box.findText(QStringLiteral("Borgo"))).toLongLong(), qint64(20));
        QCOMPARE(makes.RecNo(), 2);
    }
}

// An empty valueChecked means that the box keeps the values it was created with, which the first
// two rows show to be "1" and "0".
void TestDbControls::checkBoxValues_data()
{
    QTest::addColumn<QString>("valueChecked");
    QTest::addColumn<QString>("valueUnchecked");
    QTest::addColumn<QString>("fieldValue");
    QTest::addColumn<bool>("checked");

    QTest::newRow("default checked") << "" << "" << "1" << true;
    QTest::newRow("default unchecked") << "" << "" << "0" << false;
    QTest::newRow("Y/N checked") << "Y" << "N" << "Y" << true;
    QTest::newRow("Y/N unchecked") << "Y" << "N" << "N" << false;
    // Only an exact ValueChecked counts as checked: with Y and N in force, the "1" that checks a
    // default box leaves this one unchecked.
    QTest::newRow("unknown text is unchecked") << "Y" << "N" << "1" << false;
}

void TestDbControls::checkBoxValues()
{
    QFETCH(QString, valueChecked);
    QFETCH(QString, valueUnchecked);
    QFETCH(QString, fieldValue);
    QFETCH(bool, checked);

    ScriptedConnection connection = vehiclesConnection();
    // Index 3 is RUNS in the column order of vehiclesConnection(). It is replaced before the
    // dataset opens, so that the row arrives with this value.
    connection.rows[0][3] = fieldValue;
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    TDBCheckBox box;
    // Set before the box is bound and the dataset opened, so that the first row shown is already
    // judged by these values.
    if (!valueChecked.isEmpty()) {
        box.ValueChecked = valueChecked;
        box.ValueUnchecked = valueUnchecked;
    }
    box.SetDataSource(&ds, QStringLiteral("RUNS"));
    ds.Open();
    QCOMPARE(box.isChecked(), checked);
    // Showing a checked row also changes the box's state. That change must not be taken for the
    // user's and start an edit.
    QCOMPARE(ds.state(), TDataSet::dsBrowse);

    box.setChecked(!checked);
    // Checks the opposite value. For the row with unknown text, the box starts unchecked, so
    // checking it replaces the stored "1" with "Y".
    QCOMPARE(ds.FieldByName(QStringLiteral("RUNS"))->AsString(), checked ? box.ValueUnchecked : box.ValueChecked);
}

// Covers the two ways to forbid writing, the field's own ReadOnly flag and the link's
// SetReadOnly(), one after the other so that each is seen to be enough alone.
void TestDbControls::readOnlyFieldDoesNotWrite()
{
    ScriptedConnection connection = vehiclesConnection();
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    TDBEdit edit;
    edit.setAccessibleName(QStringLiteral("Chassis number"));
    edit.SetDataSource(&ds, QStringLiteral("VIN"));
    ds.Open();
    QVERIFY(!edit.isReadOnly());
    // The limit comes from the size of the VIN column, as the edit was given none of its own.
    QCOMPARE(edit.maxLength(), 17);
    // A name the caller set is kept.
    QCOMPARE(edit.accessibleName(), QStringLiteral("Chassis number"));

    ds.FieldByName(QStringLiteral("VIN"))->ReadOnly = true;
    // Makes the link look at the field again, so that the flag set after opening reaches the edit.
    edit.DataLink().Refresh();
    QVERIFY(edit.isReadOnly());
    // Qt's read-only flag stops keys but not setText(), so this gets a changed text into the box
    // and asks for it to be written. The state staying dsBrowse shows that the refusal does not
    // rest on the widget's flag alone.
    edit.setText(QStringLiteral("changed"));
    Q_EMIT edit.editingFinished();
    QCOMPARE(ds.state(), TDataSet::dsBrowse);

    ds.FieldByName(QStringLiteral("VIN"))->ReadOnly = false;
    edit.DataLink().SetReadOnly(true);
    QVERIFY(edit.isReadOnly());
    // The box is back to the stored number; the "changed" that was never written is not left on
    // display.
    QCOMPARE(edit.text(), QStringLiteral("1HGCM82633A004352"));
}

// A box the window limits to two letters keeps that limit on every row of a wider column; a
// stored value longer than it still shows whole, and a box without a limit of its own takes the
// column's size.
void TestDbControls::windowsOwnLengthLimitStands()
{
    ScriptedConnection connection;
    connection.columns = {{QStringLiteral("ID"), ColumnType::Integer, 0}, {QStringLiteral("STATE"), ColumnType::String, 4}};
    connection.rows = {{qint64(1), QStringLiteral("FL")}, {qint64(2), QStringLiteral("CALI")}, {qint64(3), QVariant()}};
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM address_book"));
    TDBEdit state;
    // The limit is given before the binding, which is how the edit can tell it from the size of
    // the column.
    state.setMaxLength(2);
    state.SetDataSource(&ds, QStringLiteral("STATE"));
    TDBEdit wide;
    wide.SetDataSource(&ds, QStringLiteral("STATE"));
    ds.Open();
    QCOMPARE(state.maxLength(), 2);
    QCOMPARE(wide.maxLength(), 4);
    ds.Next();
    QCOMPARE(state.text(), QStringLiteral("CALI"));
    // The limit has to grow with this row, because QLineEdit cuts its text to maxLength: at 2 it
    // would show "CA", and that could later be written back over "CALI".
    QCOMPARE(state.maxLength(), 4);
    ds.Next();
    // On the null row the window's limit is back, so the wider one lasted only as long as the
    // value that needed it.
    QCOMPARE(state.maxLength(), 2);
    QCOMPARE(wide.maxLength(), 4);
    state.setFocus();
    // The keys arrive one by one and the box is full after two, which leaves "ne".
    QTest::keyClicks(&state, QStringLiteral("nevada"));
    QCOMPARE(state.text(), QStringLiteral("ne"));
}

// row counts from 1: row 1 holds December 3, 2026 and row 2 is null. For a refused text, stored is
// therefore what the row held before, the date on row 1 and no date on row 2.
void TestDbControls::typedDates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<bool>("refused");
    const QDate december12(2026, 12, 12);
    QTest::newRow("four-digit year into an empty box") << 2 << "12/12/2026" << december12 << false;
    // The one accepted date whose day and month could be swapped: month first gives January 5, day
    // first would give May 1. The others use 12/12, a named month or the year in front.
    QTest::newRow("two-digit year") << 2 << "1/5/26" << QDate(2026, 1, 5) << false;
    QTest::newRow("month name") << 2 << "12-DEC-2026" << december12 << false;
    QTest::newRow("year first") << 2 << "2026-12-12" << december12 << false;
    QTest::newRow("eight digits") << 2 << "12122026" << december12 << false;
    QTest::newRow("over a date") << 1 << "12/12/2026" << december12 << false;
    QTest::newRow("no such day") << 2 << "13/45/2026" << QDate() << true;
    // Not the last day of February: refused as typed.
    QTest::newRow("February 30") << 1 << "2/30/2026" << QDate(2026, 12, 3) << true;
    QTest::newRow("no date at all") << 1 << "tomorrow" << QDate(2026, 12, 3) << true;
    // Emptying the box is an accepted entry, which stores null; it is not a text that fails to be
    // a date.
    QTest::newRow("emptied") << 1 << "" << QDate() << false;
}

// A date typed in the workstation's order is taken; one that is no date is refused with a
// message naming the field, and the box keeps what was typed.
void TestDbControls::typedDates()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QDate, stored);
    QFETCH(bool, refused);
    ScriptedConnection connection = vehiclesConnection();
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    TDBDateEdit edit;
    // Fixes the format, so that the result does not hang on the locale of the machine that runs
    // the test.
    edit.setDisplayFormat(QStringLiteral("M/d/yyyy"));
    edit.SetDataSource(&ds, QStringLiteral("SOLD_ON"));
    ds.Open();
    ds.SetRecNo(row);
    ScriptedInteraction user;
    // A reference and not a copy, so that it also sees the messages that come while the test
    // types.
    const QStringList &refusals = user.texts;
    // The box shows four-digit years whatever the workstation's short format.
    QCOMPARE(TDateEntry::FourDigitYears(QStringLiteral("M/d/yy")), QStringLiteral("M/d/yyyy"));
    // Selects the whole text, so that the keys replace the date on row 1 and are not mixed into
    // it; Delete then empties the box in one stroke.
    edit.findChild<QLineEdit *>()->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(&edit, Qt::Key_Delete);
    else
        QTest::keyClicks(&edit, typed);
    QTest::keyClick(&edit, Qt::Key_Return);
    TField *field = ds.FieldByName(QStringLiteral("SOLD_ON"));
    // A null field is compared as an invalid QDate, which is how the data rows write "no date".
    QCOMPARE(field->IsNull() ? QDate() : field->AsDateTime().date(), stored);
    QCOMPARE(refusals.size(), refused ? 1 : 0);
    if (refused) {
        // There is no label beside this box, so the name in the message is made from the column:
        // SOLD_ON becomes "Sold On".
        QVERIFY2(refusals.first().startsWith(QStringLiteral("Sold On: \"") + typed + QStringLiteral("\" is not a date.")),
                 qPrintable(refusals.first()));
        QCOMPARE(edit.findChild<QLineEdit *>()->text().trimmed(), typed);
        // The refusal is also kept on the box itself, where it can be read after the message has
        // gone; an accepted date leaves none.
        QVERIFY(!RefusedText(&edit).isEmpty());
        // Enter again on the same text says nothing more and still takes nothing.
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(field->IsNull() ? QDate() : field->AsDateTime().date(), stored);
    } else {
        QVERIFY(RefusedText(&edit).isEmpty());
    }
}

// refusal is the whole message, and empty means the text is taken. wholeNumber is for a count kept
// in a text column, where the column's type alone would let "45k" through.
void TestDbControls::typedValuesAreRefusedNotChanged_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("wholeNumber");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("stored");
    QTest::newRow("amount with stray characters") << "MINIMUM_BID" << "Min. Bid:" << false << "2,3x5"
                                                  << "Min. Bid: \"2,3x5\" is not an amount." << "500";
    // The typed text has two letters O, not zeros. With no label, MINIMUM_BID becomes "Minimum
    // Bid" in the message.
    QTest::newRow("amount named by its column") << "MINIMUM_BID" << "" << false << "8OO" << "Minimum Bid: \"8OO\" is not an amount." << "500";
    // The thousands separator is accepted as typed and is not stored, and the field's text drops
    // the closing zero: "1,250.50" becomes "1250.5".
    QTest::newRow("amount as shown") << "MINIMUM_BID" << "Min. Bid:" << false << "1,250.50" << "" << "1250.5";
    // wholeNumber is false because the integer column already asks for one. The message leaves out
    // the label's "&" shortcut mark and its closing colon.
    QTest::newRow("whole number with a letter") << "MILEAGE" << "&Mileage:" << false << "45k" << "Mileage: \"45k\" is not a whole number."
                                                << "42000";
    QTest::newRow("count kept as text, with a letter") << "ODOMETER" << "Odometer:" << true << "45k"
                                                       << "Odometer: \"45k\" is not a whole number." << "41990";
    QTest::newRow("count kept as text, with separators") << "ODOMETER" << "Odometer:" << true << "45,000" << "" << "45000";
    // Empty is no bad number: it passes even where a whole number is expected.
    QTest::newRow("count emptied") << "ODOMETER" << "Odometer:" << true << "" << "" << "";
}

// Text a field cannot take is refused, never turned into something else: nothing is stored, the
// box keeps what was typed, and the message names the field in the window's words (or, without
// a label, in words made from its column).
void TestDbControls::typedValuesAreRefusedNotChanged()
{
    QFETCH(QString, column);
    QFETCH(QString, label);
    QFETCH(bool, wholeNumber);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    ScriptedConnection connection;
    connection.columns = {{QStringLiteral("MINIMUM_BID"), ColumnType::Decimal, 12 * 65536 + 2},
                          {QStringLiteral("MILEAGE"), ColumnType::Integer, 0},
                          {QStringLiteral("ODOMETER"), ColumnType::String, 12}};
    connection.rows = {{QVariant::fromValue(*Decimal::fromText(QByteArrayView("500.00"))), qint64(42000), QStringLiteral("41990")}};
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TDBEdit(&window);
    if (!label.isEmpty()) {
        auto *caption = new QLabel(label, &window);
        // The buddy is what ties the caption to the edit, and so where the message can take its
        // name from. Without a label in the data row there is no caption at all, and the column's
        // name is used.
        caption->setBuddy(edit);
        layout->addWidget(caption);
    }
    layout->addWidget(edit);
    edit->SetDataSource(&ds, column);
    if (wholeNumber)
        edit->DataLink().Expects = TFieldDataLink::Expect::WholeNumber;
    ds.Open();
    ScriptedInteraction user;
    const QStringList &refusals = user.texts;
    type(Kind::Edit, edit, typed);
    QCOMPARE(refusals, refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // A refused text leaves the old value in the field: after "8OO" the bid is still "500", not 8
    // and not empty.
    QCOMPARE(ds.FieldByName(column)->AsString(), stored);
    // Refused, the box keeps what was typed; taken, it shows what was stored.
    QCOMPARE(edit->text(), refusal.isEmpty() ? stored : typed);
    // The text kept on the box is the same as the message shown, and it is empty when the value
    // was taken.
    QCOMPARE(RefusedText(edit), refusal);
}

// The calendar of a box opens at the box's date, or at today's month when the box is empty (not
// at the earliest date the box can hold), whether the calendar was made before the box took this
// behaviour or only as it first opens; a box never opened makes no calendar.
void TestDbControls::calendarOpensAtTheDateOrToday_data()
{
    QTest::addColumn<bool>("madeBefore");
    QTest::newRow("made as it first opens") << false;
    QTest::newRow("made before the box was attached") << true;
}

void TestDbControls::calendarOpensAtTheDateOrToday()
{
    QFETCH(bool, madeBefore);
    ScriptedConnection connection = vehiclesConnection();
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    QWidget window;
    QDateTimeEdit *edit = nullptr;
    // One branch makes a plain box with its calendar ready before Attach(), the other a bound box
    // that has none yet. Both then go through the same loop.
    if (madeBefore) {
        auto *plain = new QDateEdit(&window);
        plain->setCalendarPopup(true);
        // With the popup enabled, calendarWidget() creates the calendar if there is none, so this
        // call is what makes it exist before Attach().
        QVERIFY(plain->calendarWidget());
        // The earliest date with a blank special text gives the plain box an empty state: at that
        // date it shows a space and no date.
        plain->setMinimumDate(QDate(1753, 1, 1));
        plain->setSpecialValueText(QStringLiteral(" "));
        TDateEntry::Attach(plain);
        edit = plain;
    } else {
        auto *bound = new TDBDateEdit(&window);
        bound->SetDataSource(&ds, QStringLiteral("SOLD_ON"));
        edit = bound;
    }
    (new QVBoxLayout(&window))->addWidget(edit);
    ds.Open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Searches the children instead of calling calendarWidget(), which would itself create the
    // calendar that the bound box must not have yet.
    QCOMPARE(edit->findChild<QCalendarWidget *>() != nullptr, madeBefore);
    if (madeBefore) {
        // The plain box has no data link, so this handler does its work on each scroll: a null
        // SOLD_ON gives an invalid date and puts the box at its minimum, its empty state. With
        // edit as the context, the connection ends when the box is deleted.
        connect(&ds, &TAstaClientDataSet::afterScroll, edit, [&ds, edit] {
            const QDate sold = ds.FieldByName(QStringLiteral("SOLD_ON"))->AsDateTime().date();
            edit->setDate(sold.isValid() ? sold : edit->minimumDate());
        });
    }
    // The empty row comes first, so a calendar made as it first opens has to find today's month
    // with no date to guide it. Row 1 then must show December 2026. The cursor starts on row 1, so
    // both passes really scroll.
    for (const auto &[row, month] : {std::pair{2, QDate::currentDate()}, std::pair{1, QDate(2026, 12, 3)}}) {
        ds.SetRecNo(row);
        // Six pixels from the right edge is on the drop-down button; a click in the text would not
        // open the calendar.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        // Asked for only after the click, so that the bound box has made its calendar by opening
        // it and not through this call.
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), month.year());
        QCOMPARE(calendar->monthShown(), month.month());
        // Closes the popup around the calendar; left open, it would get in the way of the next
        // pass's click on the box.
        calendar->window()->hide();
    }
    // Opening the calendar chose no date.
    QVERIFY(ds.FieldByName(QStringLiteral("SOLD_ON"))->AsDateTime().date() == QDate(2026, 12, 3));
}

// Clicking into an amount selects it, so that what is typed replaces it (80, then "95", gives 95,
// not 8095); a text field keeps the cursor where it was clicked.
void TestDbControls::amountSelectsItsTextOnEntry()
{
    ScriptedConnection connection = vehiclesConnection();
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    QWidget window;
    auto *amount = new TDBEdit(&window);
    auto *vin = new TDBEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(amount);
    layout->addWidget(vin);
    amount->SetDataSource(&ds, QStringLiteral("MAKE_ID"));
    vin->SetDataSource(&ds, QStringLiteral("VIN"));
    ds.Open();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The text field goes first: its click must leave nothing selected.
    QTest::mouseClick(vin, Qt::LeftButton, {}, QPoint(4, vin->height() / 2));
    QTRY_VERIFY(vin->hasFocus());
    // Lets pending events run, so that a selection made just after the click would have shown up
    // before the check.
    QCoreApplication::processEvents();
    QCOMPARE(vin->selectedText(), QString());

    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, amount->height() / 2));
    // Waits for the selection, which may come only once the click has been handled. MAKE_ID is a
    // number column, and row 1 holds 10.
    QTRY_COMPARE(amount->selectedText(), QStringLiteral("10"));
    // The click was at the right end, so without the selection these keys would give 1095.
    QTest::keyClicks(amount, QStringLiteral("95"));
    // Tab leaves the box, which is what writes the value; the check on the field would be too
    // early without it.
    QTest::keyClick(amount, Qt::Key_Tab);
    QCOMPARE(ds.FieldByName(QStringLiteral("MAKE_ID"))->AsString(), QStringLiteral("95"));
}

// An edit over an amount shows it on the right, as the grids do; text stays on the left.
void TestDbControls::amountsLineUpOnTheRight()
{
    ScriptedConnection connection;
    connection.columns = {{QStringLiteral("VIN"), ColumnType::String, 17},
                          {QStringLiteral("ACV"), ColumnType::Decimal, 12 * 65536 + 2},
                          {QStringLiteral("RATE"), ColumnType::Float, 0}};
    // ACV is null and is still expected on the right, so the side must follow the column's type
    // and not the value in the row.
    connection.rows = {{QStringLiteral("1HGCM82633A004352"), QVariant(), 1.5}};
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    TDBEdit vin, acv, rate;
    vin.SetDataSource(&ds, QStringLiteral("VIN"));
    acv.SetDataSource(&ds, QStringLiteral("ACV"));
    rate.SetDataSource(&ds, QStringLiteral("RATE"));
    ds.Open();
    // The mask drops the vertical flags, which alignment() returns together with the horizontal
    // ones.
    QCOMPARE(vin.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(acv.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(rate.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// A text follows the row and changes of its field; it never edits.
void TestDbControls::textShowsTheCurrentRow()
{
    ScriptedConnection connection = vehiclesConnection();
    TAstaClientDataSet ds(nullptr, &connection);
    ds.SetSQL(QStringLiteral("SELECT * FROM vehicle"));
    TDBText text;
    text.SetDataSource(&ds, QStringLiteral("VIN"));
    QCOMPARE(text.text(), QString());
    ds.Open();
    QCOMPARE(text.text(), QStringLiteral("1HGCM82633A004352"));
    ds.Next();
    QCOMPARE(text.text(), QStringLiteral("JH4KA7561PC008269"));
    ds.FieldByName(QStringLiteral("VIN"))->SetValue(QStringLiteral("WVWZZZ1JZXW000001"));
    QCOMPARE(text.text(), QStringLiteral("WVWZZZ1JZXW000001"));
    // Asked while the dataset is open and the field has just taken a value from code, so the
    // refusal comes from the text's own link and not from the field.
    QVERIFY(!text.DataLink().CanModify());
    ds.Cancel();
    ds.Close();
    QCOMPARE(text.text(), QString());
}

// A box left with the workstation's own format (here one that puts the day first) shows and
// reads dates as the program shows them everywhere, month first; Ctrl+A selects its whole text,
// also where the window has a "Select All" of its own.
void TestDbControls::dateBoxesReadTheProgramsOrder()
{
    QWidget window;
    // The boxes take their locale from the window they are created in, so it is set before they
    // are made.
    window.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto *windowSelectAll = new QAction(&window);
    windowSelectAll->setShortcut(QKeySequence::SelectAll);
    window.addAction(windowSelectAll);
    int selectedRows = 0;
    connect(windowSelectAll, &QAction::triggered, &window, [&selectedRows] { ++selectedRows; });
    // January 5 reads differently in the two orders, 01/05/2026 with the month first and
    // 05/01/2026 with the day first, so a wrong order cannot pass unseen.
    auto *edit = new QDateEdit(QDate(2026, 1, 5), &window);
    auto *chosen = new QDateEdit(&window);
    // A format the window sets for itself must survive Attach(); only the one that came from the
    // locale is replaced.
    chosen->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    (new QVBoxLayout(&window))->addWidget(edit);
    window.layout()->addWidget(chosen);
    TDateEntry::Attach(edit);
    TDateEntry::Attach(chosen);
    QCOMPARE(edit->displayFormat(), QStringLiteral("MM/dd/yyyy"));
    QCOMPARE(chosen->displayFormat(), QStringLiteral("dd-MMM-yyyy"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QLineEdit *line = edit->findChild<QLineEdit *>();
    // Clears whatever focus had selected, so that the full selection checked below can only come
    // from Ctrl+A.
    line->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(line->selectedText(), QStringLiteral("01/05/2026"));
    // The key went to the box alone; the window's action with the same shortcut did not run.
    QCOMPARE(selectedRows, 0);
    QTest::keyClicks(edit, QStringLiteral("12/10/2026"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The whole date was selected, so the typed text replaced it. Read month first it is December
    // 10; day first it would have been October 12.
    QCOMPARE(edit->date(), QDate(2026, 12, 10));
}

} // namespace tst_dbcontrols

// Supplies main() with an application object for the widgets. The moc include after it is needed
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_dbcontrols::TestDbControls)
#include "tst_dbcontrols.moc"
