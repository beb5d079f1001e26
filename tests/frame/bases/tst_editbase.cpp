// The record editor bases over a scripted server: validation, the all-or-nothing post that
// keeps the editor open on failure, the clean-up of a cancelled insert, the All button, the
// first-show hook and the audit text.
#include "frame/bases/editdata.h"
#include "testwaits.h"
#include "frame/connection/modalresult.h"
#include "frame/controls/dateentry.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "scriptedinteraction.h"
#include "testdatamodules.h"
#include "common/zexception.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QScrollBar>
#include <QScrollArea>

#include <functional>

namespace tst_editbase {

namespace {

// The first two words of each call ("UPDATE cars", "BEGIN"); a query as "SELECT" and its table.
QStringList callVerbs(const ScriptedConnection &server)
{
    // "select * from cars where id = :Key" becomes "SELECT cars". The split needs a lower-case
    // "from ". An insert keeps just "INSERT INTO", so inserts into cars and into charges look
    // alike in the result.
    QStringList out;
    for (const QString &entry : server.log) {
        if (entry.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            out << QStringLiteral("SELECT ") + entry.section(QStringLiteral("from "), 1).section(QLatin1Char(' '), 0, 0);
        else
            out << entry.section(QLatin1Char(' '), 0, 1).trimmed();
    }
    return out;
}

// A car with its charges: the master by key, one detail dataset, a name that must be filled.
class CarEditor : public TfrmEditData
{
public:
    // The base supplies adsMaster; this class points it at cars and adds the charges beside it.
    explicit CarEditor(TdmMain *dm)
        : TfrmEditData(nullptr, dm)
        , adsCharges(new TAstaClientDataSet(this, dm->DataConnection()))
    {
        // The title doubles as the audit text that auditTextWhileActive() expects in WhyString.
        setWindowTitle(QStringLiteral("Edit Car"));
        adsMaster->SetSQL(QStringLiteral("select * from cars where id = :Key"));
        adsMaster->UpdateTableName = QStringLiteral("cars");
        adsMaster->PrimeFields = {QStringLiteral("id")};
        adsCharges->setObjectName(QStringLiteral("adsCharges"));
        adsCharges->SetSQL(QStringLiteral("select * from charges where car_id = :Key"));
        adsCharges->UpdateTableName = QStringLiteral("charges");
        // Charges are addressed by their car, not by a key of their own, so the scripted data
        // keeps one charge for car 1.
        adsCharges->PrimeFields = {QStringLiteral("car_id")};
        // Registration puts the charges under the base's handling: they are opened, posted and
        // rolled back together with the master. The order counts, since cars are written before
        // charges.
        RegisterDataSet(adsCharges);
    }

    TAstaClientDataSet *adsCharges;
    // Zero leaves a new record without defaults, so an insert has nothing to store; any other
    // value becomes the id of the new car.
    qint64 newId = 0;
    int initCount = 0;
    int afterFinishCount = 0;

    // Points to a counter outside the editor, because the test reads it after the editor is
    // destroyed. Null means nobody is counting.
    int *cleanUps = nullptr;

    void InitOnFirstShow() override { ++initCount; }
    void CleanUpOnDestroy() override
    {
        if (cleanUps)
            ++*cleanUps;
    }
    void PrepareData() override
    {
        // The base runs first and looks after the master; only the charges' own :Key is added
        // here, so that both datasets read the same car.
        TfrmEditData::PrepareData();
        adsCharges->ParamByName(QStringLiteral("Key"))->SetValue(Key);
    }
    void SetNewRecordDefaults() override
    {
        // Filling the fields is what makes the new record worth storing. With newId 77 the base
        // writes the row at once, which cancelAfterInsertOrEdit() sees as an INSERT before any
        // button is pressed.
        if (newId != 0) {
            adsMaster->FieldByName(QStringLiteral("id"))->SetValue(newId);
            adsMaster->FieldByName(QStringLiteral("name"))->SetValue(QStringLiteral("New"));
        }
    }
    bool ValidateData() override
    {
        // An empty master has no record whose name could be missing, so it passes. With a record
        // present, an empty name adds the message and the false result stops the save.
        if (!adsMaster->IsEmpty() && adsMaster->FieldByName(QStringLiteral("name"))->AsString().isEmpty()) {
            AddValidationMessage(QStringLiteral("Name is required"));
            return false;
        }
        return true;
    }
    void AfterFinishEdit() override { ++afterFinishCount; }

    // No edit call is needed before this: setting the field puts the dataset into edit state, or
    // into insert state when it holds no row.
    void setName(const QString &name) { adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(name); }
    QString name() const { return adsMaster->FieldByName(QStringLiteral("name"))->AsString(); }
};

using Step = std::function<void()>;

// Runs the editor modally; each step runs when the editor is the top window again: once it
// shows, and after every message box. The boxes' texts are added to texts.
int runModal(TfrmEditBase &editor, const QVariant &key, bool insert, QList<Step> steps, QStringList &texts)
{
    // A watcher answers each window once; a second run of the same editor needs a new one.
    ModalWatcher watcher;
    // Runs for each window the watcher meets. Any dialog other than the editor is a message box
    // here and is dismissed without using up a step; the editor itself takes the next step from
    // the list.
    watcher.onDialog = [&editor, &steps](QWidget *dialog) {
        if (dialog != &editor) {
            if (auto *other = qobject_cast<QDialog *>(dialog))
                other->reject();
            return;
        }
        // The zero timer lets this callback return before the step runs. A step may click OK and
        // so open a nested message box, which the watcher must be free to answer. Tying the timer
        // to the editor drops the step if the editor is gone.
        if (!steps.isEmpty())
            QTimer::singleShot(0, &editor, steps.takeFirst());
    };
    // A script that leaves the editor open must not hang the test.
    QTimer guard;
    // After ten seconds the guard presses Cancel, so a stuck script ends in a wrong result instead
    // of a hang.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &editor, [&editor] { editor.btnCancel->click(); });
    guard.start(10000);
    // Blocks until the editor closes; all the steps run inside this call.
    const int result = editor.Execute(key, insert);
    watcher.onDialog = nullptr;
    // Texts are appended, so a test that runs the editor several times with one list sees the
    // boxes of all its runs.
    texts << watcher.texts;
    return result;
}

} // namespace

// A window of the program's own kind that attaches nothing itself.
class TdlgPlain : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
};

// Each test drives an editor against the scripted server: failOn names the statement to refuse,
// log records the calls in order and execParams holds the parameters sent. Most tests clear the
// log just before the click they study, so that the reads done on opening do not show up in the
// expected calls.
class TestEditBase : public QObject
{
    Q_OBJECT

