#include "frame/mainwindow/mainbase.h"

#include "frame/update/updateprogress.h"
#include "frame/capture/dropdescriptor.h"
#include "frame/capture/dropfiles.h"
#include "frame/capture/screencapture.h"
#include "frame/mainwindow/helptopics.h"
#include "frame/mainwindow/helpviewer.h"

#include "frame/bases/mdichildbase.h"
#include "frame/bases/mdichilddata.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/tabset.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmainbase.h"
#include "frame/security/security.h"
#include "frame/startup/splash.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/formatfloat.h"
#include "frame/ucl/ucl.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QSpacerItem>
#include <QPoint>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

namespace {

QString tabKey(const QString &text)
{
    return text.trimmed().toUpper();
}

// Whether the grid that has the focus can move towards its end (forward) or its start.
bool focusedGridCanMove(bool forward)
{
    const TAstaClientDataSet *dataSet = TfrmMainBase::FocusedDataSet();
    return dataSet && dataSet->Active() && !(forward ? dataSet->Eof() : dataSet->Bof());
}

void moveFocusedGrid(void (TAstaClientDataSet::*move)())
{
    if (TAstaClientDataSet *dataSet = TfrmMainBase::FocusedDataSet())
        (dataSet->*move)();
}

// The edit controls (line, text and plain-text edits) take copy, cut and paste as slots.
bool focusedEditHas(const char *slot)
{
    const QWidget *focus = QApplication::focusWidget();
    const QByteArray signature = QByteArray(slot).append("()");
    return focus && focus->metaObject()->indexOfSlot(signature.constData()) >= 0;
}

void invokeFocusedEdit(const char *slot)
{
    if (focusedEditHas(slot))
        QMetaObject::invokeMethod(QApplication::focusWidget(), slot);
}

// F1 anywhere in the program opens the guide at the topic of the window that has the focus. It
// acts only on a press that nothing took on its way up to the window: a shortcut of the window
// (the Buyers tab's find by name is F1) or a control that uses the key keeps it.
class THelpKey : public QObject
{
public:
    explicit THelpKey(TfrmMainBase *frame)
        : QObject(frame)
        , m_frame(frame)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *window = static_cast<QWidget *>(watched);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat() || !window->isWindow() ||
            qobject_cast<QMenu *>(window))
            return false;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != window)
            focus = window;
        const QString topic = HelpTopics::ForFocus(m_frame, focus);
        // F1 is Help > Contents at the window's topic: the same window, the same message when
        // the guide is missing, the same rights.
        auto *contents = m_frame->findChild<QAction *>(QStringLiteral("itmHelpContents"));
        if (!contents)
            return false;
        contents->trigger();
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *shown : windows) {
            if (auto *help = qobject_cast<TfrmHelpViewer *>(shown); help && help->isVisible() && !topic.isEmpty())
                help->ShowTopic(topic);
        }
        return true;
    }

private:
    TfrmMainBase *m_frame;
};

} // namespace

