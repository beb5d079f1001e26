/*
 * Runs a chosen set of server checks over and over and keeps timing and error counts for each in a
 * grid. The constructor pairs each check box with a function in m_tests; btnRunClick repeats
 * RunOnePass until m_running drops, and RunOnePass times each ticked test and hands the outcome to
 * RecordResult. A test fails by returning false or by throwing a ZException. Everything runs in
 * the window's own thread, so button clicks are handled only where events are processed, chiefly
 * in Pause. The statistics live in the grid's cell texts alone, with no copy elsewhere.
 */
#include "frame/monitors/servertest.h"

#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/filestore.h"
#include "common/messages.h"
#include "frame/monitors/smartlog.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

const QString kScratchObjectType = QStringLiteral("Zelto.Pools");
// The server test's file name prefix, so it never replaces a real file.
const QString kScratchPrefix = QStringLiteral("ServerTest_");

// Three decimals keep each millisecond, so 1234 becomes "1.234". RecordResult parses this text
// back, so fewer decimals would blur its minimum and maximum.
QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

} // namespace

TfrmServerTest::TfrmServerTest(QWidget *parent, TdmMain *dataModule)
    : TfrmEditData(parent, dataModule)
{
    setObjectName(QStringLiteral("frmServerTest"));
    setWindowTitle(QStringLiteral("Test OrvikServer"));
    btnOk->hide();
    auto *grid = new QGridLayout;
    int row = 0;
    const auto spin = [this](const char *name, int value, int maximum, int step) {
        auto *s = new QSpinBox(pnlClient);
        s->setObjectName(QLatin1String(name));
        // The range must come before the value: a new spin box stops at 99 and would cut a start
        // value such as 1000 down to that.
        s->setRange(0, maximum);
        s->setSingleStep(step);
        s->setValue(value);
        return s;
    };
    const auto edit = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, pnlClient);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // Lays out one test as a grid row: the check box in column 0, then a label and a field for
    // each pair. It moves row on by itself, so code that adds to the same line afterwards has to
    // use row - 1.
    const auto check = [&](const char *name, const QString &caption, bool on, QList<std::pair<QString, QWidget *>> fields) {
        auto *c = new QCheckBox(caption, pnlClient);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        grid->addWidget(c, row, 0);
        int column = 1;
        for (const auto &[label, field] : fields) {
            grid->addWidget(new QLabel(label, pnlClient), row, column++);
            grid->addWidget(field, row, column++);
        }
        ++row;
        return c;
    };
    speLoopPause = spin("speLoopPause", 1000, 3600000, 100);
    speTestPause = spin("speTestPause", 0, 3600000, 100);
    edtLogDir = edit("edtLogDir", QDir::tempPath());
    grid->addWidget(new QLabel(QStringLiteral("Pause between loops (msec)"), pnlClient), row, 0);
    grid->addWidget(speLoopPause, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pause between tests (msec)"), pnlClient), row, 0);
    grid->addWidget(speTestPause, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Log file Dir:"), pnlClient), row, 0);
    grid->addWidget(edtLogDir, row++, 1, 1, 3);

    edtSelectSQL = edit("edtSelectSQL", QStringLiteral("select * from apps"));
    chkSelect = check("chkSelect", QStringLiteral("Select Statements"), true, {{QStringLiteral("SQL statement"), edtSelectSQL}});
    edtCarId = edit("edtCarId", QStringLiteral("0"));
    edtFileName = edit("edtFileName", QDir::temp().filePath(QStringLiteral("car.jpg")));
    chkFile = check("chkFile", QStringLiteral("Upload/Download File"), true,
                    {{QStringLiteral("Car ID"), edtCarId}, {QStringLiteral("FileName"), edtFileName}});
    edtZip = edit("edtZip", QStringLiteral("33445"));
    chkZip = check("chkZip", QStringLiteral("Decode ZIP"), true, {{QStringLiteral("ZIP"), edtZip}});
    edtVin = edit("edtVin", QStringLiteral("JT4RN63R9G0082844"));
    chkVin = check("chkVin", QStringLiteral("Decode VIN"), true, {{QStringLiteral("VIN"), edtVin}});
    edtAnonymousSQL = edit("edtAnonymousSQL", QStringLiteral("select big_hash('Some Big Test') as RetVal"));
    edtRetVal = edit("edtRetVal", QStringLiteral("54527"));
    chkAnonymous = check("chkAnonymous", QStringLiteral("Anonymous PL/SQL"), true,
                         {{QStringLiteral("SQL"), edtAnonymousSQL}, {QStringLiteral("RetVal value"), edtRetVal}});
    chkProcedure = check("chkProcedure", QStringLiteral("Package/Procedure Call"), true, {});
    // check() has already moved to the next row, so row - 1 puts this caption beside the
    // procedure's check box.
    grid->addWidget(new QLabel(QStringLiteral("(QUENDRIX.USP_PL_CALCULATE_BUYER_STATS)"), pnlClient), row - 1, 1, 1, 3);
    edtUpdateSQL = edit("edtUpdateSQL", QStringLiteral("update app_server_test set touched = sysdate() where id = 1"));
    chkUpdate = check("chkUpdate", QStringLiteral("Update Statements"), true, {{QStringLiteral("SQL statement"), edtUpdateSQL}});
    speBurnerSessions = spin("speBurnerSessions", 3, 1000, 1);
    speBurnerDelay = spin("speBurnerDelay", 5, 3600, 1);
    chkBurner = check("chkBurner", QStringLiteral("Session burner"), true,
                      {{QStringLiteral("# of sessions"), speBurnerSessions}, {QStringLiteral("Delay (sec)"), speBurnerDelay}});
    speBurner2Sessions = spin("speBurner2Sessions", 10, 1000, 1);
    speBurner2Delay = spin("speBurner2Delay", 3, 3600, 1);
    chkBurner2 = check("chkBurner2", QStringLiteral("Session burner 2"), true,
                       {{QStringLiteral("# of sessions"), speBurner2Sessions}, {QStringLiteral("Delay (sec)"), speBurner2Delay}});

    lblStatus = new QLabel(QStringLiteral("Idle"), pnlClient);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnRun = new QPushButton(QStringLiteral("Run tests..."), pnlClient);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    grid->addWidget(new QLabel(QStringLiteral("Status:"), pnlClient), row, 0);
    grid->addWidget(lblStatus, row, 1, 1, 3);
    grid->addWidget(btnRun, row++, 4);

    grdStats = new QTableWidget(0, 7, pnlClient);
    grdStats->setObjectName(QStringLiteral("grdStats"));
    grdStats->setHorizontalHeaderLabels({QStringLiteral("Test"), QStringLiteral("Runs"), QStringLiteral("Errors"),
                                         QStringLiteral("Last (sec)"), QStringLiteral("Min (sec)"), QStringLiteral("Max (sec)"),
                                         QStringLiteral("Max at")});
    grdStats->setColumnWidth(0, 180);
    grdStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(pnlClient);
    layout->addLayout(grid);
    layout->addWidget(grdStats);

    connect(btnRun, &QPushButton::clicked, this, &TfrmServerTest::btnRunClick);
    // Drops the connections from the button to this form first, so a click runs only the handler
    // connected next, which calls the base handler itself.
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmServerTest::btnCancelClick);

    // The order here is the order in which a pass runs the tests. The functions read the input
    // fields when they run, so edits made between tests take effect at once.
    m_tests = {
        {chkSelect, [this] { return TestSelect(); }},
        {chkFile, [this] { return TestFile(); }},
        {chkZip, [this] { return DataModule()->RequestZipDecode(edtZip->text()).value_or(ParamList()).contains("city"); }},
        {chkVin, [this] {
             const ParamList vin = DataModule()->DecodeVin(edtVin->text());
             // The result may carry its code under either spelling. The values -1 and -2 count as
             // a failed decode, and other codes pass.
             const qint64 code = vin.contains("code") ? vin.asInteger("code") : vin.asInteger("Code");
             return code != -1 && code != -2;
         }},
        {chkAnonymous, [this] { return TestAnonymous(); }},
        {chkProcedure, [this] { return TestProcedure(); }},
        {chkUpdate, [this] { return TestUpdate(); }},
        {chkBurner, [this] { return TestBurner(Msg::SessionBurner, speBurnerSessions, speBurnerDelay); }},
        {chkBurner2, [this] { return TestBurner(Msg::SessionBurner2, speBurner2Sessions, speBurner2Delay); }},
    };
}

