/*
 * Draws an organisation chart that the user can rearrange, and saves or mails it as a picture.
 * TDiagramLayout turns the text lines into nodes with starting positions; TDiagram copies those
 * into Boxes, and from then on the mouse handlers change only Boxes. Boxes and the layout's Nodes
 * share one index, which painting, hit testing and dragging rely on. Screen and picture go through
 * the same paintChart, so a saved or mailed chart shows the boxes as the user left them.
 * TfrmDiagram wraps the surface in a scroll box with buttons, and ShowDiagram creates it and
 * decides who deletes it.
 */
#include "parties/diagram.h"

#include "frame/controls/controlsaccessible.h"
#include "frame/controls/formbuilder.h"
#include "frame/ucl/mailclient.h"
#include "frame/interaction/interaction.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

TDiagram::TDiagram(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Diagram"));
    SetAccessibleRole(this, QAccessible::Chart, QStringLiteral("Diagram"));
    // Without tracking, Qt sends move events only while a button is held, and the cursor could not
    // change on hovering over an edge.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void TDiagram::BuildFromLines(const QString &title, const QStringList &lines)
{
    Title = title;
    setAccessibleName(title.isEmpty() ? QStringLiteral("Diagram") : title);
    m_layout.BuildFromLines(lines);
    // Rebuilding discards every box the user has moved or resized. Boxes are added in node order,
    // which keeps index i the same in both lists.
    Boxes.clear();
    for (int i = 0; i < m_layout.Nodes.size(); ++i)
        Boxes << QRect(m_layout.Position(i), QSize(TDiagramLayout::NodeWidth, TDiagramLayout::NodeHeight));
    TitleBox = QRect(m_layout.TitleLeft, 0, 200, 40);
    fitSize();
    update();
}

void TDiagram::fitSize()
{
    // The widget grows and shrinks with the union of all boxes, which gives the scroll box its
    // range. QRect::right() is left + width - 1, hence the + 1; the size does not fall below 100
    // by 40.
    QRect all = TitleBox;
    for (const QRect &box : std::as_const(Boxes))
        all |= box;
    resize(std::max(all.right() + 1, 100), std::max(all.bottom() + 1, 40));
}

int TDiagram::DragMode(const QRect &box, const QPoint &p)
{
    // With Edge at 2 each border zone is two pixels wide: for a box from x 100 to 199, 100 and 101
    // count as left, 198 and 199 as right. Corners are tested before plain edges, since a corner
    // point satisfies both.
    const bool left = p.x() < box.left() + Edge;
    const bool right = p.x() > box.right() - Edge;
    const bool top = p.y() < box.top() + Edge;
    const bool bottom = p.y() > box.bottom() - Edge;
    if (top && left)
        return 1;
    if (bottom && right)
        return 9;
    if (bottom && left)
        return 7;
    if (top && right)
        return 3;
    if (left)
        return 4;
    if (right)
        return 6;
    if (top)
        return 2;
    if (bottom)
        return 8;
    return 5;
}

QRect TDiagram::Dragged(const QRect &box, int mode, const QPoint &d)
{
    // Only the dragged side moves, and it stops before it crosses the opposite one. For a box from
    // x 100 to 199 in mode 4, a drag of +150 gives min(250, 189) = 189, so 11 pixels of width
    // remain. The height does not go below NodeHeight.
    QRect r = box;
    if (mode == 5)
        return r.translated(d);
    if (mode == 1 || mode == 4 || mode == 7)
        r.setLeft(std::min(r.left() + d.x(), r.right() - 10));
    if (mode == 3 || mode == 6 || mode == 9)
        r.setRight(std::max(r.right() + d.x(), r.left() + 10));
    if (mode == 1 || mode == 2 || mode == 3)
        r.setTop(std::min(r.top() + d.y(), r.bottom() - TDiagramLayout::NodeHeight + 1));
    if (mode == 7 || mode == 8 || mode == 9)
        r.setBottom(std::max(r.bottom() + d.y(), r.top() + TDiagramLayout::NodeHeight - 1));
    return r;
}

int TDiagram::boxAt(const QPoint &point) const
{
    // Searched from the last box back, because later boxes are painted over earlier ones and the
    // topmost should be hit.
    for (int i = int(Boxes.size()) - 1; i >= 0; --i)
        if (Boxes.at(i).contains(point))
            return i;
    return -1;
}

void TDiagram::moveOwned(int node, const QPoint &delta)
{
    // Moves the descendants but not the node itself, which the caller has already moved. A child
    // with a second parent stays where it is, and so does what hangs below it: if C reports to
    // both A and D, moving A carries its other children but not C.
    for (int child : m_layout.Nodes.at(node).Children) {
        if (m_layout.Nodes.at(child).Parents.size() == 1 && m_layout.Nodes.at(child).Parents.first() == node) {
            Boxes[child].translate(delta);
            moveOwned(child, delta);
        }
    }
}

void TDiagram::mousePressEvent(QMouseEvent *event)
{
    // A press of another button, or one outside the boxes, sets -1, which also ends a drag in
    // progress.
    m_dragBox = event->button() == Qt::LeftButton ? boxAt(event->position().toPoint()) : -1;
    if (m_dragBox < 0)
        return;
    m_downPoint = event->position().toPoint();
    m_downBounds = Boxes.at(m_dragBox);
    m_dragMode = DragMode(m_downBounds, m_downPoint);
}

void TDiagram::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // With no drag running, a move only chooses the cursor. The digit from DragMode is the index
    // into the table, so its entries must stay in digit order.
    if (m_dragBox < 0 || !(event->buttons() & Qt::LeftButton)) {
        static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,    Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor,  Qt::SizeAllCursor,   Qt::SizeHorCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeVerCursor,  Qt::SizeFDiagCursor};
        const int box = boxAt(point);
        setCursor(box < 0 ? Qt::ArrowCursor : shapes[DragMode(Boxes.at(box), point)]);
        return;
    }
    const QRect before = Boxes.at(m_dragBox);
    // Computed from the bounds and point saved at the press, not from the last move, so a box held
    // at its minimum size follows the mouse again as soon as it comes back.
    Boxes[m_dragBox] = Dragged(m_downBounds, m_dragMode, point - m_downPoint);
    // Owned boxes have no saved start, so they get just the step since the previous move. Resizing
    // at the left or top shifts the corner and carries them too; at the right or bottom the step
    // is zero.
    if (event->modifiers() & Qt::ControlModifier)
        moveOwned(m_dragBox, Boxes.at(m_dragBox).topLeft() - before.topLeft());
    fitSize();
    update();
}

