/*
 * Shows the stored files of one object at a time with their upload and delete history, and lets
 * the user open, save, mail, add and delete them. A single panel holding the list and the history
 * moves to whichever page is active, and that page decides CurrentKind and CurrentKey, which
 * address the store. The keys must be set before the window shows, because showEvent picks the
 * visible pages from them and then triggers the first Refresh. A successful add or delete ends in
 * Refresh again; a failed one ends in a message and leaves the list as it was.
 */
#include "inventory/docmanager.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "inventory/documentstore.h"
#include "inventory/photorules.h"
#include "frame/interaction/interaction.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One page of the window: the sheet's object name, its tab caption and the store kind its files
// are kept under.
struct TPageSource
{
    const char *name;
    const char *caption;
    const char *kind;
};

// The rows follow the Page enum, as do the sheets array in the constructor and the keys array in
// PageKey. A new page needs its entry at the same position in each: index 2 is tshVendorAdjuster
// here, "People" as kind and RepresentativeId as key. Pages may share a kind, since the key tells
// their objects apart.
const TPageSource kPages[TfrmDocManager::PageCount] = {
    {"tshCar", "Vehicle", "CarPhotos"},
    {"tshVendor", "Vendor", "Companies"},
    {"tshVendorAdjuster", "Representative", "People"},
    {"tshVendorOffice", "Office", "People"},
    {"tshBuyerCompany", "Buyer", "Companies"},
    {"tshBuyer", "Bidder", "People"},
    {"tshDPVCar", "DPV Vehicle", "CarPhotos"},
    {"tshNetworkCar", "Network Vehicle", "CarPhotos"},
    {"tshTowCall", "Tow Call", "TowCalls"},
};

// The history of one object: its own folder's rows and the rows the store's other writers
// filed under the root with the object kind as prefix. A missing type is the name's part
// between its first and second underscore.
const char *const kHistorySQL =
    "select app_name, domain_name, user_name, action, car_id,"
    " coalesce(nullif(file_type, ''), split_part(file_name, '_', 2)) file_type, file_name,"
    " round(file_size/1024.0, 3) file_size, action_date, directory, directory_prefix"
    " from app_scanned_images"
    " where upper(app_name)='ZELTO' and upper(domain_name)=upper(:domain) and car_id=:key"
    " and (((directory=:root)and(directory_prefix=:prefix))or(directory=:directory))"
    " order by action_date desc";

// Blank, non-numeric or out-of-range text gives 0, which the window takes as "no object".
qint64 numberOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