TfrmMainBase::TfrmMainBase(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainBase"));
    setWindowTitle(GetConnectionCaption());
    setAcceptDrops(true);
    ScreenCapture = new TScreenCapture(this);
    new THelpKey(this);

    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    setMenuBar(mnuMain);
    mnuFile = mnuMain->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuHelp = mnuMain->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    for (QMenu *menu : {mnuFile, mnuHelp})
        connect(menu, &QMenu::aboutToShow, this, &TfrmMainBase::UpdateActions);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    pnlTop = new QLabel(QStringLiteral("  Tabs"), client);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(21);
    pnlTop->setAutoFillBackground(true);
    pnlTop->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette topPalette = pnlTop->palette();
    topPalette.setColor(QPalette::Window, Qt::gray);
    topPalette.setColor(QPalette::WindowText, Qt::yellow);
    pnlTop->setPalette(topPalette);
    QFont topFont = pnlTop->font();
    topFont.setBold(true);
    topFont.setPixelSize(14);
    pnlTop->setFont(topFont);
    pnlTop->installEventFilter(this);

    tabMain = new TzrTabSet(pnlTop);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->SetAlignment(TzrTabSet::taRightJustify);
    tabMain->SetBackgroundColor(Qt::gray);
    tabMain->SetDitherBackground(false);
    tabMain->SetDrawTopLine(false);
    // The scroll arrows appear only when the tabs do not fit; without them the first tabs of a
    // narrow window could not be reached.
    tabMain->SetAutoScroll(true);
    tabMain->SetStartMargin(1);
    // The strip sits inside the title strip but keeps the ordinary font, not its bold caption.
    QFont tabFont = QApplication::font();
    tabFont.setWeight(QFont::Normal);
    tabFont.setPointSizeF(tabFont.pointSizeF());
    tabMain->setFont(tabFont);
    QPalette tabPalette = tabMain->palette();
    tabPalette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    tabMain->setPalette(tabPalette);
    tabMain->setToolTip(QStringLiteral("Main Tab"));
    tabMain->setStatusTip(QStringLiteral("Select Tab to Select a Specific View"));
    tabMain->setAccessibleName(QStringLiteral("Main Tab"));
    connect(tabMain, &TzrTabSet::OnChange, this, [this](int newTab, bool &allowChange) {
        tabMainChange(newTab, allowChange);
    });
    auto *topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    m_captionRoom = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    topLayout->addItem(m_captionRoom);
    topLayout->addWidget(tabMain, 1);

    mdiArea = new QMdiArea(client);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setViewMode(QMdiArea::SubWindowView);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list leaving the front marks itself for refresh and puts the audit text back; the
    // one coming to the front reads its data and sends its caption.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (!window)
            return;
        auto *next = qobject_cast<TfrmMDIChildBase *>(window->widget());
        if (next == m_front)
            return;
        if (auto *previous = qobject_cast<TfrmMDIChildData *>(m_front.data()))
            previous->FormDeactivate();
        m_front = next;
        mergeActionMenu(next);
        showFrontRowCount();
        if (auto *list = qobject_cast<TfrmMDIChildData *>(next))
            list->FormActivate();
        if (next)
            next->CameToFront();
    });

    clientLayout->addWidget(pnlTop);
    clientLayout->addWidget(mdiArea, 1);
    setCentralWidget(client);

    stbMain = new QStatusBar(this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    setStatusBar(stbMain);

    SharedDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Shared/");
    // The user's guide, which the build puts beside the program and the help window shows.
    HelpFile = SharedDir + QStringLiteral("guide/guide.md");

    AddMenuEntries(baseMenuEntries());
    actPrinterSetup = findChild<QAction *>(QStringLiteral("actPrinterSetup"));
    actClose = findChild<QAction *>(QStringLiteral("actClose"));
    actChangePassword = findChild<QAction *>(QStringLiteral("actChangePassword"));
    actWhatsNew = findChild<QAction *>(QStringLiteral("actWhatsNew"));
    // The edit controls answer these keys themselves; the actions name them and leave them there.
    for (const char *name : {"EditCopy1", "EditCut1", "EditPaste1"})
        findChild<QAction *>(QString::fromLatin1(name))->setShortcutContext(Qt::WidgetShortcut);
    UpdateActions();
}

TfrmMainBase::~TfrmMainBase() = default;