void TDiagram::mouseReleaseEvent(QMouseEvent *)
{
    m_dragBox = -1;
}

void TDiagram::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int box = boxAt(event->position().toPoint());
    if (box < 0)
        return;
    // Fits the width to the longest line of the text, in the widget's font; the left edge and the
    // height stay.
    const QStringList lines = m_layout.Nodes.at(box).Text.split(QStringLiteral("||"));
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    Boxes[box].setWidth(widest + 2);
    fitSize();
    update();
}

void TDiagram::paintChart(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto drawText = [&painter](const QRect &box, const QString &text) {
        const int split = text.indexOf(QStringLiteral("||"));
        if (split < 0) {
            painter.drawText(box, Qt::AlignCenter, text);
            return;
        }
        // Two lines are centred as one block: in a box 40 high with a line height of 15, the first
        // starts 5 below the top and the second 20 below.
        const int lineHeight = painter.fontMetrics().height();
        const int y = box.top() + (box.height() - 2 * lineHeight) / 2;
        painter.drawText(QRect(box.left(), y, box.width(), lineHeight), Qt::AlignHCenter, text.left(split));
        painter.drawText(QRect(box.left(), y + lineHeight, box.width(), lineHeight), Qt::AlignHCenter, text.mid(split + 2));
    };
    // Arrows behind the boxes.
    painter.setPen(QPen(Qt::black, 1));
    for (int parent = 0; parent < m_layout.Nodes.size(); ++parent) {
        for (int child : m_layout.Nodes.at(parent).Children) {
            // Ends are taken from the current boxes, so arrows follow a drag: bottom centre of the
            // parent to top centre of the child.
            const QPointF from(Boxes.at(parent).center().x(), Boxes.at(parent).bottom());
            const QPointF to(Boxes.at(child).center().x(), Boxes.at(child).top());
            QPointF towards = from;
            if (m_layout.Curved(parent, child)) {
                const auto [c1, c2] = TDiagramLayout::CurveControls(from.toPoint(), to.toPoint());
                QPainterPath path(from);
                path.cubicTo(c1, c2, to);
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(path);
                // A cubic curve arrives along the line from its second control point, so the
                // arrowhead must be aimed from there.
                towards = c2;
            } else {
                painter.drawLine(from, to);
            }
            // Adding pi turns the direction back from the tip; the two barbs are 6 long and 15
            // degrees to either side. For a line straight down to (50, 100) they end near (51.6,
            // 94.2) and (48.4, 94.2).
            const double angle = std::atan2(to.y() - towards.y(), to.x() - towards.x()) + M_PI;
            const QPointF a = to + 6 * QPointF(std::cos(angle + M_PI / 12), std::sin(angle + M_PI / 12));
            const QPointF b = to + 6 * QPointF(std::cos(angle - M_PI / 12), std::sin(angle - M_PI / 12));
            painter.setBrush(Qt::black);
            painter.drawPolygon(QPolygonF{to, a, b});
        }
    }
    painter.setBrush(Qt::white);
    painter.drawRect(TitleBox);
    drawText(TitleBox, Title);
    for (int i = 0; i < Boxes.size(); ++i) {
        painter.setBrush(Qt::white);
        painter.drawRect(Boxes.at(i));
        drawText(Boxes.at(i), m_layout.Nodes.at(i).Text);
    }
}