// A null data module is accepted: the default store then answers false to its calls and the
// history stays closed.
TfrmDocManager::TfrmDocManager(TdmMain *dataModule, QWidget *parent)
    : TfrmEditBase(parent)
    , CacheFolder(GetCacheFolder())
    , PageControl1(Named("PageControl1", new QTabWidget(pnlClient)))
    , lbFiles(Named("lbFiles", new QListWidget))
    , Grid(Named("Grid", new TDBGrid))
    , adsMaster(new TAstaClientDataSet(this))
    , PopFileOperations(Named("PopFileOperations", new QMenu(this)))
    , m_dataModule(dataModule)
    , m_store(std::make_unique<TDataModuleDocumentStore>(dataModule))
    , m_pnlDocuments(Named("pnlDocuments", new QSplitter(Qt::Vertical)))
{
    setObjectName(QStringLiteral("frmDocManager"));
    setWindowTitle(QStringLiteral("Document Management"));
    resize(640, 520);
    // Adds and deletes reach the store at once, so there is nothing a Cancel could take back.
    btnCancel->hide();

    // Addresses of the sheet members in page order, so that the loop can fill them by index.
    QWidget **sheets[PageCount] = {&tshCar,     &tshVendor,      &tshVendorAdjuster, &tshVendorOffice, &tshBuyerCompany,
                                   &tshBuyer,   &tshDPVCar,      &tshNetworkCar,     &tshTowCall};
    for (int page = 0; page < PageCount; ++page) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QLatin1String(kPages[page].name));
        // Constructed with a parent, the layout installs itself on the sheet; the next line and
        // pageChanged rely on sheet->layout() being set.
        new QVBoxLayout(sheet);
        sheet->layout()->setContentsMargins(2, 2, 2, 2);
        PageControl1->addTab(sheet, QLatin1String(kPages[page].caption));
        *sheets[page] = sheet;
    }
    auto *client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(4, 4, 4, 0);
    client->addWidget(PageControl1);

    QFont fixed(QStringLiteral("Courier New"));
    // Lets Qt pick another fixed-pitch font where the named one is absent. The lines are padded
    // with blanks and align in such a font alone.
    fixed.setStyleHint(QFont::TypeWriter);
    lbFiles->setFont(fixed);
    // The lines come sorted as the user reads them, whatever the case of the names.
    lbFiles->setToolTip(QStringLiteral("Double Click to View a File, Right Click for more options"));
    // Makes the list emit customContextMenuRequested, which opens the menu below.
    lbFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    adsMaster->setObjectName(QStringLiteral("adsMaster"));
    adsMaster->SetSQL(QLatin1String(kHistorySQL));
    // Without a connection Refresh still sets the parameters but does not open the history.
    if (m_dataModule)
        adsMaster->SetConnection(m_dataModule->DataConnection());
    Grid->SetDataSet(adsMaster);
    // The history is turned back and forth: a column sorted before comes back the other way.
    Grid->SetTitleSortRemembersDirections(true);
    Grid->setToolTip(QStringLiteral("This is the item (vehicle, company, office, bidder or buyer) document history..."));
    // The member is declared as a plain QWidget but was created as a QSplitter in the initialiser
    // list, so the static cast holds.
    auto *splitter = static_cast<QSplitter *>(m_pnlDocuments);
    splitter->addWidget(lbFiles);
    splitter->addWidget(Grid);
    // One list and history, shown on the active page.
    tshCar->layout()->addWidget(m_pnlDocuments);

    // Creates an action bound to a member function; without a key sequence it gets an empty
    // shortcut.
    const auto action = [this](const char *name, const QString &caption, void (TfrmDocManager::*handler)(),
                               const QKeySequence &keys = {}) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut of this context works through the widgets the action was added to, so the
        // window itself has to own it: Delete and F5 then work with the focus anywhere inside.
        addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    actOpen = action("actOpen", QStringLiteral("&Open"), &TfrmDocManager::actOpenExecute);
    actSave = action("actSave", QStringLiteral("&Save As..."), &TfrmDocManager::actSaveExecute);
    actEmail = action("actEmail", QStringLiteral("&Email File..."), &TfrmDocManager::actEmailExecute);
    actDel = action("actDel", QStringLiteral("&Delete"), &TfrmDocManager::actDelExecute, QKeySequence(Qt::Key_Delete));
    actAdd = action("actAdd", QStringLiteral("&Add..."), &TfrmDocManager::actAddExecute);
    actRefresh = action("actRefresh", QStringLiteral("Refresh"), &TfrmDocManager::Refresh, QKeySequence(Qt::Key_F5));
    PopFileOperations->addActions({actOpen, actSave, actEmail});
    PopFileOperations->addSeparator();
    PopFileOperations->addActions({actAdd, actDel});
    PopFileOperations->addSeparator();
    PopFileOperations->addAction(actRefresh);

    // Connected after the tabs are in place: the first addTab changes the current index and would
    // otherwise run pageChanged before the actions exist.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmDocManager::pageChanged);
    connect(lbFiles, &QListWidget::itemDoubleClicked, this, [this] { actOpenExecute(); });
    connect(lbFiles, &QListWidget::itemSelectionChanged, this, &TfrmDocManager::updateActions);
    connect(lbFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The line under the pointer is the one the menu works on.
        if (QListWidgetItem *item = lbFiles->itemAt(at))
            lbFiles->setCurrentItem(item);
        // Scroll areas report the position in viewport coordinates, hence the mapping from the
        // viewport and not from the list.
        PopFileOperations->popup(lbFiles->viewport()->mapToGlobal(at));
    });
    // Re-reads the history alone, with the parameters the last Refresh set; a closed history is
    // left closed.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (adsMaster->Active())
            RefreshDataSet(adsMaster);
    });

    // The default hand-over to the mail program. It is a replaceable function, so a caller can put
    // another in its place before the window is used.
    MailFile = [](const QString &path, QString *error) {
        TMailMessage message;
        message.Subject = QStringLiteral("Subject");
        message.Attachments << path;
        return SendMail(message, error);
    };
    // Nothing is selected yet, so the actions that need a line start disabled.
    updateActions();
}