QList<TMenuEntry> TfrmMainBase::baseMenuEntries()
{
    const QString file = QStringLiteral("mnuFile");
    const QString help = QStringLiteral("mnuHelp");
    const QString support = QStringLiteral("mnuSupportAndTraining");
    const auto shared = [this](const QString &fileName) {
        return [this, fileName] { openSharedFile(fileName, false); };
    };
    const auto webPage = [this](const QString &key, const QString &defaultUrl) {
        return [this, key, defaultUrl] { openWebPage(key, defaultUrl); };
    };
    return {
        {file, QStringLiteral("actChangePassword"), QStringLiteral("Change Password..."), {}, {}, {},
         [this] { changePassword(); }},
        // The program binds the user settings and printer set-up windows, which the frame does not link.
        {file, QStringLiteral("UserSettings1"), QStringLiteral("User Settings..."), {}, {}, {}, {}, false, true},
        {file, QStringLiteral("actPrinterSetup"), QStringLiteral("Printer Setup..."), {}, {}, {}, {}, false, true},
        {file, QStringLiteral("actClose"), QStringLiteral("E&xit"), {}, {}, {}, [this] { close(); }},
        {help, QStringLiteral("itmHelpContents"), QStringLiteral("Contents..."), {}, {}, {}, [this] { openHelpFile(false); }},
        {help, QStringLiteral("itmHelpSearch"), QStringLiteral("Search..."), {}, {}, {}, [this] { openHelpFile(true); }},
        {help, QStringLiteral("actWhatsNew"), QStringLiteral("What is New..."), {}, {}, {},
         [this] { openSharedFile(QStringLiteral("WhatsNew.pdf"), true); }},
        {help, support, QStringLiteral("Support and Training"), {}, {}, {}, {}, true},
        {support, QStringLiteral("ZeltoUserManual1"), QStringLiteral("Zelto User Manual..."), {}, {}, {},
         shared(QStringLiteral("Zelto_UserManual.pdf"))},
        {support, QStringLiteral("ZeltoHardwareList1"), QStringLiteral("Zelto Hardware List"), {}, {}, {},
         shared(QStringLiteral("Zelto-Hardware.pdf"))},
        {support, QStringLiteral("BarcodeReaderProgramming1"), QStringLiteral("Barcode Reader Programming..."), {}, {}, {},
         shared(QStringLiteral("BarCodeReader.pdf"))},
        {support, QStringLiteral("TrainingWEBSite1"), QStringLiteral("Training Web Site"), {}, {}, {},
         webPage(QStringLiteral("TrainingWebSite"), QStringLiteral("https://training.zelto.example/"))},
        {support, QStringLiteral("SupportWEBSite1"), QStringLiteral("Support Web Site"), {}, {}, {},
         webPage(QStringLiteral("SupportWebSite"), QStringLiteral("https://support.zelto.example/"))},
        {support, QStringLiteral("GotoMeeting1"), QStringLiteral("Goto Meeting"), {}, {}, {},
         webPage(QStringLiteral("MeetingWebSite"), QStringLiteral("https://meeting.zelto.example/join"))},
        {help, QStringLiteral("itmAbout"), QStringLiteral("&About..."), {}, {}, {},
         [] { TfrmSplashBase::ShowAbout([] { return new TfrmSplash; }); }},
        // The standard data-set actions move the grid that has the focus; "&First" is also the
        // last item of the Help menu.
        {help, QStringLiteral("DataSetFirst1"), QStringLiteral("&First"), QStringLiteral("First"), {},
         [] { return focusedGridCanMove(false); }, [] { moveFocusedGrid(&TAstaClientDataSet::First); }},
        {QString(), QStringLiteral("DataSetLast1"), QStringLiteral("&Last"), QStringLiteral("Last"), {},
         [] { return focusedGridCanMove(true); }, [] { moveFocusedGrid(&TAstaClientDataSet::Last); }},
        {QString(), QStringLiteral("DataSetNext1"), QStringLiteral("&Next"), QStringLiteral("Next"), {},
         [] { return focusedGridCanMove(true); }, [] { moveFocusedGrid(&TAstaClientDataSet::Next); }},
        {QString(), QStringLiteral("DataSetPrior1"), QStringLiteral("&Prior"), QStringLiteral("Prior"), {},
         [] { return focusedGridCanMove(false); }, [] { moveFocusedGrid(&TAstaClientDataSet::Prior); }},
        // The standard edit actions work on the control that has the focus.
        {QString(), QStringLiteral("EditCopy1"), QStringLiteral("&Copy"), QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
         [] { return focusedEditHas("copy"); }, [] { invokeFocusedEdit("copy"); }},
        {QString(), QStringLiteral("EditCut1"), QStringLiteral("Cu&t"), QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")),
         [] { return focusedEditHas("cut"); }, [] { invokeFocusedEdit("cut"); }},
        {QString(), QStringLiteral("EditPaste1"), QStringLiteral("&Paste"), QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")),
         [] { return focusedEditHas("paste"); }, [] { invokeFocusedEdit("paste"); }},
    };
}

