#pragma once

#include <QList>

#include <functional>
#include <QWidget>

class QAction;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTimer;
class TAstaClientDataSet;
class TDBGrid;
class TdmMain;

// The session count over time: one area series, the newest PointsPerPage points in view.
class TSessionChart : public QWidget
{
public:
    explicit TSessionChart(QWidget *parent = nullptr);

    int PointsPerPage = 100;
    const QList<double> &Points() const { return m_points; }
    void Clear();
    void Add(double value);

    // The chart pans sideways (dragging it, or the wheel) over older points; the last page
    // shows the newest ones.
    int FirstShown() const;
    bool IsLastPage() const;
    void ShowLastPage();
    void PanBy(int points);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int lastFirst() const;
    double step() const;

    QList<double> m_points;
    // The first point shown once the user panned; -1 while the view stays on the last page.
    int m_first = -1;
    double m_dragX = 0;
};

// An administrator's live view of the load: database sessions per program and per computer,
// the application servers with their users, the scheduled jobs, today's auctions and this
// client's start-up log. It reads only, and refreshes itself on a timer while it is shown.
class TfrmOracleSessions : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmOracleSessions(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    ~TfrmOracleSessions() override;

    void SetDataModule(TdmMain *dataModule);

    TAstaClientDataSet *adsPrograms;
    TAstaClientDataSet *adsComputers;
    TAstaClientDataSet *adsServers;
    TAstaClientDataSet *adsJobs;
    TAstaClientDataSet *adsAuctions;
    TDBGrid *gridPrograms;
    TDBGrid *gridServers;
    TDBGrid *gridComputers;
    TDBGrid *gridJobs;
    TDBGrid *gridAuctions;
    QTabWidget *pgcMain;
    QPlainTextEdit *memStartLog;
    TSessionChart *chtSessions;
    QSpinBox *speRefresh;
    QSpinBox *speMaxPoints;
    QMenu *popJobs;
    QAction *mniRefreshJobs;
    QList<QAction *> JobTimerItems; // 5, 10, 20 and 30 seconds
    QAction *mniStopTimer;
    QTimer *tmrRefresh;
    QTimer *tmrJobs;

    // Clears the key and shows the window without waiting.
    void ExecuteDefault();

    void tmrRefreshTimer();
    void tmrJobsTimer();
    void RefreshJobs();
    void StartJobTimer(QAction *item);
    void StopJobTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void AddChartPoint();

    TdmMain *m_dataModule = nullptr;
};
