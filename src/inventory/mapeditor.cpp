/*
 * Draws a yard map on a canvas, lets the user add, drag, restyle and delete its nodes, and keeps
 * the result in an INI file that is also sent to the server. The canvas holds the map and the
 * selected node; the dialog around it adds buttons, a node popup and an inspector. A selection
 * reaches the inspector through the SelectionChanged callback, and an inspector edit goes into the
 * selected node and then through NodesChanged, which resizes and repaints. The file is read before
 * the dialog opens and written after Save; the upload follows a successful write.
 */
#include "inventory/mapeditor.h"

#include "frame/controls/controlsaccessible.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

// ---- TMap -------------------------------------------------------------------------------------------

TMap::TMap(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Map"));
    SetAccessibleRole(this, QAccessible::Canvas, QStringLiteral("Yard map"));
    // Qt fills the widget with the Window colour before paintEvent runs, which is why the white
    // goes into that palette role.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Without tracking, move events would arrive only while a button is down, and the cursor could
    // not show the resize edges on hover.
    setMouseTracking(true);
    NodesChanged();
}

// Makes the node the single selected one; null leaves nothing selected. The callback runs in both
// cases, so the inspector also learns that it has to hide.
void TMap::Select(TMapNode *node)
{
    m_map.ClearSelection();
    m_selected = node;
    if (node)
        node->Selected = true;
    update();
    if (SelectionChanged)
        SelectionChanged(node);
}

// Has to follow every change of a node's place, size or number, because the canvas is as large as
// the map's extent and the scroll bars depend on that size.
void TMap::NodesChanged()
{
    const QSize extent = m_map.Extent();
    // The minimum is set first: resize cannot go below the minimum in force, so a map that got
    // smaller would otherwise keep its old size.
    setMinimumSize(extent);
    resize(extent);
    update();
}

// Tells which part of a node a point is on, numbered row by row like a 3 by 3 grid: 1 to 3 along
// the top, 4 to 6 across the middle, 7 to 9 along the bottom. 5 moves the node and the others
// resize it. The point is relative to the node's top left corner. In a node of 100 by 40, (2, 20)
// gives 4, (98, 38) gives 9 and (50, 20) gives 5.
int TMap::DragModeAt(const QSize &nodeSize, const QPoint &local)
{
    constexpr int border = 5;
    const int w = nodeSize.width();
    const int h = nodeSize.height();
    const int x = local.x();
    const int y = local.y();
    const bool left = x < border;
    const bool right = x >= w - border;
    const bool top = y < border;
    const bool bottom = y >= h - border;
    if ((left || right) && y > border && y < h - border)
        return right ? 6 : 4;
    if ((top || bottom) && x > border && x < w - border)
        return bottom ? 8 : 2;
    if ((left && top) || (right && bottom))
        return right ? 9 : 1;
    if ((left && bottom) || (right && top))
        return right ? 3 : 7;
    return 5;
}

// Computes the bounds for a drag from those at the press and the whole distance since then. A
// resize moves just the edges its mode names: a start of (10, 10) sized 50 by 30, with mode 6 and
// a delta of (20, 5), becomes 70 wide and stays 30 high.
QRect TMap::DraggedBounds(int mode, const QRect &start, const QPoint &delta)
{
    int left = start.left();
    int top = start.top();
    // Right and bottom are one past the last pixel, unlike QRect::right() and bottom(), so that
    // the differences below are the width and height without a correction.
    int right = start.left() + start.width();
    int bottom = start.top() + start.height();
    if (mode == 5)
        return start.translated(delta);
    // A moving edge stops kMinSize short of the opposite one, so a node dragged past its other
    // side neither flips nor vanishes.
    if (mode == 1 || mode == 4 || mode == 7)
        left = std::min(left + delta.x(), right - TMapNode::kMinSize);
    if (mode == 3 || mode == 6 || mode == 9)
        right = std::max(right + delta.x(), left + TMapNode::kMinSize);
    if (mode == 1 || mode == 2 || mode == 3)
        top = std::min(top + delta.y(), bottom - TMapNode::kMinSize);
    if (mode == 7 || mode == 8 || mode == 9)
        bottom = std::max(bottom + delta.y(), top + TMapNode::kMinSize);
    return QRect(left, top, right - left, bottom - top);
}

void TMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_map.Paint(painter);
}

void TMap::mousePressEvent(QMouseEvent *event)
{
    TMapNode *node = m_map.NodeAt(event->position().toPoint());
    if (!node) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Any button selects the node, so that the popup works on it; only the left one drags.
    Select(node);
    if (event->button() != Qt::LeftButton)
        return;
    // The press point and the bounds at that moment stay fixed for the whole drag; mouseMoveEvent
    // measures each step from them.
    m_pressPoint = event->position().toPoint();
    m_pressBounds = node->Bounds;
    m_dragMode = DragModeAt(node->Bounds.size(), m_pressPoint - node->Bounds.topLeft());
}

// Drags the selected node while the left button is down, and otherwise sets the cursor for the
// node part under the mouse.
void TMap::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_dragMode != 0 && m_selected && (event->buttons() & Qt::LeftButton)) {
        // Starting from the pressed bounds instead of the current ones keeps clamped steps from
        // adding up: moving the mouse back to the press point restores the node.
        QRect bounds = DraggedBounds(m_dragMode, m_pressBounds, at - m_pressPoint);
        // Shifts the rectangle, with its size unchanged, so that its top left corner has no
        // negative coordinate, which the canvas could not show.
        bounds.moveTo(std::max(bounds.left(), 0), std::max(bounds.top(), 0));
        m_selected->Bounds = bounds;
        NodesChanged();
        return;
    }
    TMapNode *node = m_map.NodeAt(at);
    if (!node) {
        unsetCursor();
        return;
    }
    // Indexed by the result of DragModeAt, so the order has to follow its numbering. Entry 0 just
    // fills the place of "no drag".
    static const Qt::CursorShape kShapes[10] = {Qt::ArrowCursor,    Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeAllCursor,
                                                Qt::SizeHorCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,
                                                Qt::SizeFDiagCursor};
    setCursor(kShapes[DragModeAt(node->Bounds.size(), at - node->Bounds.topLeft())]);
}

void TMap::mouseReleaseEvent(QMouseEvent *event)
{
    // 0 means that no drag is going on. The release of any button ends it.
    m_dragMode = 0;
    QWidget::mouseReleaseEvent(event);
}

void TMap::contextMenuEvent(QContextMenuEvent *event)
{
    // Remembered for the popup's actions, which run while exec is open. Over an empty place it
    // becomes null and no menu appears.
    MenuNode = m_map.NodeAt(event->pos());
    if (MenuNode && NodeMenu)
        NodeMenu->exec(event->globalPos());
}

// ---- TfrmMap ------------------------------------------------------------------------------------------

namespace {

QComboBox *mapChoice(const char *name, const QStringList &items)
{
    auto *box = Named(name, new QComboBox);
    box->addItems(items);
    return box;
}

QSpinBox *mapSpin(const char *name, int low, int high, int step = 1)
{
    auto *spin = Named(name, new QSpinBox);
    spin->setRange(low, high);
    spin->setSingleStep(step);
    return spin;
}

} // namespace