    ScriptedConnection *server = nullptr;
    OfflineDm *dm = nullptr;

private Q_SLOTS:
    // Window places are kept in the test's own settings, never the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test calls this before every test function and every data row, so a failOn or a log left
    // by one row cannot reach the next.
    void init()
    {
        dm = new OfflineDm;
        server = &dm->connection;
        // This message names no column, so the editor shows it word for word;
        // emptyRequiredFieldIsNamed() replaces it with one that does.
        server->failMessage = QStringLiteral("ERROR: new row violates check constraint \"cars_name_check\"");
        // Car 77 matches the id that the cancelled inserts use. Key 5 has no row in either table,
        // and the insert case of postAllOrNothing() depends on that.
        server->tables.insert(QStringLiteral("cars"),
                              {{{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 20}},
                               {{qint64(1), QStringLiteral("Sedan")}, {qint64(77), QStringLiteral("New")}}});
        server->tables.insert(QStringLiteral("charges"),
                              {{{QStringLiteral("car_id"), ColumnType::Integer, 0}, {QStringLiteral("amount"), ColumnType::Float, 0}},
                               {{qint64(1), 25.0}}});
    }

    void cleanup()
    {
        // The server pointer refers to a member of the data module and dangles from here until
        // init() sets it again. Editors use the module too, so tests that create one on the heap
        // wait for its deletion before they end.
        delete dm;
    }