// Finds the row by the test's name and appends one the first time the name is seen, so names must
// be unique: two tests with the same caption would share their figures. The error cell stays empty
// until the first error.
void TfrmServerTest::RecordResult(const QString &name, qint64 elapsedMs, bool error)
{
    int row = 0;
    while (row < grdStats->rowCount() && grdStats->item(row, 0)->text() != name)
        ++row;
    if (row == grdStats->rowCount()) {
        grdStats->insertRow(row);
        for (int c = 0; c < grdStats->columnCount(); ++c)
            grdStats->setItem(row, c, new QTableWidgetItem(c == 0 ? name : QString()));
    }
    // Reads a figure back from its cell. An empty cell gives the caller's fallback, which is how a
    // first run gets its starting values; other text that is not a number is logged and treated
    // likewise.
    const auto number = [this, row](int column, double unreadable) {
        bool ok = false;
        const double value = grdStats->item(row, column)->text().toDouble(&ok);
        if (!ok && !grdStats->item(row, column)->text().isEmpty())
            DebugLog(QStringLiteral("DEF ") + grdStats->item(row, column)->text());
        return ok ? value : unreadable;
    };
    grdStats->item(row, 1)->setText(QString::number(qint64(number(1, 0)) + 1));
    if (error)
        grdStats->item(row, 2)->setText(QString::number(qint64(number(2, 0)) + 1));
    const QString last = seconds(elapsedMs);
    const double value = last.toDouble();
    grdStats->item(row, 3)->setText(last);
    // The fallbacks INT_MAX and -1 let the first result fill both the minimum and the maximum,
    // even at 0.000. With runs of 1.234, 0.987 and 1.500 seconds the minimum ends at 0.987 and the
    // maximum at 1.500.
    if (value < number(4, double(INT_MAX)))
        grdStats->item(row, 4)->setText(last);
    // Strictly greater, so an equal time later on leaves the earlier "Max at" standing.
    if (value > number(5, -1)) {
        grdStats->item(row, 5)->setText(last);
        grdStats->item(row, 6)->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    }
    repaint();
}

