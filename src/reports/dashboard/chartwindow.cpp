/*
 * Shows charts, prints them and opens a drill-down pie read from a query. A chart view turns a
 * press on its visible legend into the legendPressed signal and a context menu request elsewhere
 * into the print menu. Printing renders the view into a page-sized image and passes it to
 * SendPicture, which by default sends one page to the current printer of the routing. The pie
 * dialog holds one such view: Execute has Fill run the query and build the slices, and opens the
 * dialog only if that succeeded.
 */
#include "reports/dashboard/chartwindow.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/ucl.h"
#include "printing/engine/renderedpage.h"
#include "printing/routing/printerrouting.h"
#include "frame/interaction/interaction.h"

#include <QChart>
#include <QContextMenuEvent>
#include <QLegend>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

namespace {

// Letter, landscape, in millimetres, and the resolution a chart is drawn at for printing.
const QSizeF kPaper(279.4, 215.9);
constexpr double kPrintDpi = 200;

// The picture covers the whole page, and printer and tray are looked up at each call, so a routing
// change applies to the next print.
bool sendToCurrentPrinter(const QImage &picture, QString *error)
{
    RenderedPage page;
    page.size = kPaper;
    page.items << ImagePrimitive{QRectF(QPointF(0, 0), kPaper), picture, QStringLiteral("chart")};
    const PrinterRouting &routing = printerRouting();
    PrintJob job;
    job.title = QStringLiteral("Chart");
    job.printer = routing.CurrentPrinter();
    job.trayName = routing.CurrentTrayName();
    job.trayCode = routing.CurrentTrayCode();
    return printerRouting().PrintPages({page}, job, error);
}

} // namespace

TChartView::TChartView(const char *name, QWidget *parent)
    : QChartView(parent)
{
    setObjectName(QLatin1String(name));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    popChart = new QMenu(this);
    popChart->setObjectName(QStringLiteral("popChart"));
    itmPrintChart = popChart->addAction(QStringLiteral("Print This Chart"));
    itmPrintChart->setObjectName(QStringLiteral("itmPrintChart"));
    connect(itmPrintChart, &QAction::triggered, this, [this] {
        QString error;
        if (!PrintChart(&error))
            Interaction().Warn(this, QStringLiteral("Print This Chart"), error);
    });
    SendPicture = sendToCurrentPrinter;
}

bool TChartView::PrintChart(QString *error)
{
    WaitCursor wait;
    // Millimetres become pixels through 25.4 mm per inch: 279.4 / 25.4 * 200 = 2200 wide and 215.9
    // / 25.4 * 200 = 1700 high.
    const QSize pixels(qRound(kPaper.width() / 25.4 * kPrintDpi), qRound(kPaper.height() / 25.4 * kPrintDpi));
    QImage picture(pixels, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The block ends the painter before the image is handed on.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The whole page, whatever the window's proportions.
        render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), viewport()->rect(), Qt::IgnoreAspectRatio);
    }
    // An empty SendPicture yields false and leaves error untouched.
    return SendPicture && SendPicture(picture, error);
}

void TChartView::mousePressEvent(QMouseEvent *event)
{
    QLegend *legend = chart()->legend();
    // The legend's rectangle is in scene coordinates, so the click is mapped first. A hit is not
    // passed to QChartView, whose own press handling therefore does not start.
    if (legend->isVisible() && legend->sceneBoundingRect().contains(mapToScene(event->position().toPoint()))) {
        event->accept();
        Q_EMIT legendPressed(event->button());
        return;
    }
    QChartView::mousePressEvent(event);
}

void TChartView::contextMenuEvent(QContextMenuEvent *event)
{
    // A right button on the legend drills down instead.
    QLegend *legend = chart()->legend();
    // Has to stay the same test as in mousePressEvent, or one right click could both drill down
    // and open the menu.
    if (legend->isVisible() && legend->sceneBoundingRect().contains(mapToScene(event->pos())))
        return;
    popChart->exec(event->globalPos());
}

TfrmChart::TfrmChart(TDataConnection *connection, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChart"));
    setWindowTitle(QStringLiteral("Chart"));
    resize(820, 600);
    chartMain = new TChartView("chartMain", this);
    Items = new QPieSeries(chartMain);
    Items->setName(QStringLiteral("Items"));
    // The slices' labels (company, share and count) sit outside the pie: a smaller pie and the
    // legend below leave them the window's whole width.
    Items->setPieSize(0.6);
    chartMain->chart()->addSeries(Items);
    chartMain->chart()->legend()->setAlignment(Qt::AlignBottom);
    adsChart = new TAstaClientDataSet(this, connection);
    adsChart->setObjectName(QStringLiteral("adsChart"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chartMain);
}

bool TfrmChart::Fill(const QString &sql, const ParamList &params, const QString &title)
{
    WaitCursor wait;
    // The old slices go before the query runs, so a failed read leaves an empty series rather than
    // the previous pie.
    Items->clear();
    chartMain->chart()->setTitle(title);
    adsChart->Close();
    adsChart->ClearParams();
    adsChart->SetSQL(sql);
    adsChart->SetParamValues(params);
    try {
        adsChart->Open();
    } catch (const std::exception &error) {
        Interaction().Error(this, QStringLiteral("Chart"), QString::fromUtf8(error.what()));
        return false;
    }
    const TField *name = adsChart->FindField(QStringLiteral("name"));
    const TField *value = adsChart->FindField(QStringLiteral("value"));
    // If either column is missing, no slice is added and Fill still returns true with an empty
    // pie.
    for (int row = 0; name && value && row < adsChart->RecordCount(); ++row) {
        const QString label = TField::ValueText(adsChart->CellValue(row, name->Index()));
        Items->append(label, adsChart->CellValue(row, value->Index()).toDouble());
    }
    // Each slice's mark: its company, its part of the pie and the pie's total (the shares of
    // the period's vehicles that the slices hold together).
    const double total = Items->sum();
    QString totalText = QString::number(total, 'f', 3);
    // Trailing zeros go, then the point: 12.500 becomes 12.5 and 100.000 becomes 100, where the
    // test for a point keeps the loop from eating the integer's own zeros.
    while (totalText.contains(u'.') && (totalText.endsWith(u'0') || totalText.endsWith(u'.')))
        totalText.chop(1);
    const QList<QPieSlice *> slices = Items->slices();
    // Labels wait for a second pass because a percentage needs the full sum. Slice n is paired
    // with row n, which relies on the series having been filled in row order and on the data set
    // still being open. Values 3 and 1 named A and B give "A: 75.0% of 4" and "B: 25.0% of 4".
    for (int row = 0; row < slices.size(); ++row) {
        QPieSlice *slice = slices.at(row);
        const QString label = TField::ValueText(adsChart->CellValue(row, name->Index()));
        slice->setLabel(QStringLiteral("%1: %2% of %3").arg(label).arg(slice->percentage() * 100, 0, 'f', 1).arg(totalText));
        slice->setLabelVisible(true);
    }
    adsChart->Close();
    return true;
}

// A failed read returns 0, the same value exec gives for a rejected dialog.
int TfrmChart::Execute(const QString &sql, const ParamList &params, const QString &title)
{
    if (!Fill(sql, params, title))
        return 0;
    return exec();
}