    void formAndButtons()
    {
        CarEditor editor(dm);
        QCOMPARE(editor.btnOk->text(), QStringLiteral("OK"));
        QCOMPARE(editor.btnCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(editor.btnAnother->text(), QStringLiteral("&All"));
        QVERIFY(editor.btnAnother->isHidden());
        QCOMPARE(editor.pnlBottom->height(), 33);
        // The master is registered by the base before the derived constructor runs, hence index 0.
        QCOMPARE(editor.DataSets.indexOf(editor.adsMaster), 0);
        QCOMPARE(editor.dsMaster->DataSet(), editor.adsMaster);
        // The master and the charges are the two registered datasets, so a null argument gives
        // back 2.
        QCOMPARE(editor.RegisterDataSet(nullptr), 2);

        editor.ExecuteModeless(1, false);
        const int w = editor.pnlBottom->width();
        // Buttons are 75 wide with gaps of 4, counted from the right edge. On a panel 400 wide
        // Cancel starts at 321 and OK at 242, which ends at 317, 4 before Cancel.
        QCOMPARE(editor.btnCancel->x(), w - 75 - 4);
        QCOMPARE(editor.btnOk->x(), w - 75 - (75 + 4) - 4);
        editor.resize(600, 300);
        // The new positions are read only after the events that follow the resize have been
        // handled.
        QCoreApplication::processEvents();
        QCOMPARE(editor.btnCancel->x(), editor.pnlBottom->width() - 75 - 4);
    }

    // Every editor opens large enough for its content and centred on the main window, each time:
    // where and how large the user left it last is not kept.
    void editorFitsItsContentCentredOnTheMainWindow()
    {
        const QString name = QStringLiteral("frmPlacedCar");
        // A place stored under this name by an earlier run must not influence the first opening.
        TWindowPlacement::Forget(name);
        QMainWindow main;
        main.setGeometry(QRect(100, 80, 900, 640));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, kHangMs));
        // Both editors get the same object name, so a place kept for the first would be found by
        // the second. The label of sixty wide letters gives the content a width that the window
        // has to fit.
        const auto open = [this, &name] {
            auto *editor = new CarEditor(dm);
            editor->setObjectName(name);
            auto *layout = new QVBoxLayout(editor->pnlClient);
            layout->addWidget(new QLabel(QString(60, QLatin1Char('W')), editor->pnlClient));
            editor->ExecuteModeless(1, false);
            return editor;
        };
        // Centres are whole pixels and frames may differ by a little, so a small offset passes:
        // (2, -2) sums to 4 and is accepted, (3, 2) sums to 5 and is not.
        const auto centredOnMain = [&main](const QWidget *editor) {
            const QPoint offset = editor->frameGeometry().center() - main.frameGeometry().center();
            return offset.manhattanLength() <= 4;
        };
        QPointer<CarEditor> first = open();
        // Size and place settle while events are handled, so these checks retry instead of reading
        // once.
        QTRY_VERIFY(first->width() >= first->pnlClient->sizeHint().width());
        QTRY_VERIFY(centredOnMain(first));
        const QSize fitted = first->size();
        // Moved by 30 and 20 and enlarged by 40 and 30, the window now differs from its fitted
        // state. Without this change a remembered place would look the same as a fresh one and the
        // test would prove nothing.
        first->setGeometry(QRect(first->pos() + QPoint(30, 20), first->size() + QSize(40, 30)));
        QTest::mouseClick(first->btnCancel, Qt::LeftButton);
        // The closed editor deletes itself later from the event loop; the pointer turning null
        // shows that it has gone before the second one opens.
        QTRY_VERIFY(first.isNull());

        QPointer<CarEditor> second = open();
        QTRY_VERIFY(centredOnMain(second));
        QCOMPARE(second->size(), fitted);
        QTest::mouseClick(second->btnCancel, Qt::LeftButton);
        QTRY_VERIFY(second.isNull());
    }

    // An editor taller than the screen scrolls; shown again (the program keeps one editor and
    // shows it for each use) it opens at its top, where its first fields are, not where the
    // user had scrolled to.
    void editorShownAgainOpensAtItsTop()
    {
        CarEditor editor(dm);
        auto *layout = new QVBoxLayout(editor.pnlClient);
        auto *tall = new QLabel(QStringLiteral("tall"), editor.pnlClient);
        // Tall enough to exceed an ordinary screen, so the scroll area gets a range to move in.
        tall->setMinimumHeight(4000);
        layout->addWidget(tall);
        auto *scroll = editor.findChild<QScrollArea *>(QStringLiteral("sbxClient"));
        QVERIFY(scroll);
        // Each round adds two values, the position on opening and the one after scrolling. Index 1
        // is thus the scrolled position of the first round and index 2 the opening position of the
        // second.
        QList<int> atOpen;
        int maximum = 0;
        for (int round = 0; round < 2; ++round) {
            // Queued before Execute() because that call blocks; the timer fires inside its modal
            // loop, when the editor is already showing.
            QTimer::singleShot(0, &editor, [&] {
                atOpen << scroll->verticalScrollBar()->value();
                maximum = scroll->verticalScrollBar()->maximum();
                // The user scrolls down to a field further down, then leaves.
                QTest::keyClick(scroll->verticalScrollBar(), Qt::Key_PageDown);
                QTest::keyClick(scroll->verticalScrollBar(), Qt::Key_PageDown);
                atOpen << scroll->verticalScrollBar()->value();
                QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
            });
            editor.Execute(1, false);
        }
        // Without a scroll range the position would be 0 in both rounds and the last check would
        // pass for no reason.
        QVERIFY2(maximum > 0, "the content does not scroll");
        QCOMPARE(atOpen.size(), 4);
        // The first round must really have left the top, otherwise a 0 at the second opening says
        // nothing.
        QVERIFY(atOpen.at(1) > 0);
        QCOMPARE(atOpen.at(2), 0);
    }