// Defined here because the header merely forward-declares TDocumentStore, and unique_ptr needs the
// complete type to destroy it.
TfrmDocManager::~TfrmDocManager() = default;

// The former store is destroyed and the new one takes effect at the next Refresh or action. A null
// store is tolerated: the methods test for it.
void TfrmDocManager::SetStore(std::unique_ptr<TDocumentStore> store)
{
    m_store = std::move(store);
}

int TfrmDocManager::ShowDocuments(const QString &excludeList)
{
    // Normalised before Execute, because the first Refresh runs while the window shows and
    // compares with upper-case names.
    ExcludeList = DocumentExcludeList(excludeList);
    // The 0 is no object key; the window finds its objects through the key members.
    return Execute(0, false);
}

qint64 TfrmDocManager::PageKey(int page) const
{
    // Built from the members at each call, so keys changed by showEvent or ClearKeys count at
    // once. An index outside the pages, such as -1, gives 0.
    const qint64 keys[PageCount] = {CarId,    VendorId, RepresentativeId, OfficeId, BuyerCompanyId,
                                    BidderId, DpvCarId, NetworkCarId,     TowCallId};
    return page >= 0 && page < PageCount ? keys[page] : 0;
}

QString TfrmDocManager::PageKind(int page)
{
    return page >= 0 && page < PageCount ? QLatin1String(kPages[page].kind) : QString();
}

void TfrmDocManager::ClearKeys()
{
    // Called when the window closes, so a reused window needs its keys set again before the next
    // showing.
    CarId = VendorId = RepresentativeId = OfficeId = BuyerCompanyId = BidderId = TowCallId = 0;
    DpvCarId = NetworkCarId = 0;
}

void TfrmDocManager::showEvent(QShowEvent *event)
{
    TfrmEditBase::showEvent(event);
    // Reset first: without a vehicle the ids of an earlier one must not keep their pages visible.
    DpvCarId = NetworkCarId = 0;
    if (CarId > 0 && m_dataModule) {
        const QStringList values = m_dataModule
                                       ->GetFieldsById(CarId, QStringLiteral("PL_INVENTORY"),
                                                       QStringLiteral("DPV_ORIGINAL_ID,DPV_NEW_ID,DOVREL_INVENTORY_ID"))
                                       .split(QLatin1Char(','));
        // A missing or non-numeric part counts as 0, so a short answer does no harm.
        const auto value = [&values](int index) { return index < values.size() ? numberOf(values.at(index)) : 0; };
        // The original's id wins over the new one's. An answer of "0,45,77" gives DpvCarId 45,
        // since the first part is 0, and NetworkCarId 77.
        DpvCarId = value(0) != 0 ? value(0) : value(1);
        NetworkCarId = value(2);
    }
    int first = -1;
    {
        // Hiding tabs and setting the index would each emit currentChanged and read the store and
        // history; the signals stay off until the final page is known.
        const QSignalBlocker quiet(PageControl1);
        // Runs backwards so that first ends as the lowest visible page: with keys on pages 0, 1
        // and 3 it becomes 3, then 1, then 0.
        for (int page = PageCount - 1; page >= 0; --page) {
            const bool shown = PageKey(page) != 0;
            PageControl1->setTabVisible(page, shown);
            if (shown)
                first = page;
        }
        if (first >= 0)
            PageControl1->setCurrentIndex(first);
    }
    // Called by hand because the signal was blocked. With -1 no panel moves, but Refresh still
    // empties the list and closes the history.
    pageChanged(first);
}

void TfrmDocManager::pageChanged(int page)
{
    if (page >= 0 && page < PageCount && PageKey(page) != 0) {
        QWidget *sheet = PageControl1->widget(page);
        // Adding the panel to this layout takes it out of the sheet it was on; show() then makes
        // it visible at once after the change of parent.
        sheet->layout()->addWidget(m_pnlDocuments);
        m_pnlDocuments->show();
    }
    Refresh();
}

QString TfrmDocManager::objectType() const
{
    return DocumentObjectType(CurrentKind);
}

