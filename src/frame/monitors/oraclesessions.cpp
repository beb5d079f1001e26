/*
 * Shows the database sessions by program and by computer, with the servers, jobs and auctions of
 * the day, and charts the session total over time. Showing the window runs FormShow, which opens
 * the data sets, empties the chart and starts the refresh timer; a tick reopens all sets but the
 * jobs and adds one point. The jobs have their own timer, started from the grid's popup menu. A
 * tick stops its timer and restarts it only when its queries succeeded, so a failing database is
 * not reported again at every interval. Closing stops both timers.
 */
#include "frame/monitors/oraclesessions.h"

#include "frame/connection/qxapplication.h"
#include "frame/controls/controlsaccessible.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/monitors/monitorsupport.h"
#include "frame/monitors/monitorsql.h"
#include "common/zexception.h"
#include "frame/bases/gridpopup.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

TSessionChart::TSessionChart(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(120);
    SetAccessibleRole(this, QAccessible::Chart, QStringLiteral("Sessions"));
    setAccessibleDescription(QStringLiteral("Database sessions over time"));
}

// Drops the points and sets the first shown point to -1, which means that the view follows the
// newest page.
void TSessionChart::Clear()
{
    m_points.clear();
    m_first = -1;
    update();
}

// The index at which the newest full page begins: 250 points at 100 per page give 150, while 40
// points give 0.
int TSessionChart::lastFirst() const
{
    return qMax(0, int(m_points.size()) - PointsPerPage);
}

// A pinned position is bounded again at each call, because the page size can change after the user
// panned: 150 pinned with 250 points falls back to 50 when a page grows to 200.
int TSessionChart::FirstShown() const
{
    return m_first < 0 ? lastFirst() : qBound(0, m_first, lastFirst());
}

bool TSessionChart::IsLastPage() const
{
    return FirstShown() == lastFirst();
}

void TSessionChart::ShowLastPage()
{
    m_first = -1;
    update();
}

// Moves the view by a number of points, negative towards older ones, and pins it there. Even a pan
// that ends on the last page pins it, so a later point can push the last page past the view; the
// refresh tick then calls ShowLastPage to follow again.
void TSessionChart::PanBy(int points)
{
    m_first = qBound(0, FirstShown() + points, lastFirst());
    update();
}

// The pixels between two neighbouring points. A page of 100 points has 99 gaps, so a width of 990
// gives 10; a page of one point has no gap and takes the full width instead of dividing by zero.
double TSessionChart::step() const
{
    return PointsPerPage > 1 ? double(width()) / double(PointsPerPage - 1) : double(width());
}

void TSessionChart::mousePressEvent(QMouseEvent *event)
{
    m_dragX = event->position().x();
}

// Dragging to the right brings older points into view.
void TSessionChart::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || step() <= 0)
        return;
    // Only whole points are panned. With a step of 10, a drag from 200 to 225 gives -2.5, cut to
    // -2.
    const int points = int((m_dragX - event->position().x()) / step());
    if (points != 0) {
        PanBy(points);
        // The start moves by the distance used up, here from 200 to 220, so the remaining 5 pixels
        // count towards the next move and slow drags are not lost.
        m_dragX -= points * step();
    }
}

void TSessionChart::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A horizontal turn goes first; the vertical one counts only when there is none. A positive
    // turn goes back to older points, by a tenth of a page but at least one point.
    const int turn = delta.x() != 0 ? delta.x() : delta.y();
    PanBy(turn > 0 ? -qMax(1, PointsPerPage / 10) : qMax(1, PointsPerPage / 10));
    event->accept();
}

void TSessionChart::Add(double value)
{
    m_points.append(value);
    update();
}