    // Every window of the program's own classes keeps its place and every date box reads typed
    // dates, whatever other objects the application already holds: each attaches as it shows.
    void everyWindowAndDateBoxIsAttached()
    {
        // Gives the application a child object before the two attaching calls are made.
        QObject held(qApp);
        TWindowPlacement::KeepEveryWindow(qApp);
        TDateEntry::AttachEveryDateEdit(qApp);
        TdlgPlain dialog;
        dialog.setObjectName(QStringLiteral("dlgPlain"));
        auto *date = new QDateEdit(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(date);
        dialog.show();
        // Looking at direct children only ties each helper to its own widget: the placement to the
        // dialog and the date entry to the date box, not to something nested deeper.
        QVERIFY(dialog.findChild<TWindowPlacement *>(QString(), Qt::FindDirectChildrenOnly));
        QVERIFY(date->findChild<TDateEntry *>(QString(), Qt::FindDirectChildrenOnly));
    }

    // The first step saves into a refusal, the second looks at what is left and saves again.
    // Values are copied out in the steps and compared after the run, because a failing QCOMPARE
    // inside a lambda leaves only that lambda, not the test.
    void postFailureKeepsEdits()
    {
        QStringList texts;
        CarEditor editor(dm);
        QString seenName;
        TDataSet::State seenState = TDataSet::dsInactive;
        const int result = runModal(editor, 1, false,
                                    {[&] {
                                         editor.setName(QStringLiteral("Bolt"));
                                         // Matched against the statement sent, so the transaction
                                         // begins normally and the refusal arrives at the update
                                         // itself.
                                         server->failOn = QStringLiteral("UPDATE cars");
                                         server->log.clear();
                                         editor.btnOk->click();
                                     },
                                     [&] {
                                         seenName = editor.name();
                                         seenState = editor.adsMaster->state();
                                         server->failOn.clear();
                                         editor.btnOk->click();
                                     }},
                                    texts);
        QCOMPARE(result, ModalResult::Ok);
        QCOMPARE(texts, QStringList{server->failMessage});
        QCOMPARE(seenName, QStringLiteral("Bolt"));
        QCOMPARE(seenState, TDataSet::dsEdit);
        // The charges were not edited, so neither try sends an update for them. The refused try
        // ends in ROLLBACK and the repeat runs in a transaction of its own.
        QCOMPARE(callVerbs(*server), (QStringList{"BEGIN", "UPDATE cars", "ROLLBACK", "BEGIN", "UPDATE cars", "COMMIT"}));
        // Two clicks on OK but one finished edit: the hook runs for the successful save alone.
        QCOMPARE(editor.afterFinishCount, 1);
    }

    // OK with a required field left empty: the database's refusal names the field by the
    // caption the form shows for it, or by the column's title where no control shows it, and
    // the editor keeps the edits.
    void emptyRequiredFieldIsNamed_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("told");
        // The name comes from the caption "Car &Name:" without its shortcut mark and colon.
        QTest::newRow("a field of the form") << "name" << "\"Car Name\" must be filled in.";
        // No control is bound to vendor_id, so the expected title corresponds to the column name:
        // vendor_id becomes "Vendor ID".
        QTest::newRow("a column no control shows") << "vendor_id" << "\"Vendor ID\" must be filled in.";
    }

    void emptyRequiredFieldIsNamed()
    {
        QFETCH(QString, column);
        QFETCH(QString, told);
        QStringList texts;
        CarEditor editor(dm);
        auto *rows = new TFormRows(editor.pnlClient);
        editor.pnlClient->setLayout(rows);
        rows->AddField<TDBEdit>(QStringLiteral("Car &Name:"), "txtName", editor.adsMaster, QStringLiteral("name"));
        MarkRequired(editor.findChild<TDBEdit *>(QStringLiteral("txtName")));
        // PostgreSQL's wording for a not-null violation, with the row's column put in. The quoted
        // column name is what lets the editor find the field.
        server->failMessage = QStringLiteral("ERROR:  null value in column \"%1\" of relation \"cars\" violates not-null constraint").arg(column);
        QString seenName;
        const int result = runModal(editor, 1, false,
                                    {[&] {
                                         editor.setName(QStringLiteral("Bolt"));
                                         server->failOn = QStringLiteral("UPDATE cars");
                                         editor.btnOk->click();
                                     },
                                     [&] {
                                         seenName = editor.name();
                                         server->failOn.clear();
                                         // The refusal stays the only text in the list, so leaving
                                         // with Cancel brings up no further box.
                                         editor.btnCancel->click();
                                     }},
                                    texts);
        QCOMPARE(result, ModalResult::Cancel);
        QCOMPARE(texts, QStringList{told});
        QCOMPARE(seenName, QStringLiteral("Bolt"));
    }