void TDiagram::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChart(painter);
}

QImage TDiagram::Picture()
{
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and paintChart draws no background of its own.
    image.fill(Qt::white);
    QPainter painter(&image);
    // A painter on an image does not take the widget's font, and other metrics would break the fit
    // of text to boxes.
    painter.setFont(font());
    paintChart(painter);
    return image;
}

TfrmDiagram::TfrmDiagram(QWidget *parent)
    : QDialog(parent)
    , Diagram(new TDiagram)
    , ScrollBox1(Named("ScrollBox1", new QScrollArea(this)))
{
    setObjectName(QStringLiteral("frmDiagram"));
    setWindowTitle(QStringLiteral("Diagram"));
    resize(900, 640);
    // The scroll area takes ownership of the diagram, which was created without a parent.
    ScrollBox1->setWidget(Diagram);
    PageControl1 = Named("PageControl1", new QTabWidget(this));
    PageControl1->addTab(ScrollBox1, QStringLiteral("Diagram"));
    // Two tree pages nothing fills: kept, and hidden.
    TreeView1 = Named("TreeView1", new QTreeWidget(PageControl1));
    TreeView2 = Named("TreeView2", new QTreeWidget(PageControl1));
    for (QTreeWidget *tree : {TreeView1, TreeView2})
        tree->setHeaderHidden(true);
    PageControl1->setTabVisible(PageControl1->addTab(TreeView1, QStringLiteral("By Office")), false);
    PageControl1->setTabVisible(PageControl1->addTab(TreeView2, QStringLiteral("By Adjuster")), false);
    PageControl1->setCurrentWidget(ScrollBox1);
    btnOk = NamedButton(this, "btnOk", QStringLiteral("Close"));
    btnSave = NamedButton(this, "btnSave", QStringLiteral("Save"));
    btnEMail = NamedButton(this, "btnEMail", QStringLiteral("E-Mail"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(PageControl1, 1);
    box->addLayout(ButtonRow({btnSave, btnEMail}, {btnOk}));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnSave, &QPushButton::clicked, this, &TfrmDiagram::btnSaveClick);
    connect(btnEMail, &QPushButton::clicked, this, &TfrmDiagram::btnEMailClick);
    MailFile = [](const QString &file, QString *error) {
        TMailMessage mail;
        mail.Subject = QStringLiteral("Attached File");
        mail.Attachments << file;
        return SendMail(mail, error);
    };
}

bool TfrmDiagram::SaveTo(const QString &file, const QString &filter)
{
    // The format is passed explicitly, so the filter decides and not the file's extension; an
    // empty filter gives JPEG.
    const bool bitmap = filter.contains(QStringLiteral("Bitmap"));
    return Diagram->Picture().save(file, bitmap ? "BMP" : "JPG");
}

void TfrmDiagram::btnSaveClick()
{
    // The picture is written in the format whose filter the user left chosen.
    QString filter;
    const QString file = Interaction().ChooseFile(this, TInteraction::FileChoice::Save, QStringLiteral("Save"), QString(),
                                                  QStringLiteral("JPEG files (*.jpg);;Bitmap files (*.bmp)"),
                                                  {.ChosenFilter = &filter});
    if (file.isEmpty())
        return;
    if (!SaveTo(file, filter))
        Interaction().Error(this, windowTitle(), QStringLiteral("Cannot write the file \"%1\"!!!").arg(file));
    Diagram->update();
}

void TfrmDiagram::btnEMailClick()
{
    // The picture goes through a folder of this run's own, not a shared name in the common
    // temporary folder that another user could plant or read.
    static QTemporaryDir folder;
    // The folder is static so that the file outlives this call and the mail program can still read
    // it; each mailing overwrites the same file.
    const QString file = folder.isValid() ? folder.filePath(QStringLiteral("diagram.jpg")) : QString();
    QString error;
    // The steps run left to right and stop at the first failure. The error text is filled only by
    // MailFile, so earlier failures show the general message.
    if (file.isEmpty() || !SaveTo(file, QString()) || !MailFile || !MailFile(file, &error))
        Interaction().Error(this, windowTitle(), error.isEmpty() ? QStringLiteral("The chart could not be mailed.") : error);
    Diagram->update();
}

void ShowDiagram(const QString &title, const QStringList &lines, bool modal, QWidget *parent)
{
    auto *window = new TfrmDiagram(parent);
    window->setWindowTitle(QStringLiteral("Diagram - ") + title);
    window->Diagram->BuildFromLines(title, lines);
    // A modal window is deleted here once exec() returns. The other kind outlives this call, so it
    // deletes itself on closing, and its flag is set before show() because changing window flags
    // hides a visible window.
    if (modal) {
        window->exec();
        delete window;
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    window->show();
}