void TfrmDocManager::Refresh()
{
    const int page = PageControl1->currentIndex();
    // Without a key the page counts as inactive even when the tab widget still reports it as
    // current.
    const bool active = page >= 0 && PageKey(page) != 0 && PageControl1->isTabVisible(page);
    CurrentKind = active ? PageKind(page) : QString();
    CurrentKey = active ? PageKey(page) : 0;
    fillFileList();
    // Closed before the parameters change, so that a page without a key shows no rows of the
    // former object.
    adsMaster->Close();
    if (active) {
        const QString kind = CurrentKind.toUpper();
        adsMaster->ParamByName(QStringLiteral("domain"))->SetValue(m_dataModule ? m_dataModule->LoginDomain().toUpper() : QString());
        adsMaster->ParamByName(QStringLiteral("key"))->SetValue(CurrentKey);
        adsMaster->ParamByName(QStringLiteral("root"))->SetValue(QStringLiteral("ZELTO.ROOT"));
        adsMaster->ParamByName(QStringLiteral("prefix"))->SetValue(kind);
        // For the vendor page the query matches the directory ZELTO.COMPANIES, or ZELTO.ROOT with
        // the prefix COMPANIES. Both are built in upper case because the SQL compares these two
        // columns exactly.
        adsMaster->ParamByName(QStringLiteral("directory"))->SetValue(QString(QStringLiteral("ZELTO.") + kind));
        if (adsMaster->Connection()) {
            RefreshDataSet(adsMaster);
            Grid->ShowColumns({{QStringLiteral("ACTION_DATE"), QStringLiteral("Date")},
                               {QStringLiteral("ACTION"), QStringLiteral("Action")},
                               {QStringLiteral("USER_NAME"), QStringLiteral("User Name")},
                               {QStringLiteral("FILE_TYPE"), QStringLiteral("Doc Type")},
                               {QStringLiteral("FILE_NAME"), QStringLiteral("File Name")},
                               {QStringLiteral("FILE_SIZE"), QStringLiteral("Size (kB)")}});
            // The query yields kilobytes with three decimals and the grid shows one: 1536 bytes
            // become 1.500 and appear as 1.5.
            adsMaster->SetDisplayFormat({QStringLiteral("FILE_SIZE")}, QStringLiteral("#,##0.0"));
            Grid->ApplyGridSort();
        }
        PageControl1->setToolTip(QStringLiteral("%1 ID: %2").arg(PageControl1->tabText(page).trimmed()).arg(CurrentKey));
    } else {
        PageControl1->setToolTip(QString());
    }
}

void TfrmDocManager::fillFileList()
{
    lbFiles->clear();
    if (CurrentKey == 0 || !m_store)
        return;
    QList<TStoredFileEntry> files;
    // A store that cannot list leaves the list empty without a message.
    if (!m_store->List(objectType(), CurrentKey, files))
        return;
    lbFiles->addItems(StoredDocumentLines(files, CurrentKey, ExcludeList));
    updateActions();
}

void TfrmDocManager::updateActions()
{
    // Add and Refresh are left out, since they work without a selected line.
    const bool selected = !lbFiles->selectedItems().isEmpty();
    for (QAction *a : {actOpen, actSave, actEmail, actDel})
        a->setEnabled(selected);
}

QString TfrmDocManager::SelectedFileName() const
{
    const QList<QListWidgetItem *> items = lbFiles->selectedItems();
    // The list keeps no separate name, so it is cut back out of the line's text; a line that
    // yields no plain file name counts as no selection for the actions.
    return items.isEmpty() ? QString() : SelectedDocumentName(items.first()->text());
}

QString TfrmDocManager::download(const QString &name)
{
    QDir().mkpath(CacheFolder);
    const QString path = QDir(CacheFolder).filePath(name);
    // Tested from left to right: an empty name or a missing store never reaches Get. The last test
    // catches a Get that reports success without leaving a file.
    if (name.isEmpty() || !m_store || !m_store->Get(objectType(), CurrentKey, name, path) || !QFileInfo::exists(path)) {
        Interaction().Error(this, windowTitle(), QStringLiteral("Cannot Download the file \"%1\" from the server!!!").arg(name));
        return {};
    }
    return path;
}

void TfrmDocManager::actOpenExecute()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    // A stored file is opened with the desktop's program for it: only documents and pictures.
    if (!IsOpenableStoredFile(name)) {
        Interaction().Error(this, windowTitle(), QStringLiteral("Files of this kind are not opened: \"%1\"").arg(name));
        return;
    }
    const QString path = download(name);
    if (!path.isEmpty())
        Interaction().OpenFileOrWarn(path);
}