TAstaClientDataSet *TfrmMainBase::FocusedDataSet()
{
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto *grid = qobject_cast<TDBGrid *>(widget))
            return grid->DataSet();
    }
    return nullptr;
}

void TfrmMainBase::BindDataModule(TdmMainBASE *dataModule)
{
    m_dataModule = dataModule;
    const QList<TfrmMDIChildBase *> children = MDIChildren();
    for (TfrmMDIChildBase *child : children)
        child->SetDataModule(dataModule);
    connect(dataModule, &TdmMainBASE::statusPanelText, this, &TfrmMainBase::SetPanelText);
    connect(dataModule, &TdmMainBASE::autoHintChanged, this, &TfrmMainBase::SetAutoHint);
    connect(dataModule, &TdmMainBASE::repaintRequested, this, [this] { repaint(); });
    connect(dataModule, &TdmMainBASE::mainWindowEnabled, this, &QWidget::setEnabled);
    connect(dataModule, &TdmMainBASE::readProgress, this, &TfrmMainBase::ShowReadProgress);
    // Every successful connect names the server reached, also after a redirect.
    if (TAstaClientSocket *socket = dataModule->GetClientSocket())
        connect(socket, &TAstaClientSocket::connected, this, [this] { setWindowTitle(GetConnectionCaption()); });
    const QPointer<TfrmMainBase> self(this);
    dataModule->ActiveTabCaption = [self] { return self ? self->GetCurrentTab() : QString(); };
    dataModule->StatusPanelReader = [self](int panel) { return self ? self->PanelText(panel) : QString(); };
    Services.ChangePassword = [dataModule](const QString &currentPassword, const QString &newPassword) {
        return dataModule->ChangeServerPassword(currentPassword, newPassword);
    };
    // A tool's download shows the progress window without an update being pending: closing
    // then would leave its files half written as well.
    Services.SelfUpdateRunning = [dataModule] { return dataModule->UpdatePending || IsUpdateProgressShowing(); };
    const QPointer<TdmMainBASE> dm(dataModule);
    Services.ClosingForced = [dm] { return dm && dm->ClosingForced; };
}

// ---- Tab windows ----------------------------------------------------------------------------

// The property a tab window keeps its last row count in (count, total), shown again when it
// comes to the front.
static const char *const kLastRowCount = "zeltoLastRowCount";

void TfrmMainBase::AddMDIChild(TfrmMDIChildBase *child)
{
    QMdiSubWindow *window = mdiArea->addSubWindow(child, Qt::FramelessWindowHint);
    window->setObjectName(child->objectName() + QStringLiteral("Window"));
    // The frame goes with its tab window, whoever deletes the window.
    connect(child, &QObject::destroyed, window, &QObject::deleteLater);
    connect(child, &TfrmMDIChildBase::statusPanelText, this, &TfrmMainBase::SetPanelText);
    const QPointer<TfrmMainBase> frame(this);
    child->StatusPanelReader = [frame](int panel) { return frame ? frame->PanelText(panel) : QString(); };
    // A window behind the front one counts too (it reads again after a change): its count is
    // kept for when it comes to the front, and the status line keeps the front one's.
    connect(child, &TfrmMDIChildBase::rowCount, this, [this, child](int count, int total) {
        child->setProperty(kLastRowCount, QPoint(count, total));
        if (!m_front || m_front == child)
            ShowRowCount(count, total);
    });
    if (m_dataModule)
        child->SetDataModule(m_dataModule);
    window->showMaximized();
}

TfrmMDIChildBase *TfrmMainBase::ActiveMDIChild() const
{
    return m_front;
}

QList<TfrmMDIChildBase *> TfrmMainBase::MDIChildren() const
{
    QList<TfrmMDIChildBase *> children;
    const QList<QMdiSubWindow *> windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        if (auto *child = qobject_cast<TfrmMDIChildBase *>(window->widget()))
            children << child;
    }
    return children;
}

void TfrmMainBase::SelectTab(const QString &name)
{
    const QString key = tabKey(name);
    for (int i = 0; i < tabMain->Tabs().Count(); ++i) {
        if (tabKey(tabMain->Tabs()[i]) == key) {
            tabMain->SetTabIndex(i);
            return;
        }
    }
}