// Draws the shown page as one filled area, scaled to the highest value on that page, so the scale
// can change while panning. The label gives the last value of the page, which is the newest of all
// only on the last page.
void TSessionChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QList<double> shown = m_points.mid(FirstShown(), PointsPerPage);
    if (shown.isEmpty())
        return;
    // Starting at 1 keeps the division below valid when all the values are 0.
    double top = 1;
    for (double v : shown)
        top = qMax(top, v);
    const double step = shown.size() > 1 ? this->step() : 0;
    // The outline starts and ends on the bottom edge, so that closing it fills the area under the
    // curve. The highest value stays 4 pixels below the top: at a height of 120 it is drawn at y =
    // 4.
    QPainterPath area(QPointF(0, height()));
    for (int i = 0; i < shown.size(); ++i)
        area.lineTo(i * step, height() - shown.at(i) / top * (height() - 4));
    area.lineTo((shown.size() - 1) * step, height());
    area.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(area, palette().highlight());
    painter.setPen(palette().text().color());
    painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignLeft,
                     QStringLiteral("Sessions: %1").arg(shown.constLast()));
}

TfrmOracleSessions::TfrmOracleSessions(QWidget *parent, TdmMain *dataModule)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmOracleSessions"));
    setWindowTitle(QStringLiteral("Oracle Sessions"));
    // The data sets get their SQL here but their connection only in SetDataModule.
    const auto dataSet = [this](const char *name, const QString &sql) {
        auto *ads = new TAstaClientDataSet(this);
        ads->setObjectName(QLatin1String(name));
        ads->SetSQL(sql);
        return ads;
    };
    adsPrograms = dataSet("adsPrograms", MonitorSql::Programs);
    adsComputers = dataSet("adsComputers", MonitorSql::Computers);
    adsServers = dataSet("adsServers", MonitorSql::Servers);
    adsJobs = dataSet("adsJobs", MonitorSql::Jobs);
    adsAuctions = dataSet("adsAuctions", MonitorSql::TodaysAuctions);
    const auto grid = [this](const char *name, TAstaClientDataSet *ads) {
        auto *g = new TDBGrid(this);
        g->setObjectName(QLatin1String(name));
        g->SetDataSet(ads);
        return g;
    };
    gridPrograms = grid("gridPrograms", adsPrograms);
    gridServers = grid("gridServers", adsServers);
    gridComputers = grid("gridComputers", adsComputers);
    gridJobs = grid("gridJobs", adsJobs);
    gridAuctions = grid("gridAuctions", adsAuctions);
    gridPrograms->ShowColumns({{"program", "Program Name"}, {"sessions", "# of sessions"}, {"total", "Total # of sessions"}});
    gridComputers->ShowColumns({{"computer", "Computer Name"}, {"sessions", "# of sessions"}, {"total", "Total # of sessions"}});
    // Program and computer names come without a declared length: their columns follow the
    // longest name read.
    connect(adsPrograms, &TAstaClientDataSet::afterOpen, gridPrograms, [this] { gridPrograms->WidenToContent(QStringLiteral("program")); });
    connect(adsComputers, &TAstaClientDataSet::afterOpen, gridComputers,
            [this] { gridComputers->WidenToContent(QStringLiteral("computer")); });
    gridServers->ShowColumns({{"address", "Orvik"}, {"port", "Port"}, {"status", "Status"}, {"max_users", "Max"},
                              {"status_time", "Time"}, {"users", "Users"}, {"total", "Total"}});
    gridJobs->ShowColumns({{"job", "Job ID"}, {"next_date", "Run DateTime"}, {"what", "Description"}});
    gridAuctions->ShowColumns({{"id", "Id"}, {"pool_id", "Pool Id"}, {"pool_code", "Code"}, {"the_date", "Auction Date"},
                               {"auction_code", "Auction Code"}, {"type", "Auction Type"}, {"cars_total", "# Cars"},
                               {"cars_sold", "# Sold"}, {"cars_willcall", "# WillCall"}});
    memStartLog = new QPlainTextEdit(this);
    memStartLog->setObjectName(QStringLiteral("memStartLog"));
    memStartLog->setReadOnly(true);
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    pgcMain->addTab(gridServers, QStringLiteral("Orvik"));
    pgcMain->addTab(gridComputers, QStringLiteral("Computers"));
    pgcMain->addTab(gridJobs, QStringLiteral("Jobs"));
    pgcMain->addTab(gridAuctions, QStringLiteral("Today's Auctions"));
    pgcMain->addTab(memStartLog, QStringLiteral("Zelto Start Log"));
    chtSessions = new TSessionChart(this);
    chtSessions->setObjectName(QStringLiteral("chtSessions"));

    speRefresh = new QSpinBox(this);
    speRefresh->setObjectName(QStringLiteral("speRefresh"));
    speRefresh->setRange(1, 60);
    speRefresh->setValue(30);
    speMaxPoints = new QSpinBox(this);
    speMaxPoints->setObjectName(QStringLiteral("speMaxPoints"));
    speMaxPoints->setRange(10, 1000);
    speMaxPoints->setSingleStep(10);
    speMaxPoints->setValue(100);
    // A typed value below the range, such as 5, becomes 10 when editing ends, instead of going
    // back to the previous value.
    speMaxPoints->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Refresh (sec.)"), this));
    bottom->addWidget(speRefresh);
    bottom->addWidget(new QLabel(QStringLiteral("Max.Points Count"), this));
    bottom->addWidget(speMaxPoints);
    bottom->addStretch();
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(gridPrograms);
    splitter->addWidget(pgcMain);
    splitter->addWidget(chtSessions);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(bottom);

    // Neither timer starts here: FormShow starts the refresh, and a choice in the popup menu
    // starts the jobs timer. The 30000 ms agree with the 30 seconds set in the spin box above.
    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    tmrRefresh->setInterval(30000);
    tmrJobs = new QTimer(this);
    tmrJobs->setObjectName(QStringLiteral("tmrJobs"));
    tmrJobs->setInterval(10000);
    connect(tmrRefresh, &QTimer::timeout, this, &TfrmOracleSessions::tmrRefreshTimer);
    connect(tmrJobs, &QTimer::timeout, this, &TfrmOracleSessions::tmrJobsTimer);
    // A new interval counts from the moment of the change. It also starts the timer again when a
    // failed refresh had left it stopped.
    connect(speRefresh, &QSpinBox::valueChanged, this, [this](int seconds) {
        tmrRefresh->stop();
        tmrRefresh->setInterval(seconds * 1000);
        tmrRefresh->start();
    });
    connect(speMaxPoints, &QSpinBox::valueChanged, this, [this](int points) {
        chtSessions->PointsPerPage = points;
        chtSessions->update();
    });

    popJobs = new QMenu(this);
    popJobs->setObjectName(QStringLiteral("popJobs"));
    mniRefreshJobs = popJobs->addAction(QStringLiteral("Refresh Jobs"), this, &TfrmOracleSessions::RefreshJobs);
    mniRefreshJobs->setObjectName(QStringLiteral("mniRefreshJobs"));
    // The caption pads the seconds to two digits ("Start 05 sec Timer"), the object name does not
    // (mniStart5). StartJobTimer reads the seconds from the item's data, not from its caption.
    for (int seconds : {5, 10, 20, 30}) {
        QAction *item = popJobs->addAction(QStringLiteral("Start %1 sec Timer").arg(seconds, 2, 10, QLatin1Char('0')));
        item->setObjectName(QStringLiteral("mniStart%1").arg(seconds));
        item->setCheckable(true);
        item->setData(seconds);
        connect(item, &QAction::triggered, this, [this, item] { StartJobTimer(item); });
        JobTimerItems.append(item);
    }
    mniStopTimer = popJobs->addAction(QStringLiteral("Stop Timer"), this, &TfrmOracleSessions::StopJobTimer);
    mniStopTimer->setObjectName(QStringLiteral("mniStopTimer"));
    AttachGridPopup(gridJobs, popJobs);
    connect(gridJobs, &QAbstractItemView::doubleClicked, this, &TfrmOracleSessions::RefreshJobs);

    if (dataModule)
        SetDataModule(dataModule);
    // Room for the grids' columns and the pages' tabs the first time it opens.
    resize(980, 620);
    TWindowPlacement::Keep(this);
}