void TfrmDocManager::actSaveExecute()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    // Asked before the download, so a cancelled dialog costs no transfer.
    const QString target = Interaction().ChooseFile(this, TInteraction::FileChoice::Save, QString(), name);
    if (target.isEmpty())
        return;
    const QString path = download(name);
    // If the user picks the cached copy itself as target, it is already in place; going on would
    // remove it before it could be copied.
    if (path.isEmpty() || QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return;
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (!QFile::copy(path, target))
        Interaction().Error(this, windowTitle(), QStringLiteral("Cannot write the file \"%1\"!!!").arg(target));
}

void TfrmDocManager::actEmailExecute()
{
    const QString name = SelectedFileName();
    if (name.isEmpty())
        return;
    const QString path = download(name);
    if (path.isEmpty() || !MailFile)
        return;
    QString error;
    if (!MailFile(path, &error))
        Interaction().Error(this, windowTitle(), error);
}

void TfrmDocManager::actDelExecute()
{
    const QString name = SelectedFileName();
    // The name is tested first, so no question appears without a selection.
    if (name.isEmpty() ||
        Interaction().Box(this, QMessageBox::NoIcon, windowTitle(),
                          QStringLiteral("Do You Really Want To Delete the file \"%1\" on the server?").arg(name),
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    bool deleted = false;
    {
        // The wait cursor lasts for this block and is gone before the list is re-read or a message
        // shows.
        const WaitCursor wait;
        deleted = m_store && m_store->Delete(objectType(), CurrentKey, name);
    }
    if (deleted)
        Refresh();
    else
        Interaction().Error(this, windowTitle(), QStringLiteral("Cannot Delete the file \"%1\" on the server!!!").arg(name));
}

void TfrmDocManager::actAddExecute()
{
    // Without an active object there is no key to file a document under.
    if (CurrentKey == 0)
        return;
    const QString file =
        Interaction().ChooseFile(this, TInteraction::FileChoice::Open, QString(), QString(), QStringLiteral("*.*"));
    if (file.isEmpty())
        return;
    bool stored = false;
    {
        const WaitCursor wait;
        // The type comes from the local name: "Bill of Sale.pdf" is stored under "Bill of Sale". A
        // missing store counts as a failure.
        stored = m_store && m_store->AddDocument(objectType(), CurrentKey, DocumentTypeOfFile(file), file);
    }
    if (stored)
        Refresh();
    else
        Interaction().Error(this, windowTitle(), QStringLiteral("Cannot Save the file \"%1\" on the server!!!").arg(file));
}

void TfrmDocManager::done(int result)
{
    // The base ends the dialog first; the keys are dropped afterwards, whatever the result.
    TfrmEditBase::done(result);
    ClearKeys();
}

void SetVehicleDocumentKeys(TfrmDocManager &manager, TdmMain &dataModule, qint64 carId, qint64 representativeId,
                            qint64 officeId, qint64 bidderId)
{
    // An id of 0 or less is answered with 0 without asking the server, which in turn hides the
    // company's page.
    const auto companyOf = [&dataModule](qint64 orgboxId) -> qint64 {
        if (orgboxId <= 0)
            return 0;
        return numberOf(dataModule.GetFieldsById(orgboxId, QStringLiteral("PL_ORGBOX"), QStringLiteral("COMPANY_ID")));
    };
    // TowCallId is left alone, so a fresh manager shows no tow call page for a vehicle.
    manager.CarId = carId;
    manager.RepresentativeId = representativeId;
    manager.OfficeId = officeId;
    manager.VendorId = companyOf(officeId);
    manager.BidderId = bidderId;
    manager.BuyerCompanyId = companyOf(bidderId);
}

void ShowVehicleDocuments(TdmMain &dataModule, qint64 carId, qint64 representativeId, qint64 officeId, qint64 bidderId,
                          const QString &excludeList)
{
    // The manager can live on the stack because ShowDocuments returns after the modal window has
    // closed.
    TfrmDocManager manager(&dataModule);
    SetVehicleDocumentKeys(manager, dataModule, carId, representativeId, officeId, bidderId);
    manager.ShowDocuments(excludeList);
}