void TfrmMainBase::ShowChildByCaption(const QString &text)
{
    const QString key = tabKey(text);
    const QList<QMdiSubWindow *> windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : windows) {
        auto *child = qobject_cast<TfrmMDIChildBase *>(window->widget());
        if (!child || tabKey(child->Caption()) != key)
            continue;
        window->showMaximized();
        window->raise();
        mdiArea->setActiveSubWindow(window);
        m_front = child;
        mergeActionMenu(child);
        showFrontRowCount();
        return;
    }
}

QString TfrmMainBase::GetCurrentTab() const
{
    const int index = tabMain->TabIndex();
    return index < 0 ? QString() : tabMain->Tabs()[index];
}

void TfrmMainBase::OpenFirstTab()
{
    if (tabMain->Tabs().Count() == 0)
        return;
    const QPointer<TfrmMDIChildBase> before = m_front;
    SelectTab(tabMain->Tabs()[0]);
    // The window may have come to the front before the session let it read (tab windows are
    // shown as they are added); coming to the front again does not activate it, so a list that
    // has not read yet is activated here.
    if (m_front && m_front == before) {
        if (auto *list = qobject_cast<TfrmMDIChildData *>(m_front.data()); list && !list->adsMaster->Active())
            list->FormActivate();
    }
}

void TfrmMainBase::tabMainChange(int newTab, bool &allowChange)
{
    Q_UNUSED(allowChange);
    const QString text = newTab < 0 ? QString() : tabMain->Tabs()[newTab];
    pnlTop->setText(text);
    // Updates stay on: a top-level window whose updates were switched off and on again is not
    // painted on some displays until it is resized, so the old tab would stay on the screen.
    ShowChildByCaption(text);
}

void TfrmMainBase::mergeActionMenu(TfrmMDIChildBase *child)
{
    const QList<QMenu *> menus = child ? child->ActionMenus() : QList<QMenu *>();
    QList<QPointer<QMenu>> wanted;
    for (QMenu *menu : menus)
        wanted << menu;
    if (wanted == m_mergedMenus)
        return;
    for (const QPointer<QMenu> &merged : std::as_const(m_mergedMenus)) {
        if (merged)
            mnuMain->removeAction(merged->menuAction());
    }
    m_mergedMenus = wanted;
    // The window's own menus follow the frame's, Help included.
    for (QMenu *menu : menus)
        mnuMain->addMenu(menu);
}

void TfrmMainBase::UpdateTopPanel()
{
    // The caption on the left shows any tab's text; the tabs get the rest of the width.
    const QFontMetrics metrics(pnlTop->font());
    int room = 0;
    const QStringList tabs = tabMain->Tabs().ToStringList();
    for (const QString &tab : tabs)
        room = qMax(room, metrics.horizontalAdvance(tab));
    m_captionRoom->changeSize(room + 8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    pnlTop->layout()->invalidate();
}

void TfrmMainBase::copyTabList()
{
    QString text;
    const QStringList tabs = tabMain->Tabs().ToStringList();
    for (const QString &tab : tabs)
        text += tab + u'\n';
    QGuiApplication::clipboard()->setText(text);
}

// ---- Status bar -----------------------------------------------------------------------------

void TfrmMainBase::SetStatusPanels(const QList<TStatusPanel> &panels)
{
    qDeleteAll(m_panels);
    m_panels.clear();
    m_panelCaptions.clear();
    m_panelWidths.clear();
    for (int i = 0; i < panels.size(); ++i) {
        auto *label = new QLabel(panels.at(i).text, stbMain);
        label->setObjectName(QStringLiteral("stbMainPanel%1").arg(i));
        label->setAccessibleName(QStringLiteral("Status panel %1").arg(i));
        label->installEventFilter(this);
        m_panels << label;
        m_panelCaptions << panels.at(i).text;
        m_panelWidths << panels.at(i).width;
        if (i == 0) {
            // The first panel takes what the others leave: a long hint or progress text there is
            // cut, never a reason for the main window to grow past the screen (it would not
            // shrink back when the text goes).
            label->setMinimumWidth(0);
            label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
            stbMain->addWidget(label, 1);
        } else {
            label->setFixedWidth(panels.at(i).width);
            stbMain->addWidget(label);
        }
        SetPanelBevel(i, pbLowered);
    }
}

QLabel *TfrmMainBase::Panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index) : nullptr;
}