// Passes whenever the calls return, even with no rows; a failure shows only as an exception, which
// RunOnePass counts.
bool TfrmServerTest::TestSelect()
{
    TAstaClientDataSet scratch(nullptr, DataModule()->DataConnection());
    scratch.SetSQL(edtSelectSQL->text());
    scratch.Open();
    scratch.Close();
    return true;
}

// Stores a copy of the file among the vehicle's files (car id 0: the pool's own) under a name
// of the test's, fetches it back and deletes it again, so no real file is ever replaced.
bool TfrmServerTest::TestFile()
{
    bool isNumber = false;
    const qint64 carId = edtCarId->text().toLongLong(&isNumber);
    QFile file(edtFileName->text());
    // Zero is a valid car id, but text that is not a number and negative ids fail here. The file
    // is opened last, once the other conditions hold.
    if (!DataModule() || !isNumber || carId < 0 || !file.open(QIODevice::ReadOnly))
        return false;
    // For car id 0 the pool's id and the scratch object type replace the car's. Both must be the
    // same in the add, get and delete calls below for them to address the same stored file.
    const qint64 ownerId = carId > 0 ? carId : qint64(DataModule()->Session.PoolId);
    const QString objectType = carId > 0 ? QStringLiteral("Zelto.CarPhotos") : kScratchObjectType;
    const QString name = kScratchPrefix + QFileInfo(file).fileName();
    const QDir run(RunTempFolder());
    const QString sent = run.filePath(name);
    // QFile::copy does not overwrite, so a copy left by an earlier run would make the next one
    // fail. For car.jpg the copy is ServerTest_car.jpg and the fetched file
    // back_ServerTest_car.jpg.
    QFile::remove(sent);
    if (!file.copy(sent))
        return false;
    TFileStore &store = DataModule()->FileStore();
    const QString back = run.filePath(QStringLiteral("back_") + name);
    const bool ok = store.AddStoredFile(ownerId, sent, objectType)
                    && store.GetStoredFile(ownerId, name, back, objectType) && QFileInfo::exists(back);
    // Runs whether or not the round trip worked, so a file that was stored but could not be
    // fetched is removed too. Its outcome does not change the test's result.
    store.DeleteStoredFile(ownerId, name, objectType);
    QFile::remove(sent);
    QFile::remove(back);
    return ok;
}

bool TfrmServerTest::TestAnonymous()
{
    TAstaClientDataSet block(nullptr, DataModule()->DataConnection());
    block.SetSQL(edtAnonymousSQL->text());
    try {
        block.Open();
    } catch (const ZException &e) {
        DebugLog(e.message());
        // Rethrown after logging so that RunOnePass counts the run as an error.
        throw;
    }
    // Only the first field is compared, as text: with 54527 expected, a value that reads 54527.0
    // would fail.
    return !block.IsEmpty() && block.Field(0)->AsString() == edtRetVal->text();
}

bool TfrmServerTest::TestProcedure()
{
    TAstaClientDataSet proc(nullptr, DataModule()->DataConnection());
    proc.SetStoredProcName(QStringLiteral("QUENDRIX.USP_PL_CALCULATE_BUYER_STATS"));
    proc.AddParam(QStringLiteral("P_ID"))->SetValue(DataModule()->Session.PoolId);
    // The period runs from midnight 30 days ago to midnight at the start of today: on 31 March,
    // from 1 March 00:00 to 31 March 00:00.
    proc.AddParam(QStringLiteral("BEGIN_DATE"))->SetValue(QDate::currentDate().addDays(-30).startOfDay());
    proc.AddParam(QStringLiteral("END_DATE"))->SetValue(QDate::currentDate().startOfDay());
    proc.ExecProc();
    return true;
}