    // Esc and the title bar's close ask before they drop what the user typed, the text still in
    // the focused box (not yet left with Tab) included: No keeps the editor open with the text;
    // Yes closes it and nothing is stored. Untouched, they close at once without a question.
    void leavingAsksAboutTypedText_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Esc after typing, no Tab") << false << "Bolt";
        QTest::newRow("close box after typing, no Tab") << true << "Bolt";
        QTest::newRow("Esc, nothing typed") << false << "";
    }
    void leavingAsksAboutTypedText()
    {
        QFETCH(bool, byClose);
        QFETCH(QString, typed);
        QStringList texts;
        CarEditor editor(dm);
        auto *rows = new TFormRows(editor.pnlClient);
        editor.pnlClient->setLayout(rows);
        auto *name = rows->AddField<TDBEdit>(QStringLiteral("Car &Name:"), "txtName", editor.adsMaster, QStringLiteral("name"));
        // The scripted user recognises the question by this exact text, so both places must agree.
        editor.DiscardQuestion = QStringLiteral("Lose it?");
        bool answer = false;
        ScriptedInteraction user;
        // The answer is read when the question comes up. It is No for the first attempt and
        // becomes Yes once the step sets answer to true.
        user.answerWith(QStringLiteral("Lose it?"), [&] { return answer; });
        const auto leave = [&] {
            if (byClose)
                editor.close();
            else
                QTest::keyClick(name, Qt::Key_Escape);
        };
        bool stayed = false;
        QString kept;
        const int result = runModal(editor, 1, false,
                                    {[&] {
                                         // Typed keys and focus need an active window; without it
                                         // the text might not reach the box.
                                         editor.activateWindow();
                                         QVERIFY(QTest::qWaitForWindowActive(&editor));
                                         name->setFocus();
                                         // Selecting the old text makes the typing replace it:
                                         // "Sedan" becomes "Bolt", not "SedanBolt". No Tab
                                         // follows, so the text is still only in the box when the
                                         // user leaves.
                                         name->selectAll();
                                         QTest::keyClicks(name, typed);
                                         server->log.clear();
                                         leave();
                                         // The question is answered inside leave(), so the
                                         // editor's visibility right afterwards tells whether the
                                         // No kept it open.
                                         stayed = editor.isVisible();
                                         kept = name->text();
                                         answer = true;
                                         // In the untouched case the editor has already closed and
                                         // must not be left a second time.
                                         if (stayed)
                                             leave();
                                     }},
                                    texts);
        QCOMPARE(result, ModalResult::Cancel);
        if (typed.isEmpty()) {
            QVERIFY(user.asked.isEmpty());
            QVERIFY(!stayed);
        } else {
            // Asked twice, once for the No and once for the Yes; a third entry would mean a
            // needless question.
            QCOMPARE(user.texts, (QStringList{QStringLiteral("Lose it?"), QStringLiteral("Lose it?")}));
            QVERIFY(stayed);
            QCOMPARE(kept, typed);
        }
        QVERIFY2(!server->log.join(u'|').contains(QLatin1String("UPDATE")), qPrintable(server->log.join(u'|')));
    }

    // A box still holding text its field refused keeps OK from saving: the record would not be
    // what the user sees. The box is named in the message; once it is typed right, OK saves.
    void okDoesNotSaveOverARefusedBox()
    {
        QStringList texts;
        CarEditor editor(dm);
        auto *rows = new TFormRows(editor.pnlClient);
        editor.pnlClient->setLayout(rows);
        // The box is bound to the charges, not the master, so OK has to heed refused text in a
        // detail dataset as well.
        auto *amount = rows->AddField<TDBEdit>(QStringLiteral("Charge &Amount:"), "txtAmount", editor.adsCharges, QStringLiteral("amount"));
        bool openAfterOk = false;
        QString kept;
        const int result = runModal(editor, 1, false,
                                    {[&] {
                                         // Setting text from code does not emit editingFinished,
                                         // so the signal is sent by hand to pass "12a" on to the
                                         // field, which refuses it.
                                         amount->setText(QStringLiteral("12a"));
                                         Q_EMIT amount->editingFinished();
                                         server->log.clear();
                                         // The click returns once its message box has been
                                         // dismissed, so the checks and the correction can follow
                                         // in the same step.
                                         editor.btnOk->click();
                                         openAfterOk = editor.isVisible();
                                         kept = amount->text();
                                         amount->setText(QStringLiteral("30"));
                                         Q_EMIT amount->editingFinished();
                                         editor.btnOk->click();
                                     }},
                                    texts);
        QCOMPARE(result, ModalResult::Ok);
        QVERIFY(openAfterOk);
        QCOMPARE(kept, QStringLiteral("12a"));
        // The first box appears on leaving the field and the second on pressing OK. The second is
        // only searched for the sentence, since it may hold more text around it.
        QCOMPARE(texts.value(0), QStringLiteral("Charge Amount: \"12a\" is not a number."));
        QVERIFY2(texts.value(1).contains(QLatin1String("Charge Amount: \"12a\" is not a number.")), qPrintable(texts.join(u'|')));
        QVERIFY2(server->log.join(u'|').contains(QLatin1String("UPDATE charges")), qPrintable(server->log.join(u'|')));
    }

    void postAllOrNothing_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("failOn");
        // The calls expected for the first click on OK; parse of the second click's calls is
        // derived from this list in the test itself.
        QTest::addColumn<QStringList>("firstTry");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<TDataSet::State>("editState");
        const auto edit = TDataSet::dsEdit;
        // With nothing refused the editor closes after the first click and the second step stays
        // unused.
        QTest::newRow("both stored") << qint64(1) << QString()
                                     << QStringList{"BEGIN", "UPDATE cars", "UPDATE charges", "COMMIT"} << 0 << edit;
        // The charges fail after the cars were already accepted, so the ROLLBACK has to take back
        // a write that had succeeded.
        QTest::newRow("detail refused") << qint64(1) << QStringLiteral("UPDATE charges")
                                        << QStringList{"BEGIN", "UPDATE cars", "UPDATE charges", "ROLLBACK"} << 1 << edit;
        // A refused master stops the save at once: the charges are not even tried.
        QTest::newRow("master refused") << qint64(1) << QStringLiteral("UPDATE cars")
                                        << QStringList{"BEGIN", "UPDATE cars", "ROLLBACK"} << 1 << edit;
        // Rows typed into empty datasets are inserts; the stored-then-rolled-back one is an
        // insert again.
        QTest::newRow("new rows, detail refused")
            << qint64(5) << QStringLiteral("INTO charges")
            << QStringList{"BEGIN", "INSERT INTO", "INSERT INTO", "ROLLBACK"} << 1 << TDataSet::dsInsert;
    }

    void postAllOrNothing()
    {
        QFETCH(qint64, key);
        QFETCH(QString, failOn);
        QFETCH(QStringList, firstTry);
        QFETCH(int, boxes);
        QFETCH(TDataSet::State, editState);
        QStringList texts;
        CarEditor editor(dm);
        QStringList firstLog;
        QList<TDataSet::State> statesAfterFailure;
        QVariantList valuesAfterFailure;
        const int result = runModal(
            editor, key, false,
            {[&] {
                 editor.setName(QStringLiteral("Bolt"));
                 // Both datasets are changed, the charge from 25.0 to 40.0, so a save has two
                 // statements to send and can fail halfway.
                 editor.adsCharges->FieldByName(QStringLiteral("amount"))->SetValue(40.0);
                 server->failOn = failOn;
                 server->log.clear();
                 editor.btnOk->click();
                 // Copied here because the second step clears the log before it saves again.
                 firstLog = callVerbs(*server);
             },
             [&] {
                 // Read while the editor is still open after the refusal. A dataset that took its
                 // row as stored would have left edit or insert state, and the next OK would not
                 // send it.
                 statesAfterFailure = {editor.adsMaster->state(), editor.adsCharges->state()};
                 valuesAfterFailure = {editor.name(), editor.adsCharges->FieldByName(QStringLiteral("amount"))->AsFloat()};
                 server->failOn.clear();
                 server->log.clear();
                 editor.btnOk->click();
             }},
            texts);
        QCOMPARE(result, ModalResult::Ok);
        QCOMPARE(firstLog, firstTry);
        QCOMPARE(texts.size(), boxes);
        // No refusal means the second step did not run, so there are no states or values to
        // compare.
        if (boxes == 0)
            return;
        // Nothing was kept: both edits are still there and both go out again, together.
        QCOMPARE(statesAfterFailure, (QList<TDataSet::State>{editState, editState}));
        QCOMPARE(valuesAfterFailure, (QVariantList{QStringLiteral("Bolt"), 40.0}));
        QStringList secondTry = firstTry;
        // The second try equals the first with COMMIT at the end. A refused master gave just three
        // calls, BEGIN, UPDATE cars, ROLLBACK, so the missing UPDATE charges goes in at index 2,
        // ahead of the COMMIT.
        secondTry.last() = QStringLiteral("COMMIT");
        if (secondTry.size() == 3)
            secondTry.insert(2, QStringLiteral("UPDATE charges"));
        QCOMPARE(callVerbs(*server), secondTry);
        // In both tables the typed column is the second one, and v1 carries its value: the name
        // for the cars, the amount for the charges.
        QCOMPARE(server->execParams.first().asString("v1"), QStringLiteral("Bolt"));
        QCOMPARE(server->execParams.last().asFloat("v1"), 40.0);
    }

    void validationKeepsEditorOpen()
    {
        QStringList texts;
        CarEditor editor(dm);
        QStringList logAfterRefusal;
        const int result = runModal(editor, 1, false,
                                    {[&] {
                                         // An empty name makes CarEditor::ValidateData() return
                                         // false.
                                         editor.setName(QString());
                                         server->log.clear();
                                         editor.btnOk->click();
                                     },
                                     [&] {
                                         // Must turn out empty: validation comes before the
                                         // transaction, so a refused record does not even cause a
                                         // BEGIN.
                                         logAfterRefusal = server->log;
                                         editor.setName(QStringLiteral("Coupe"));
                                         editor.btnOk->click();
                                     }},
                                    texts);
        QCOMPARE(result, ModalResult::Ok);
        // The base puts its own heading and a line break before the message added by the editor.
        QCOMPARE(texts, QStringList{QStringLiteral("Record Not Validated Because: \nName is required")});
        QCOMPARE(logAfterRefusal, QStringList());
        QCOMPARE(callVerbs(*server), (QStringList{"BEGIN", "UPDATE cars", "COMMIT"}));
    }

    void cancelAfterInsertOrEdit_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<qint64>("newId");
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<QStringList>("verbs");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<int>("boxes");
        // The defaults are stored as soon as the insert opens, then both datasets are read again
        // under the new key 77. Cancel therefore has a real row to remove and does so in a second
        // transaction.
        QTest::newRow("insert")
            << true << qint64(77) << QString()
            << QStringList{"SELECT cars", "BEGIN", "INSERT INTO", "COMMIT", "SELECT cars", "SELECT charges", "BEGIN", "DELETE FROM", "COMMIT"}
            << QVariant(qint64(77)) << 0;
        // A refused delete shows its message and rolls back, yet the editor still closes with
        // Cancel and keeps key 77.
        QTest::newRow("insert, delete refused")
            << true << qint64(77) << QStringLiteral("DELETE")
            << QStringList{"SELECT cars", "BEGIN", "INSERT INTO", "COMMIT", "SELECT cars", "SELECT charges", "BEGIN", "DELETE FROM", "ROLLBACK"}
            << QVariant(qint64(77)) << 1;
        // With nothing filled in there is no INSERT, so the key stays null and Cancel has nothing
        // to delete.
        QTest::newRow("insert without defaults")
            << true << qint64(0) << QString() << QStringList{"SELECT cars", "SELECT cars", "SELECT charges"} << QVariant() << 0;
        // Cancelling an edit writes nothing: the row existed before and must not be deleted.
        QTest::newRow("edit") << false << qint64(0) << QString() << QStringList{"SELECT cars", "SELECT charges"}
                              << QVariant(qint64(1)) << 0;
    }

    void cancelAfterInsertOrEdit()
    {
        QFETCH(bool, insert);
        QFETCH(qint64, newId);
        QFETCH(QString, failOn);
        QFETCH(QStringList, verbs);
        QFETCH(QVariant, key);
        QFETCH(int, boxes);
        QStringList texts;
        CarEditor editor(dm);
        editor.newId = newId;
        server->failOn = failOn;
        // An insert starts from a null key, so the 77 expected later can only come from the new
        // record.
        const int result = runModal(editor, insert ? QVariant() : QVariant(qint64(1)), insert,
                                    {[&] { editor.btnCancel->click(); }}, texts);
        QCOMPARE(result, ModalResult::Cancel);
        QCOMPARE(callVerbs(*server), verbs);
        QCOMPARE(editor.Key.toLongLong(), key.toLongLong());
        // toLongLong() gives 0 for a null key too, so this line is needed to tell a missing key
        // from a key of 0.
        QCOMPARE(editor.Key.isValid() && !editor.Key.isNull(), key.isValid());
        QCOMPARE(texts.size(), boxes);
        if (boxes > 0)
            QCOMPARE(texts.first(), server->failMessage);
        // The delete must address the row just inserted; k0 carries the key value of its
        // condition.
        if (verbs.contains(QStringLiteral("DELETE FROM")))
            QCOMPARE(server->execParams.last().asInteger("k0"), 77);
    }

    void allButton()
    {
        QStringList texts;
        CarEditor editor(dm);
        // The button starts hidden, as formAndButtons() checks, so an editor that offers it has to
        // show it.
        editor.btnAnother->show();
        QCOMPARE(runModal(editor, 1, false, {[&] { editor.btnAnother->click(); }}, texts), TfrmEditBase::mrAll);
        QVERIFY(editor.AllChosen);
        QCOMPARE(runModal(editor, 1, false, {[&] { editor.btnOk->click(); }}, texts), ModalResult::Ok);
        // The same editor was closed with All one run earlier. The flag must not survive into the
        // next run, or a plain OK would be taken for All.
        QVERIFY(!editor.AllChosen);
        QCOMPARE(runModal(editor, 1, false, {[&] { editor.reject(); }}, texts), ModalResult::Cancel);
        QVERIFY(!editor.AllChosen);
    }

    void initOnFirstShowRunsOnce()
    {
        QStringList texts;
        CarEditor editor(dm);
        // Closed once with Cancel and once with OK: however the first run ends, the second must
        // not run the hook again.
        QCOMPARE(runModal(editor, 1, false, {[&] { editor.btnCancel->click(); }}, texts), ModalResult::Cancel);
        QCOMPARE(runModal(editor, 1, false, {[&] { editor.btnOk->click(); }}, texts), ModalResult::Ok);
        QCOMPARE(editor.initCount, 1);
        QVERIFY(!editor.FirstShow);
    }

    void modelessPostFailureThenRelease()
    {
        ModalWatcher watcher;
        int cleanUps = 0;
        // On the heap because a modeless editor deletes itself after closing; QPointer turns null
        // when that happens.
        QPointer<CarEditor> editor = new CarEditor(dm);
        editor->cleanUps = &cleanUps;
        editor->ExecuteModeless(1, false);
        QCOMPARE(editor->initCount, 1);
        editor->setName(QStringLiteral("Bolt"));
        server->failOn = QStringLiteral("UPDATE cars");
        // ExecuteModeless() has already returned, so no steps are needed: the watcher dismisses
        // the message box and the click returns after it.
        editor->btnOk->click();
        QCOMPARE(watcher.texts, QStringList{server->failMessage});
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->name(), QStringLiteral("Bolt"));
        server->failOn.clear();
        server->log.clear();
        editor->btnOk->click();
        QVERIFY(!editor->isVisible());
        // Closing only schedules the deletion. The test does not return to an event loop here, so
        // the pending delete is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());
        // The clean-up hook runs once, on destruction, although OK was pressed twice.
        QCOMPARE(cleanUps, 1);
        QCOMPARE(callVerbs(*server), (QStringList{"BEGIN", "UPDATE cars", "COMMIT"}));
    }

    void auditTextWhileActive()
    {
        // Stands for the text of the window that was active before the editor opened; closing has
        // to bring it back.
        dm->WhyString = QStringLiteral("Car list");
        QPointer<CarEditor> editor = new CarEditor(dm);
        editor->ExecuteModeless(1, false);
        editor->activateWindow();
        // Activation is what swaps the audit text, so the test waits for it before reading
        // WhyString.
        QVERIFY(QTest::qWaitForWindowActive(editor.data(), kHangMs));
        QCOMPARE(dm->WhyString, QStringLiteral("Edit Car"));
        QCOMPARE(editor->SavedWhyString, QStringLiteral("Car list"));
        // Activated again (after a message box, say): the text from before the edit is kept.
        editor->FormActivate();
        // A second activation must not save again: SavedWhyString would become "Edit Car" and the
        // earlier text would be lost on closing.
        QCOMPARE(dm->WhyString, QStringLiteral("Edit Car"));
        QCOMPARE(editor->SavedWhyString, QStringLiteral("Car list"));
        editor->btnCancel->click();
        // Restored by the click itself, before the editor object is deleted.
        QCOMPARE(dm->WhyString, QStringLiteral("Car list"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());
    }

    void bothButtonsShowAuditText_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("whileDown");
        // The tooltip is built from the module's WhyString, which the test sets to "Edit Car",
        // between a fixed lead-in and three dots.
        const QString audit = QStringLiteral("WhyString of Log Changes Procedure: Edit Car...");
        QTest::newRow("left and right") << int(Qt::LeftButton | Qt::RightButton) << audit;
        QTest::newRow("left only") << int(Qt::LeftButton) << QStringLiteral("Saves the car");
        QTest::newRow("right only") << int(Qt::RightButton) << QStringLiteral("Saves the car");
    }

    void bothButtonsShowAuditText()
    {
        QFETCH(int, buttons);
        QFETCH(QString, whileDown);
        dm->WhyString = QStringLiteral("Edit Car");
        CarEditor editor(dm);
        editor.pnlBottom->setToolTip(QStringLiteral("Saves the car"));
        const QPointF at(10, 10);
        // The right button triggers the event in every row; what differs is the set of buttons
        // held down, and only left and right together switch the tooltip.
        QMouseEvent press(QEvent::MouseButtonPress, at, editor.pnlBottom->mapToGlobal(at), Qt::RightButton,
                          Qt::MouseButtons(buttons), Qt::NoModifier);
        // Sent straight to the panel and handled before the call returns, so the editor need not
        // be shown.
        QCoreApplication::sendEvent(editor.pnlBottom, &press);
        QCOMPARE(editor.pnlBottom->toolTip(), whileDown);
        QMouseEvent release(QEvent::MouseButtonRelease, at, editor.pnlBottom->mapToGlobal(at), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.pnlBottom, &release);
        // Letting go brings the original tooltip back, and the emptied SavedHint shows that no old
        // text is left over for a later press. In the single-button rows the tooltip did not
        // change at all.
        QCOMPARE(editor.pnlBottom->toolTip(), QStringLiteral("Saves the car"));
        QCOMPARE(editor.SavedHint, QString());
    }
};

} // namespace tst_editbase

QTEST_MAIN(tst_editbase::TestEditBase)
#include "tst_editbase.moc"