QString TfrmMainBase::PanelText(int index) const
{
    const QLabel *panel = Panel(index);
    return panel ? panel->text() : QString();
}

void TfrmMainBase::SetPanelText(int index, const QString &text)
{
    if (QLabel *panel = Panel(index))
        panel->setText(text);
}

TfrmMainBase::TStatusPanelBevel TfrmMainBase::PanelBevel(int index) const
{
    const QLabel *panel = Panel(index);
    if (!panel || panel->frameShape() == QFrame::NoFrame)
        return pbNone;
    return panel->frameShadow() == QFrame::Raised ? pbRaised : pbLowered;
}

void TfrmMainBase::SetPanelBevel(int index, TStatusPanelBevel bevel)
{
    QLabel *panel = Panel(index);
    if (!panel)
        return;
    panel->setFrameShape(bevel == pbNone ? QFrame::NoFrame : QFrame::Panel);
    panel->setFrameShadow(bevel == pbRaised ? QFrame::Raised : QFrame::Sunken);
}

void TfrmMainBase::ShowRowCount(int count, int total)
{
    const QString mask = QStringLiteral("#,##0");
    QString text;
    if (total < 0)
        text = QStringLiteral("All Rows: ") + FormatFloat(mask, count);
    else if (total == 0)
        text = FormatFloat(mask, count) + QStringLiteral(" of ") + FormatFloat(mask, total);
    else
        text = FormatFloat(mask, count) + QStringLiteral(" of ") + FormatFloat(mask, total) + QStringLiteral(" ( ")
            + FormatFloat(QStringLiteral("#,##0.0"), count * 100.0 / total) + QStringLiteral("% )");
    const int last = PanelCount() - 1;
    SetPanelText(last, text);
    // The panel widens for a count with its share ("1,234 of 5,678 ( 21.7% )") rather than cut
    // it, and keeps its own width otherwise.
    if (QLabel *panel = Panel(last); panel && last > 0) {
        const int wanted = panel->fontMetrics().horizontalAdvance(text) + 2 * panel->frameWidth() + 2 * panel->margin() + 6;
        const int width = qMax(m_panelWidths.value(last), wanted);
        if (width != panel->width()) {
            panel->setFixedWidth(width);
            // Placed now: the line is painted at once, before the next event.
            QCoreApplication::sendPostedEvents(stbMain, QEvent::LayoutRequest);
        }
    }
    stbMain->repaint();
}

void TfrmMainBase::showFrontRowCount()
{
    const QVariant counted = m_front ? m_front->property(kLastRowCount) : QVariant();
    if (counted.isValid())
        ShowRowCount(counted.toPoint().x(), counted.toPoint().y());
    else if (PanelCount() > 0)
        SetPanelText(PanelCount() - 1, m_panelCaptions.value(PanelCount() - 1));
}

void TfrmMainBase::ShowReadProgress(qint64 expected, qint64 received)
{
    TransferLarge = expected > 4096;
    m_expectedSize = TransferLarge ? expected : 0;
    m_receivedSize = TransferLarge ? received : 0;
    QString text;
    if (expected == -1)
        text = QStringLiteral("Connecting...");
    else if (m_expectedSize >= 1)
        text = FormatFloat(QStringLiteral("#,##0.00"), m_receivedSize * 100.0 / m_expectedSize) + u'%';
    SetPanelText(1, text);
    stbMain->repaint();
}

void TfrmMainBase::stbMainMouseDown(int panel, const QPoint &globalPos)
{
    Q_UNUSED(panel);
    Q_UNUSED(globalPos);
}

// ---- Menus ----------------------------------------------------------------------------------