bool TfrmServerTest::TestUpdate()
{
    // ExecSQL reports failure through its return value, so the reason has to be fetched and logged
    // here; RunOnePass logs only exceptions.
    if (!DataModule()->ExecSQL(edtUpdateSQL->text())) {
        DebugLog(DataModule()->LastSQLError());
        return false;
    }
    return true;
}

bool TfrmServerTest::TestBurner(int number, QSpinBox *sessions, QSpinBox *delay)
{
    ParamList params;
    // The values are added without names, so their order matters: sessions first, then the delay.
    params.fastAdd(sessions->value());
    params.fastAdd(delay->value());
    DataModule()->GetClientSocket()->SendGetCodedParamList(number, params);
    // Nothing that comes back is examined; the test passes once the call returns.
    return true;
}

// Waits in a local event loop rather than sleeping, so the window stays alive and clicks on Stop
// or Cancel get through. With 0 ms the loop is skipped, but pending events are still handled, so a
// run without pauses can be stopped too.
void TfrmServerTest::Pause(int ms, const QString &status)
{
    QApplication::processEvents();
    lblStatus->setText(status);
    if (ms > 0) {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    }
    QApplication::processEvents();
    repaint();
}

// Runs the ticked tests once, in order. Clearing m_running does not cut a pass short, since only
// the loop in btnRunClick looks at it; a test unticked before its turn is skipped.
void TfrmServerTest::RunOnePass()
{
    QApplication::processEvents();
    QElapsedTimer loop;
    loop.start();
    for (const TTest &test : std::as_const(m_tests)) {
        if (!test.check->isChecked())
            continue;
        const QString caption = test.check->text();
        lblStatus->setText(QStringLiteral("Running %1. Started at %2").arg(caption, QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
        lblStatus->repaint();
        QElapsedTimer timer;
        timer.start();
        SmartLog().Write(QStringLiteral("Running ") + caption, TSmartLog::Debug);
        // Stays false when the test throws, so the exception is counted as an error below.
        // Exceptions other than ZException are not caught here and leave the pass.
        bool ok = false;
        try {
            ok = test.run();
        } catch (const ZException &e) {
            DebugLog(caption, e.message());
        }
        // Recorded before the pause, so a test's time holds only its own work.
        RecordResult(caption, timer.elapsed(), !ok);
        Pause(speTestPause->value(), QStringLiteral("Pause between tests..."));
    }
    // The "Loops" row counts finished passes, and its time includes the pauses: three tests of 200
    // ms with pauses of 500 ms give about 2.1 seconds.
    RecordResult(QStringLiteral("Loops"), loop.elapsed(), false);
}

// Starts or stops the run. The starting call stays inside its loop for the whole run, so the click
// that stops it arrives as a nested call during event processing. That call clears the flag,
// closes the log and returns; the outer call then finishes its pass, leaves the loop and shows
// "Idle".
void TfrmServerTest::btnRunClick()
{
    m_running = !m_running;
    if (!m_running) {
        SmartLog().Write(QStringLiteral("Finished"), TSmartLog::Debug);
        SmartLog().SetActive(false);
        btnRun->setText(QStringLiteral("Run tests..."));
        return;
    }
    btnRun->setText(QStringLiteral("Stop..."));
    SmartLog().SetActive(true);
    SmartLog().SetFileName(QDir(edtLogDir->text()).filePath(QStringLiteral("OrvikTest.log")));
    try {
        SmartLog().Write(QStringLiteral("Started..."), TSmartLog::Debug);
        while (m_running) {
            RunOnePass();
            Pause(speLoopPause->value(), QStringLiteral("Pause between loops..."));
        }
    } catch (const std::exception &e) {
        // The flag must be cleared here as well, or the next click would count as a stop instead
        // of a new start.
        m_running = false;
        btnRun->setText(QStringLiteral("Run tests..."));
        SmartLog().SetActive(false);
        Interaction().Warn(this, windowTitle(), QString::fromLocal8Bit(e.what()));
    }
    lblStatus->setText(QStringLiteral("Idle"));
}

void TfrmServerTest::btnCancelClick()
{
    // Cleared before the base handler runs, so a loop still active in btnRunClick ends after its
    // current pass and pause.
    m_running = false;
    TfrmEditBase::btnCancelClick();
}
