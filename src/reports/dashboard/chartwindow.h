#pragma once

#include "common/paramlist.h"

#include <QChartView>
#include <QDialog>

#include <functional>

class QMenu;
class QPieSeries;
class TAstaClientDataSet;
class TDataConnection;

// A chart on the dashboard: a right click opens "Print This Chart", and a press on its legend
// is told apart by its mouse button (the twelve-month charts drill down from it).
class TChartView : public QChartView
{
    Q_OBJECT

public:
    explicit TChartView(const char *name, QWidget *parent = nullptr);

    QMenu *popChart;
    QAction *itmPrintChart;

    // The chart stretched over a whole page (no margins, not in proportion) to the current
    // printer; false with the reason when it did not go out.
    bool PrintChart(QString *error);
    // What printing hands to the printer back end (tests take the page instead).
    std::function<bool(const QImage &picture, QString *error)> SendPicture;

Q_SIGNALS:
    void legendPressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// The drill-down: a pie of how the vendors share the vehicles behind a bar or a legend.
class TfrmChart : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmChart(TDataConnection *connection, QWidget *parent = nullptr);

    TChartView *chartMain;
    QPieSeries *Items;
    TAstaClientDataSet *adsChart;

    // Reads the query into the pie under the title and shows the window modally; a query error
    // is shown and nothing else.
    int Execute(const QString &sql, const ParamList &params, const QString &title);
    // The reading alone, for Execute and for tests: false after showing the database's message.
    bool Fill(const QString &sql, const ParamList &params, const QString &title);
};