QMenu *TfrmMainBase::AddMenu(const QString &name, const QString &caption, QMenu *parent)
{
    QMenu *menu = nullptr;
    if (parent) {
        menu = parent->addMenu(caption);
    } else {
        menu = new QMenu(caption, mnuMain);
        mnuMain->insertMenu(mnuHelp->menuAction(), menu);
    }
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name + QStringLiteral("Item"));
    connect(menu, &QMenu::aboutToShow, this, &TfrmMainBase::UpdateActions);
    return menu;
}

void TfrmMainBase::AddMenuEntries(const QList<TMenuEntry> &entries)
{
    const auto never = [] { return false; };
    for (const TMenuEntry &entry : entries) {
        if (!entry.subMenu && !entry.placeholder) {
            auto *existing = findChild<QAction *>(entry.name, Qt::FindDirectChildrenOnly);
            if (existing && m_placeholders.contains(existing)) {
                const TPlaceholder table = m_placeholders.take(existing);
                const std::function<bool()> &tableRule = table.rule;
                // The binding brings the behaviour; the hint the menu table gave the entry stays
                // unless the binding says more.
                existing->setStatusTip(entry.hint.isEmpty() ? table.hint : entry.hint);
                if (!entry.shortcut.isEmpty())
                    existing->setShortcut(entry.shortcut);
                if (entry.handler)
                    connect(existing, &QAction::triggered, this, entry.handler);
                for (auto &rule : m_enablingRules) {
                    if (rule.first == existing)
                        rule.second = entry.enabled ? entry.enabled : tableRule ? tableRule : [] { return true; };
                }
                continue;
            }
        }
        auto *menu = entry.menu.isEmpty() ? nullptr : findChild<QMenu *>(entry.menu);
        Q_ASSERT_X(menu || entry.menu.isEmpty(), "AddMenuEntries", "menu entry names a menu that does not exist");
        if (!menu && !entry.menu.isEmpty())
            continue;
        if (entry.subMenu) {
            AddMenu(entry.name, entry.caption, menu)->menuAction()->setStatusTip(entry.hint);
            continue;
        }
        auto *action = new QAction(entry.caption, this);
        action->setObjectName(entry.name);
        action->setShortcut(entry.shortcut);
        if (entry.placeholder) {
            action->setStatusTip(PlaceholderHint());
            m_placeholders.insert(action, {entry.enabled, entry.hint});
            m_enablingRules.append({action, never});
        } else {
            action->setStatusTip(entry.hint);
            if (entry.handler)
                connect(action, &QAction::triggered, this, entry.handler);
            if (entry.enabled)
                m_enablingRules.append({action, entry.enabled});
        }
        if (menu)
            menu->addAction(action);
        else
            addAction(action);
    }
}

bool TfrmMainBase::ExecuteAction(QAction *action)
{
    for (const auto &[ruled, enabled] : std::as_const(m_enablingRules)) {
        if (ruled == action)
            action->setEnabled(!SecurityDisabled(action) && action->isVisible() && enabled());
    }
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

QString TfrmMainBase::PlaceholderHint()
{
    return QStringLiteral("Not available yet: this version has no window for it");
}

void TfrmMainBase::UpdateActions()
{
    // A security rule that disabled or hid an item outranks the item's own rule.
    for (const auto &[action, enabled] : std::as_const(m_enablingRules))
        action->setEnabled(!SecurityDisabled(action) && action->isVisible() && enabled());
}

bool TfrmMainBase::OpenDocument(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || !(url.isLocalFile() || scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return false;
    return Interaction().OpenUrl(url);
}

void TfrmMainBase::openHelpFile(bool search)
{
    if (!QFileInfo::exists(HelpFile)) {
        ShowPlainMessage(QStringLiteral("Error: Help File \"%1\" does not exist.").arg(QDir::toNativeSeparators(HelpFile)));
        return;
    }
    // A modal window blocks every window but its own: while one waits (F1 pressed in it) the
    // help window becomes one of its own, and the frame's again afterwards.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner || owner == m_helpViewer)
        owner = this;
    if (m_helpViewer && m_helpViewer->parentWidget() != owner)
        m_helpViewer->setParent(owner, m_helpViewer->windowFlags());
    // One help window: asking again brings it forward where the reader left it.
    if (!m_helpViewer)
        m_helpViewer = new TfrmHelpViewer(HelpFile, owner);
    m_helpViewer->show();
    m_helpViewer->raise();
    m_helpViewer->activateWindow();
    if (search)
        m_helpViewer->StartSearch();
}

void TfrmMainBase::openSharedFile(const QString &fileName, bool asHelp)
{
    const QString path = SharedDir + fileName;
    if (QFileInfo::exists(path)) {
        OpenDocument(QUrl::fromLocalFile(path));
    } else if (asHelp) {
        ShowPlainMessage(QStringLiteral("Error: Help File \"%1\" does not exist.").arg(QDir::toNativeSeparators(path)));
    } else {
        Interaction().Error(this, QStringLiteral("Error"),
                            QStringLiteral("File \"%1\" does not exist!!!").arg(QDir::toNativeSeparators(path)));
    }
}

void TfrmMainBase::openWebPage(const QString &key, const QString &defaultUrl)
{
    const auto ini = OpenAppIniFile();
    const QUrl url(ini->value(QStringLiteral("Help/") + key, defaultUrl).toString().trimmed());
    if (!OpenDocument(url))
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Cannot open \"%1\"").arg(url.toString()));
}