TfrmOracleSessions::~TfrmOracleSessions() = default;

// Gives all five data sets the module's connection. The module must not be null here, which is why
// the constructor tests it before the call.
void TfrmOracleSessions::SetDataModule(TdmMain *dataModule)
{
    m_dataModule = dataModule;
    for (TAstaClientDataSet *ads : {adsPrograms, adsComputers, adsServers, adsJobs, adsAuctions})
        ads->SetConnection(dataModule->DataConnection());
}

void TfrmOracleSessions::ExecuteDefault()
{
    show();
    raise();
    activateWindow();
}

// Adds the session total as one point. Any row of the programs set will do, as each carries the
// same total; an empty set counts as 0.
void TfrmOracleSessions::AddChartPoint()
{
    chtSessions->Add(adsPrograms->IsEmpty() ? 0.0 : adsPrograms->FieldByName(QStringLiteral("total"))->AsFloat());
}

// A window that was closed and is shown again passes through FormShow, so it starts with fresh
// data and a new chart.
void TfrmOracleSessions::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Opens all the data sets, the jobs included, and starts the chart over. If a query fails,
// RunReported passes the error on, the chart stays empty and the refresh timer stays stopped.
void TfrmOracleSessions::FormShow()
{
    tmrRefresh->stop();
    const bool opened = RunReported(m_dataModule, this, [this] {
        // The programs query names this parameter, so it needs a value before the set opens; a
        // null would leave the grid without rows.
        adsPrograms->ParamByName(QStringLiteral("id"))->SetValue(0);
        for (TAstaClientDataSet *ads : {adsPrograms, adsServers, adsComputers, adsJobs, adsAuctions}) {
            ads->Close();
            ads->Open();
        }
    });
    chtSessions->Clear();
    if (opened)
        AddChartPoint();
    chtSessions->PointsPerPage = speMaxPoints->value();
    {
        // Without the blocker a changed value would run the spin box's handler, which starts the
        // timer even after a failed opening.
        const QSignalBlocker block(speRefresh);
        speRefresh->setValue(tmrRefresh->interval() / 1000);
    }
    memStartLog->setPlainText(qxApplication().StartLog.join(QLatin1Char('\n')));
    if (opened)
        tmrRefresh->start();
}