TfrmMap::TfrmMap(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMap"));
    setWindowTitle(QStringLiteral("Map"));
    setWindowState(Qt::WindowMaximized);

    auto *tools = Named("pnlTools", new QWidget(this));
    auto *toolRow = new QHBoxLayout(tools);
    btnBuilding = NamedButton(tools, "btnBuilding", QStringLiteral("Add Building"));
    btnRow = NamedButton(tools, "btnRow", QStringLiteral("Add Row"));
    btnLabel = NamedButton(tools, "btnLabel", QStringLiteral("Add Label"));
    btnLine = NamedButton(tools, "btnLine", QStringLiteral("Add Line"));
    btnArrow = NamedButton(tools, "btnArrow", QStringLiteral("Add Arrow"));
    const std::pair<QPushButton *, TMapNodeType> adds[] = {{btnBuilding, TMapNodeType::Building},
                                                           {btnRow, TMapNodeType::Row},
                                                           {btnLabel, TMapNodeType::Label},
                                                           {btnLine, TMapNodeType::Line},
                                                           {btnArrow, TMapNodeType::Arrow}};
    for (const auto &[button, type] : adds) {
        toolRow->addWidget(button);
        // The type is copied into the lambda, since the click comes long after the loop variable
        // is gone.
        connect(button, &QPushButton::clicked, this, [this, type = type] { AddNode(type); });
    }
    toolRow->addStretch();

    sbxMap = Named("sbxMap", new QScrollArea(this));
    sbxMap->setBackgroundRole(QPalette::Base);
    QPalette white = sbxMap->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    sbxMap->setPalette(white);
    Map = new TMap;
    sbxMap->setWidget(Map);
    // The scroll area must leave the size of the canvas alone, because NodesChanged sets it from
    // the map's extent.
    sbxMap->setWidgetResizable(false);

    popNode = Named("popNode", new QMenu(this));
    mniBringToFront = popNode->addAction(QStringLiteral("Bring To Front"));
    mniBringToFront->setObjectName(QStringLiteral("mniBringToFront"));
    mniSendToBack = popNode->addAction(QStringLiteral("Send To Back"));
    mniSendToBack->setObjectName(QStringLiteral("mniSendToBack"));
    mniDuplicate = popNode->addAction(QStringLiteral("Duplicate"));
    mniDuplicate->setObjectName(QStringLiteral("mniDuplicate"));
    mniDelete = popNode->addAction(QStringLiteral("Delete"));
    mniDelete->setObjectName(QStringLiteral("mniDelete"));
    Map->NodeMenu = popNode;
    // Evaluated when an action is triggered, not here: the node the popup was opened on, or else
    // the selected one.
    const auto menuNode = [this] { return Map->MenuNode ? Map->MenuNode : Map->Selected(); };
    connect(mniBringToFront, &QAction::triggered, this, [this, menuNode] {
        Map->Map().BringToFront(menuNode());
        Map->update();
    });
    connect(mniSendToBack, &QAction::triggered, this, [this, menuNode] {
        Map->Map().SendToBack(menuNode());
        Map->update();
    });
    connect(mniDuplicate, &QAction::triggered, this, [this] {
        if (!Map->Selected())
            return;
        if (TMapNode *copy = Map->Map().Duplicate(*Map->Selected())) {
            Map->NodesChanged();
            Map->Select(copy);
        }
    });
    // Every pointer to the node is dropped before the node is removed. Clearing the selection also
    // hides the inspector, so nothing goes on editing a removed node.
    connect(mniDelete, &QAction::triggered, this, [this, menuNode] {
        TMapNode *node = menuNode();
        if (!node)
            return;
        if (node == Map->Selected())
            Map->ClearSelection();
        Map->MenuNode = nullptr;
        Map->Map().Remove(node);
        Map->NodesChanged();
    });

    // The object inspector: the selected node's values, changed at once.
    grpInspector = Named("grpInspector", new QGroupBox(QStringLiteral(" Object Inspector ")));
    m_inspector = new QFormLayout(grpInspector);
    txtCaption = Named("txtCaption", new QLineEdit);
    cbxFrame = Named("cbxFrame", new QCheckBox(QStringLiteral("Frame")));
    txtFontName = Named("txtFontName", new QComboBox);
    txtFontName->setEditable(true);
    txtFontName->addItems(QFontDatabase::families());
    txtFontSize = mapSpin("txtFontSize", 6, 72, 2);
    txtBack = mapSpin("txtBack", 0, 100);
    txtSlots = mapSpin("txtSlots", 1, 100);
    // The position in the list is the value stored in the node, here and in the other choice
    // boxes. Reordering the entries would change the meaning of existing maps, and the entries of
    // cbNumbering have to match the values of TMapNumbering.
    txtOrient = mapChoice("txtOrient", {QStringLiteral("Left to Right"), QStringLiteral("Right to Left"),
                                        QStringLiteral("Top to Bottom"), QStringLiteral("Bottom to Top")});
    txtStartNum = mapSpin("txtStartNum", 1, 1000000);
    cbNumbering = mapChoice("cbNumbering", {QStringLiteral("All"), QStringLiteral("Odd"), QStringLiteral("Even")});
    txtLineOrnt = mapChoice("txtLineOrnt", {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                                            QStringLiteral("Bottom"), QStringLiteral("Diagonal"),
                                            QStringLiteral("Reverse Diagonal")});
    txtArrowOrnt = mapChoice("txtArrowOrnt", {QStringLiteral("N"), QStringLiteral("NE"), QStringLiteral("E"), QStringLiteral("SE"),
                                              QStringLiteral("S"), QStringLiteral("SW"), QStringLiteral("W"), QStringLiteral("NW")});
    m_inspector->addRow(QStringLiteral("Caption:"), txtCaption);
    m_inspector->addRow(cbxFrame);
    m_inspector->addRow(QStringLiteral("Font Name"), txtFontName);
    m_inspector->addRow(QStringLiteral("Font Size"), txtFontSize);
    m_inspector->addRow(QStringLiteral("Background Fill (%)"), txtBack);
    m_inspector->addRow(QStringLiteral("Slot count:"), txtSlots);
    m_inspector->addRow(QStringLiteral("Orientation:"), txtOrient);
    m_inspector->addRow(QStringLiteral("Starting number:"), txtStartNum);
    m_inspector->addRow(QStringLiteral("Numbers:"), cbNumbering);
    m_inspector->addRow(QStringLiteral("Orientation:"), txtLineOrnt);
    m_inspector->addRow(QStringLiteral("Orientation:"), txtArrowOrnt);
    for (QWidget *control : std::initializer_list<QWidget *>{txtCaption, cbxFrame, txtFontName, txtFontSize, txtBack, txtSlots,
                                                             txtOrient, txtStartNum, cbNumbering, txtLineOrnt, txtArrowOrnt})
        control->installEventFilter(this);
    // These signals fire for changes made by code as well as by the user; changeSelected ignores
    // them while showInspector fills the controls.
    connect(txtCaption, &QLineEdit::textChanged, this, [this](const QString &text) { changeSelected([&](TMapNode &n) { n.Caption = text; }); });
    connect(cbxFrame, &QCheckBox::toggled, this, [this](bool on) { changeSelected([&](TMapNode &n) { n.Frame = on; }); });
    connect(txtFontName, &QComboBox::currentTextChanged, this,
            [this](const QString &name) { changeSelected([&](TMapNode &n) { n.FontName = name; }); });
    connect(txtFontSize, &QSpinBox::valueChanged, this, [this](int size) { changeSelected([&](TMapNode &n) { n.FontSize = size; }); });
    connect(txtBack, &QSpinBox::valueChanged, this, [this](int fill) { changeSelected([&](TMapNode &n) { n.Fill = fill; }); });
    connect(txtSlots, &QSpinBox::valueChanged, this, [this](int count) { changeSelected([&](TMapNode &n) { n.Count = count; }); });
    connect(txtStartNum, &QSpinBox::valueChanged, this, [this](int first) { changeSelected([&](TMapNode &n) { n.StartNum = first; }); });
    connect(cbNumbering, &QComboBox::currentIndexChanged, this,
            [this](int index) { changeSelected([&](TMapNode &n) { n.Numbering = TMapNumbering(std::max(index, 0)); }); });
    // Rows, lines and arrows keep their direction in the same field, so three boxes write to it.
    // showInspector shows the one that fits the node's type.
    for (QComboBox *orientation : {txtOrient, txtLineOrnt, txtArrowOrnt}) {
        connect(orientation, &QComboBox::currentIndexChanged, this,
                [this](int index) { changeSelected([&](TMapNode &n) { n.Orientation = std::max(index, 0); }); });
    }
    Map->SelectionChanged = [this](TMapNode *node) { showInspector(node); };

    btnSave = NamedButton(this, "btnSave", QStringLiteral("Save"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    // Save merely closes the dialog as accepted; EditMap then writes the file. After Cancel the
    // file is left as it was.
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *right = Named("pnlRight", new QWidget(this));
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->addWidget(btnSave);
    rightColumn->addWidget(btnCancel);
    rightColumn->addWidget(grpInspector);
    rightColumn->addStretch();

    stbMap = Named("stbMap", new QStatusBar(this));
    auto *middle = new QHBoxLayout;
    middle->addWidget(sbxMap, 1);
    middle->addWidget(right);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(middle, 1);
    layout->addWidget(stbMap);
    showInspector(nullptr);
}

bool TfrmMap::LoadFile(const QString &fileName)
{
    // The selection goes first, so that neither the canvas nor the inspector still points to a
    // node from before the load.
    Map->ClearSelection();
    const bool loaded = Map->Map().LoadFromIni(fileName);
    Map->NodesChanged();
    setWindowTitle(QStringLiteral("Map - ") + QFileInfo(fileName).fileName());
    return loaded;
}

bool TfrmMap::SaveFile(const QString &fileName)
{
    Map->ClearSelection();
    return Map->Map().SaveToIni(fileName);
}

TMapNode *TfrmMap::AddNode(TMapNodeType type)
{
    TMapNode node = TMapNode::Defaults(type);
    // Moves the default bounds to the top left of the map and keeps their size.
    node.Bounds.moveTo(1, 1);
    TMapNode *added = Map->Map().Add(node);
    // The canvas is sized for the new node before the selection is announced. The pointer returned
    // is to the node in the map, not to the local one.
    Map->NodesChanged();
    Map->Select(added);
    return added;
}

// Shows the rows that fit the node's type and fills them from the node; null hides the whole
// inspector.
void TfrmMap::showInspector(TMapNode *node)
{
    // While this is set, changeSelected does nothing. Without it, filling one control would write
    // into the node, including values that a control had to limit to its own range.
    m_loading = true;
    const bool captioned = node && node->HasCaption();
    const bool row = node && node->Type == TMapNodeType::Row;
    const std::pair<QWidget *, bool> rows[] = {
        {txtCaption, captioned}, {cbxFrame, captioned},  {txtFontName, captioned},
        {txtFontSize, captioned}, {txtBack, captioned},  {txtSlots, row},
        {txtOrient, row},         {txtStartNum, row},    {cbNumbering, row},
        {txtLineOrnt, node && node->Type == TMapNodeType::Line},
        {txtArrowOrnt, node && node->Type == TMapNodeType::Arrow},
    };
    for (const auto &[control, visible] : rows)
        m_inspector->setRowVisible(control, visible);
    grpInspector->setVisible(node != nullptr);
    if (node) {
        txtCaption->setText(node->Caption);
        cbxFrame->setChecked(node->Frame);
        txtFontName->setEditText(node->FontName);
        txtFontSize->setValue(node->FontSize);
        txtBack->setValue(node->Fill);
        txtSlots->setValue(node->Count);
        txtStartNum->setValue(node->StartNum);
        cbNumbering->setCurrentIndex(int(node->Numbering));
        for (QComboBox *orientation : {txtOrient, txtLineOrnt, txtArrowOrnt})
            orientation->setCurrentIndex(std::min(node->Orientation, orientation->count() - 1));
    }
    m_loading = false;
}

void TfrmMap::changeSelected(const std::function<void(TMapNode &node)> &change)
{
    if (m_loading || !Map->Selected())
        return;
    change(*Map->Selected());
    // A new caption, font or slot count may alter the extent, so a mere repaint would not be
    // enough.
    Map->NodesChanged();
}

// The control last entered is used while its row is showing. If that was the slot count and a
// label is selected now, its row is hidden and the caption takes over; a node without a caption
// then gives null.
QWidget *TfrmMap::inspectorTarget() const
{
    if (m_lastEntered && m_lastEntered->isVisible())
        return m_lastEntered;
    return txtCaption->isVisible() ? txtCaption : nullptr;
}

void TfrmMap::keyPressEvent(QKeyEvent *event)
{
    // Typing on the map goes to the inspector control last entered, so that a selected row can
    // be renamed without reaching for the caption box.
    QWidget *target = Map->Selected() && !event->text().isEmpty() ? inspectorTarget() : nullptr;
    // A key that the target leaves unhandled comes back up to this dialog. The focus test then
    // passes it to QDialog instead of sending it to the target again without end.
    if (!target || target->hasFocus()) {
        QDialog::keyPressEvent(event);
        return;
    }
    target->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->setCursorPosition(int(edit->text().size()));
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(target, &copy);
}

bool TfrmMap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        m_lastEntered = qobject_cast<QWidget *>(watched);
    // The focus event is only noted here and still reaches the control.
    return QDialog::eventFilter(watched, event);
}

// Runs the editor modally on the file. True means that the user chose Save and the file was
// written; a cancel and a failed write both give false, and only the latter shows a message.
bool TfrmMap::EditMap(const QString &fileName, QWidget *parent)
{
    TfrmMap form(parent);
    // The result is not looked at, so the editor opens even when no map could be loaded.
    form.LoadFile(fileName);
    if (form.exec() != QDialog::Accepted)
        return false;
    if (!form.SaveFile(fileName)) {
        Interaction().Error(parent, QStringLiteral("Map"), QStringLiteral("The map could not be written to %1.").arg(fileName));
        return false;
    }
    return true;
}

// ---- The yards' map files ---------------------------------------------------------------------------

QString &YardMapProgramDir()
{
    static QString dir;
    return dir;
}

// Builds the path of a yard's map below the program folder. Pool " ab1 " with yard 7 gives
// Custom/AB1/7_map.ini, and with defaultYard Custom/AB1/map.ini, whatever the yard id. The result
// is empty when the pool code is blank or has a character outside the pattern, such as a dot or a
// slash.
QString YardMapFile(const TdmMain &dataModule, int yardId, bool defaultYard)
{
    // The pool code names a folder; one that could climb out of the custom folder names none.
    const QString pool = dataModule.Session.PoolCode.trimmed().toUpper();
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_\\- ]+$"));
    if (!plain.match(pool).hasMatch())
        return QString();
    const QString program = YardMapProgramDir().isEmpty() ? QCoreApplication::applicationDirPath() : YardMapProgramDir();
    const QString folder = QDir(program).filePath(QStringLiteral("Custom/") + pool);
    return QDir(folder).filePath(defaultYard ? QStringLiteral("map.ini") : QString::number(yardId) + QStringLiteral("_map.ini"));
}

void EditYardMap(QWidget *parent, TdmMain &dataModule, int yardId, bool defaultYard)
{
    const QString file = YardMapFile(dataModule, yardId, defaultYard);
    if (file.isEmpty())
        return;
    // The pool's folder may not exist yet, and writing the map needs it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The upload is tried just after a saved edit. If it fails, the local file stays as saved and
    // the user is told.
    if (TfrmMap::EditMap(file, parent) && !dataModule.UploadClientFile(file))
        Interaction().Warn(parent, QStringLiteral("Map"),
                           QStringLiteral("The map was saved here but could not be sent to the server; other workstations "
                                          "keep the previous map."));
}