void TfrmMainBase::changePassword()
{
    if (!Services.ChangePassword)
        return;
    QString currentPassword;
    QString newPassword;
    if (!TfrmChangePassword::AskNewPassword(this, currentPassword, newPassword, GetLoginUserName()))
        return;
    ShowPlainMessage(TdmMainBASE::ChangePasswordResultText(Services.ChangePassword(currentPassword, newPassword)));
}

void TfrmMainBase::ShowPlainMessage(const QString &text)
{
    Interaction().Box(this, QMessageBox::NoIcon, GetAppName(), text, QMessageBox::Ok);
}

// ---- Window events --------------------------------------------------------------------------

bool TfrmMainBase::event(QEvent *event)
{
    // Hints go to panel 0 instead of covering the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        if (m_autoHint)
            SetPanelText(0, static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmMainBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlTop && event->type() == QEvent::MouseButtonDblClick) {
        copyTabList();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const int panel = int(m_panels.indexOf(qobject_cast<QLabel *>(watched)));
        if (panel >= 0)
            stbMainMouseDown(panel, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMainBase::FormCloseQuery()
{
    return true;
}

bool TfrmMainBase::FormClose()
{
    // Ending the program now would leave a half-installed update behind.
    return !(Services.SelfUpdateRunning && Services.SelfUpdateRunning());
}

void TfrmMainBase::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery() || !FormClose()) {
        event->ignore();
        return;
    }
    // The tab windows' own close step: no list reads rows any more, layouts are saved.
    const QList<TfrmMDIChildBase *> children = MDIChildren();
    for (TfrmMDIChildBase *child : children) {
        if (!child->FormCloseQuery()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void TfrmMainBase::FormShow()
{
}

void TfrmMainBase::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMainBase::dragEnterEvent(QDragEnterEvent *event)
{
    if (TDropOutlookTarget::CanAccept(event->mimeData()))
        event->acceptProposedAction();
}

void TfrmMainBase::dropEvent(QDropEvent *event)
{
    TDropOutlookTarget target;
    if (!target.Fetch(event->mimeData()))
        return;
    event->acceptProposedAction();
    if (target.Files.isEmpty()) {
        // Attachments that the mail program names but does not hand over as files cannot be
        // stored; the user saves them from the mail and drops the files.
        Interaction().Inform(this, windowTitle(),
                             QStringLiteral("The mail program did not hand over the dropped attachments as files:"
                                            "\n%1\nSave them to a folder first and drop the saved files.")
                                 .arg(target.FileNames.join(QLatin1Char('\n'))));
        return;
    }
    const QStringList fileNames = target.Files;
    // Only the window in front takes documents; the others ignore the drop.
    if (TfrmMDIChildBase *child = ActiveMDIChild())
        child->StoreDroppedFiles(fileNames);
    Q_EMIT filesDropped(fileNames);
}