// One refresh of everything but the jobs, which keep the rows of their own timer or of a manual
// refresh. The timer is stopped first, so the next interval counts from the end of the queries.
void TfrmOracleSessions::tmrRefreshTimer()
{
    tmrRefresh->stop();
    const bool refreshed = RunReported(m_dataModule, this, [this] {
        for (TAstaClientDataSet *ads : {adsPrograms, adsComputers, adsServers, adsAuctions}) {
            ads->Close();
            ads->Open();
        }
    });
    // The timer stays stopped after an error, and no point is added for data that was not read. A
    // new interval or showing the window again resumes the refresh.
    if (!refreshed)
        return;
    AddChartPoint();
    // A user who panned back comes to the newest points again.
    if (!chtSessions->IsLastPage())
        chtSessions->ShowLastPage();
    tmrRefresh->start();
}

// Reads the jobs once, for the menu item and for a double click in the grid, and leaves the jobs
// timer as it is.
void TfrmOracleSessions::RefreshJobs()
{
    RunReported(m_dataModule, this, [this] {
        adsJobs->Close();
        adsJobs->Open();
    });
}

// Works like the refresh tick, for the jobs alone: after an error the timer stays stopped until an
// interval is chosen in the menu again.
void TfrmOracleSessions::tmrJobsTimer()
{
    tmrJobs->stop();
    if (RunReported(m_dataModule, this, [this] {
            adsJobs->Close();
            adsJobs->Open();
        }))
        tmrJobs->start();
}

// Makes the chosen item the only checked one. A click on an item already checked has just
// unchecked it, and the loop checks it again. setChecked does not emit triggered, so the loop does
// not call this slot again.
void TfrmOracleSessions::StartJobTimer(QAction *item)
{
    for (QAction *other : std::as_const(JobTimerItems))
        other->setChecked(other == item);
    // The item holds seconds and the timer takes milliseconds: 5 becomes 5000. Starting a running
    // timer begins its interval anew.
    tmrJobs->setInterval(item->data().toInt() * 1000);
    tmrJobs->start();
}

void TfrmOracleSessions::StopJobTimer()
{
    for (QAction *item : std::as_const(JobTimerItems))
        item->setChecked(false);
    tmrJobs->stop();
}

// A closed window may live on hidden, so both timers are stopped to keep it from querying the
// database unseen. The next showing starts the refresh timer again through FormShow.
void TfrmOracleSessions::closeEvent(QCloseEvent *event)
{
    tmrRefresh->stop();
    tmrJobs->stop();
    QWidget::closeEvent(event);
}
