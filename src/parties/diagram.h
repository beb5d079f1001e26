#pragma once

#include "parties/diagramlayout.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

class QPushButton;
class QScrollArea;
class QTabWidget;
class QTreeWidget;

// The drawing surface of an organisation chart: the title box, a box per entity and an arrow
// from each entity to every entity that reports to it (curved when it skips a level). Boxes
// move with the left button inside them and resize at their edges and corners; with Ctrl held
// the boxes a moved box alone owns move with it.
class TDiagram : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Edge = 2;

    explicit TDiagram(QWidget *parent = nullptr);

    void BuildFromLines(const QString &title, const QStringList &lines);
    const TDiagramLayout &Layout() const { return m_layout; }
    QList<QRect> Boxes;
    QRect TitleBox;
    QString Title;

    // The drag mode of a point of a box, as a keypad digit: 5 inside, 4/6 left/right edge,
    // 2/8 top/bottom edge, 1/9 top-left/bottom-right corner, 7/3 bottom-left/top-right.
    static int DragMode(const QRect &box, const QPoint &point);
    // The box after dragging by delta in that mode.
    static QRect Dragged(const QRect &box, int mode, const QPoint &delta);
    // The whole chart as a picture.
    QImage Picture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintChart(QPainter &painter);
    void moveOwned(int node, const QPoint &delta);
    void fitSize();
    int boxAt(const QPoint &point) const;

    TDiagramLayout m_layout;
    int m_dragBox = -1;
    int m_dragMode = 0;
    QPoint m_downPoint;
    QRect m_downBounds;
};

// "Diagram - <title>": the chart in a scroll box, with Close, Save (JPEG or bitmap) and E-Mail
// (a JPEG in a private temporary folder handed to the mail program).
class TfrmDiagram : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDiagram(QWidget *parent = nullptr);

    TDiagram *Diagram;
    QTabWidget *PageControl1;
    QScrollArea *ScrollBox1;
    // "By Office" and "By Adjuster": hidden, and empty.
    QTreeWidget *TreeView1;
    QTreeWidget *TreeView2;
    QPushButton *btnOk;
    QPushButton *btnSave;
    QPushButton *btnEMail;

    // Seam: the mail hand-over.
    std::function<bool(const QString &file, QString *error)> MailFile;

    // Saves the chart as a bitmap when the filter names bitmaps, else as JPEG.
    bool SaveTo(const QString &file, const QString &filter);
    void btnSaveClick();
    void btnEMailClick();
};

// Shows the chart of the lines (see TDiagramLayout) modally, or as a window of its own.
void ShowDiagram(const QString &title, const QStringList &lines, bool modal, QWidget *parent = nullptr);
