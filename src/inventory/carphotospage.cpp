/*
 * Shows a vehicle's twelve photo slots beside tabs of stored, local, clipboard and other files,
 * and fills, swaps, clears or deletes slots by drag, menu or batch. The dataset fields PICTURE1 to
 * PICTURE12 hold a file name per slot; the pictures come from Store and are kept in PhotoCacheDir.
 * Prepare sets that folder and must run for a vehicle before ShowPhotos, which lists the store,
 * fetches missing slot pictures and paints them. A stored file is assigned by SetCarPhotoName
 * alone, while a new one goes through SetCarPhotoFromFile, which uploads it first. PhotosLoaded
 * stops ShowPhotos from listing again until it is reset.
 */
#include "inventory/carphotospage.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "frame/services/executefile.h"
#include "common/zexception.h"
#include "inventory/carphotostore.h"
#include "inventory/photorules.h"
#include "inventory/previewpictures.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QTime>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A QDrag does not start without MIME data, so the slot number travels under this type. The drop
// code here goes by the source widget and does not read the number back.
const char *const kSlotMime = "application/x-zelto-photo";

// The button starts hidden and without a caption; SetUpAutoButtons later gives it a text and a
// "count" property and decides whether it shows.
QPushButton *autoButton(QWidget *parent, const char *name)
{
    auto *button = NamedButton(parent, name, QString());
    button->hide();
    return button;
}

} // namespace

// ---- TPhotoSlot ----------------------------------------------------------------------------

TPhotoSlot::TPhotoSlot(int slot, QWidget *parent)
    : QLabel(parent)
    , m_slot(slot)
{
    // Slot 0 is the preview: it takes no drops, but a picture in it can be dragged onto a numbered
    // slot.
    setAcceptDrops(slot > 0);
    setScaledContents(true);
    setFrameShape(QFrame::Box);
    setMinimumSize(120, 90);
    setAlignment(Qt::AlignCenter);
}

// A left press on a picture starts the drag at once, without waiting for the mouse to move. exec
// returns only when the drag has ended, so the drop has already been handled by then.
void TPhotoSlot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !HasPicture())
        return QLabel::mousePressEvent(event);
    // Neither object is deleted here: the drag takes over the MIME data, and Qt disposes of the
    // drag when it is finished.
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kSlotMime), QByteArray::number(m_slot));
    drag->setMimeData(mime);
    drag->setPixmap(pixmap().scaled(64, 48, Qt::KeepAspectRatio));
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void TPhotoSlot::dragEnterEvent(QDragEnterEvent *event)
{
    // From the local or the server list, or from any picture but this one.
    auto *source = qobject_cast<QWidget *>(event->source());
    // The source is null when the drag comes from another application, so files dragged in from a
    // file manager are not accepted.
    if (source && source != this && (qobject_cast<QListWidget *>(source) || qobject_cast<TPhotoSlot *>(source)))
        event->acceptProposedAction();
}

// The slot only reports its number and where the drag came from. What the drop means depends on
// the current tab, which DropOnSlot looks up.
void TPhotoSlot::dropEvent(QDropEvent *event)
{
    auto *source = qobject_cast<QWidget *>(event->source());
    if (source && source != this) {
        event->acceptProposedAction();
        Q_EMIT dropped(m_slot, source);
    }
}

void TPhotoSlot::contextMenuEvent(QContextMenuEvent *event)
{
    // The preview opens no menu, because the menu's actions work on PICTURE fields, which start at
    // 1.
    if (m_slot > 0)
        Q_EMIT menuRequested(m_slot, event->globalPos());
}

// ---- TCarPhotosPage ------------------------------------------------------------------------

TCarPhotosPage::TCarPhotosPage(TAstaClientDataSet *master, QWidget *parent)
    : QWidget(parent)
    , lblVehicle(Named("lblVehicle", new QLabel(QStringLiteral("Stock#, Year, Make, Model, VIN..."), this)))
    , pgFiles(Named("pgFiles", new QTabWidget(this)))
    , lstServerFiles(Named("lstServerFiles", new QListWidget(this)))
    , txtLocalDir(Named("txtLocalDir", new QLineEdit(this)))
    , btnLocalDir(NamedButton(this, "btnLocalDir", QStringLiteral("...")))
    , lstFiles(Named("lstFiles", new QListWidget(this)))
    , txtVideo1(Named("txtVideo1", new TDBEdit(this)))
    , txtVideo2(Named("txtVideo2", new TDBEdit(this)))
    , lblClipboard(Named("lblClipboard", new QLabel(QStringLiteral("Image is not available"), this)))
    , btnPasteFromClipboard(NamedButton(this, "btnPasteFromClipboard", QStringLiteral("Paste From Clipboard")))
    , lbEstimates(Named("lbEstimates", new QListWidget(this)))
    , imgPreview(Named("imgPreview", new TPhotoSlot(0, this)))
    , btnAutoX(autoButton(this, "btnAutoX"))
    , btnAutoY(autoButton(this, "btnAutoY"))
    , btnAutoZ(autoButton(this, "btnAutoZ"))
    , btnDeleteLocalPics(NamedButton(this, "btnDeleteLocalPics", QStringLiteral("Delete"), QStringLiteral("Delete Local Pictures")))
    , btnEmailPictures(NamedButton(this, "btnEmailPictures", QStringLiteral("E-Mail Pictures")))
    , cbxAutoAdvance(Named("cbxAutoAdvance", new QCheckBox(QStringLiteral("Auto Advance Photo on new Stock # "), this)))
    , cbxStockLast(Named("cbxStockLast", new QCheckBox(QStringLiteral("Add Stock# photo as last photo"), this)))
    , cbxFeatured(Named("cbxFeatured", new TDBCheckBox(this)))
    , popPicture(Named("popPicture", new QMenu(this)))
    , popLocal(Named("popLocal", new QMenu(this)))
    , tmrClipboard(Named("tmrClipboard", new QTimer(this)))
    , m_master(master)
{
    setObjectName(QStringLiteral("tsPhotos"));
    auto *slots = new QGridLayout;
    // The grid is walked by row and column, but PhotoSlotAt picks the number, so the list is
    // filled first and each image is then put at slot - 1. The numbers must be 1 to 12 without
    // repeats; a gap would leave a null pointer that Prepare goes on to use.
    for (int n = 1; n <= 12; ++n)
        imgPic << nullptr;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int slot = PhotoSlotAt(row, column);
            auto *image = new TPhotoSlot(slot, this);
            image->setObjectName(QStringLiteral("imgPic%1").arg(slot));
            image->setToolTip(PhotoSlotHint(slot));
            imgPic[slot - 1] = image;
            auto *caption = new QLabel(PhotoSlotCaption(slot), this);
            // Each row of photos takes two grid rows, caption above image: photo row 1 has its
            // captions in grid row 2 and its images in row 3.
            slots->addWidget(caption, row * 2, column);
            slots->addWidget(image, row * 2 + 1, column);
            connect(image, &TPhotoSlot::dropped, this, &TCarPhotosPage::DropOnSlot);
            connect(image, &TPhotoSlot::menuRequested, this, [this](int slot, const QPoint &at) {
                // All slots share one menu, so the slot is noted before it opens; the actions read
                // m_menuSlot when they are triggered.
                m_menuSlot = slot;
                popPicture->popup(at);
            });
        }
    }
    QAction *view = popPicture->addAction(QStringLiteral("View Photo"));
    view->setObjectName(QStringLiteral("ViewPhoto1"));
    connect(view, &QAction::triggered, this, [this] { ViewPhoto(m_menuSlot); });
    QAction *clear = popPicture->addAction(QStringLiteral("Clear Photo"));
    clear->setObjectName(QStringLiteral("mniClearPhoto"));
    connect(clear, &QAction::triggered, this, [this] { ClearPhoto(m_menuSlot); });
    QAction *remove = popPicture->addAction(QStringLiteral("Delete Photo"));
    remove->setObjectName(QStringLiteral("mniDeletePhoto"));
    connect(remove, &QAction::triggered, this, [this] { DeletePhoto(m_menuSlot); });

    // The file area.
    tsServer = new QWidget(pgFiles);
    tsServer->setObjectName(QStringLiteral("tsServer"));
    (new QVBoxLayout(tsServer))->addWidget(lstServerFiles);
    lstServerFiles->setDragEnabled(true);
    lstServerFiles->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *refreshServer = new QAction(QStringLiteral("Refresh"), lstServerFiles);
    refreshServer->setObjectName(QStringLiteral("Refresh1"));
    lstServerFiles->addAction(refreshServer);
    connect(refreshServer, &QAction::triggered, this, [this] {
        // Without this reset ShowPhotos would return at once and the refresh would do nothing.
        PhotosLoaded = false;
        ShowPhotos();
    });
    pgFiles->addTab(tsServer, QStringLiteral("Server"));

    tsLocal = new QWidget(pgFiles);
    tsLocal->setObjectName(QStringLiteral("tsLocal"));
    auto *local = new QVBoxLayout(tsLocal);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(txtLocalDir, 1);
    dirRow->addWidget(btnLocalDir);
    local->addLayout(dirRow);
    local->addWidget(lstFiles);
    lstFiles->setDragEnabled(true);
    pgFiles->addTab(tsLocal, QStringLiteral("Local"));
    const QString fileNameHint = QStringLiteral("To use in conjunction with Photo Daemon to load additional pictures...");
    QAction *byId = popLocal->addAction(QStringLiteral("Find a Car by Internal # in File Name"));
    byId->setObjectName(QStringLiteral("FindaCarbyInternalID1"));
    byId->setToolTip(fileNameHint);
    QAction *byStock = popLocal->addAction(QStringLiteral("Find a Car by Stock # in File Name"));
    byStock->setObjectName(QStringLiteral("FindaCarbyStockinFileName1"));
    byStock->setToolTip(fileNameHint);
    QAction *deleteFile = popLocal->addAction(QStringLiteral("Delete File..."));
    deleteFile->setObjectName(QStringLiteral("DeleteFile1"));
    QAction *refreshLocal = popLocal->addAction(QStringLiteral("Refresh"));
    refreshLocal->setObjectName(QStringLiteral("Refresh2"));
    // Passes on ten characters of the selected file name, starting at the third:
    // "ab1234567890_1.jpg" gives "1234567890". The kind says how to search, 1 by internal number
    // and 2 by stock number. Nothing happens without a selected file or a FindCarByFileName
    // handler.
    const auto numberInName = [this](int kind) {
        if (lstFiles->currentItem() && FindCarByFileName)
            FindCarByFileName(kind, lstFiles->currentItem()->text().mid(2, 10));
    };
    connect(byId, &QAction::triggered, this, [numberInName] { numberInName(1); });
    connect(byStock, &QAction::triggered, this, [numberInName] { numberInName(2); });
    connect(deleteFile, &QAction::triggered, this, [this] {
        const QString path = localPath(lstFiles->currentRow());
        if (path.isEmpty()
            || !Interaction().ConfirmYesNo(nullptr, window()->windowTitle(),
                             QStringLiteral("Are you sure you want to delete local file: %1?").arg(QFileInfo(path).fileName())))
            return;
        QFile::remove(path);
        // Reading the folder again drops the deleted entry and selects the file that moved into
        // its row, so several files can be deleted in turn.
        SetLocalFolder(txtLocalDir->text());
    });
    connect(refreshLocal, &QAction::triggered, this, [this] { SetLocalFolder(txtLocalDir->text()); });
    AttachGridPopup(lstFiles, popLocal);
    connect(btnLocalDir, &QPushButton::clicked, this, [this] {
        const QString folder =
            Interaction().ChooseFile(this, TInteraction::FileChoice::Folder, window()->windowTitle(), txtLocalDir->text());
        if (!folder.isEmpty())
            SetLocalFolder(folder);
    });
    connect(txtLocalDir, &QLineEdit::editingFinished, this, [this] { SetLocalFolder(txtLocalDir->text()); });

    tsVideo = new QWidget(pgFiles);
    tsVideo->setObjectName(QStringLiteral("tsVideo"));
    auto *video = new TFormRows(tsVideo);
    tsVideo->setLayout(video);
    video->Add(QStringLiteral("Video 1:"), txtVideo1);
    video->Add(QStringLiteral("Video 2:"), txtVideo2);
    video->setRowStretch(2, 1);
    txtVideo1->SetDataSource(m_master, QStringLiteral("VIDEO1"));
    txtVideo2->SetDataSource(m_master, QStringLiteral("VIDEO2"));
    pgFiles->addTab(tsVideo, QStringLiteral("Video"));

    tsClipboard = new QWidget(pgFiles);
    tsClipboard->setObjectName(QStringLiteral("tsClipboard"));
    auto *clipboard = new QVBoxLayout(tsClipboard);
    clipboard->addWidget(lblClipboard);
    clipboard->addWidget(btnPasteFromClipboard);
    clipboard->addStretch(1);
    pgFiles->addTab(tsClipboard, QStringLiteral("Clipboard"));

    tsOtherFiles = new QWidget(pgFiles);
    tsOtherFiles->setObjectName(QStringLiteral("tsOtherFiles"));
    (new QVBoxLayout(tsOtherFiles))->addWidget(lbEstimates);
    lbEstimates->setToolTip(QStringLiteral("Double Click to View an Estimate File"));
    lbEstimates->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *viewFile = new QAction(QStringLiteral("View File"), lbEstimates);
    viewFile->setObjectName(QStringLiteral("ViewFile1"));
    lbEstimates->addAction(viewFile);
    auto *refreshOther = new QAction(QStringLiteral("Refresh"), lbEstimates);
    lbEstimates->addAction(refreshOther);
    connect(viewFile, &QAction::triggered, this, [this] {
        if (lbEstimates->currentItem())
            ViewOtherFile(lbEstimates->currentItem()->text());
    });
    connect(refreshOther, &QAction::triggered, this, [this] {
        PhotosLoaded = false;
        ShowPhotos();
    });
    connect(lbEstimates, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { ViewOtherFile(item->text()); });
    pgFiles->addTab(tsOtherFiles, QStringLiteral("Other Files"));

    cbxFeatured->setText(QStringLiteral("Featured Vehicle"));
    cbxFeatured->setToolTip(QStringLiteral("The vehicle shows in the featured section of the pool's web site"));
    cbxFeatured->SetDataSource(m_master, QStringLiteral("FEATURED_VEHICLE"));
    imgPreview->setMinimumSize(320, 240);

    auto *side = new QVBoxLayout;
    side->addWidget(lblVehicle);
    side->addWidget(pgFiles, 1);
    side->addWidget(imgPreview);
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btnAutoX, btnAutoY, btnAutoZ, btnDeleteLocalPics, btnEmailPictures})
        buttons->addWidget(w);
    side->addLayout(buttons);
    side->addWidget(cbxAutoAdvance);
    side->addWidget(cbxStockLast);
    side->addWidget(cbxFeatured);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(slots, 3);
    layout->addLayout(side, 2);

    connect(lstServerFiles, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // The item is null when the list is emptied; the preview is then left as it is.
        if (item)
            LoadCarPhoto(imgPreview, item->text());
    });
    connect(lstFiles, &QListWidget::currentRowChanged, this, [this](int row) { previewFile(localPath(row)); });
    // A click shows the entry again, also the current one after a page change cleared the preview.
    connect(lstServerFiles, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { LoadCarPhoto(imgPreview, item->text()); });
    connect(lstFiles, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { previewFile(localPath(lstFiles->row(item))); });
    connect(pgFiles, &QTabWidget::currentChanged, this, [this] {
        // The preview must not outlive its tab: on the clipboard tab DropOnSlot takes whatever
        // picture is in it as the pasted one and uploads it.
        imgPreview->clear();
        const bool clipboardShown = pgFiles->currentWidget() == tsClipboard;
        if (clipboardShown) {
            // The first check runs right away, so that the label and the button are right before
            // the timer's first second is over. The clipboard is polled only while its tab shows.
            ClipboardTick();
            tmrClipboard->start();
        } else {
            tmrClipboard->stop();
        }
    });
    tmrClipboard->setInterval(1000);
    connect(tmrClipboard, &QTimer::timeout, this, &TCarPhotosPage::ClipboardTick);
    connect(btnPasteFromClipboard, &QPushButton::clicked, this, [this] {
        // The clipboard can change between the last tick and the click, so the image is tested
        // again before it replaces the preview.
        const QImage image = QApplication::clipboard()->image();
        if (!image.isNull())
            imgPreview->setPixmap(QPixmap::fromImage(image));
    });
    for (QPushButton *button : {btnAutoX, btnAutoY, btnAutoZ})
        connect(button, &QPushButton::clicked, this, [this, button] { AutoSet(button); });
    connect(btnDeleteLocalPics, &QPushButton::clicked, this, [this] {
        // The files to delete are those listed on the local tab, so on another tab, where the user
        // does not see them, the button does nothing.
        if (pgFiles->currentWidget() != tsLocal)
            return;
        if (Interaction().ConfirmYesNo(nullptr, window()->windowTitle(),
                         QStringLiteral("Are you sure you want to delete all %1 photos in the selected directory?").arg(lstFiles->count()))) {
            // The entries stay in the list while their files are removed, so the row numbers hold
            // through the loop; the list is read anew afterwards.
            for (int row = 0; row < lstFiles->count(); ++row)
                QFile::remove(localPath(row));
        }
        SetLocalFolder(txtLocalDir->text());
    });
    connect(btnEmailPictures, &QPushButton::clicked, this, &TCarPhotosPage::EmailPictures);
}

// Empties the page for the vehicle that VehicleId now names. It loads nothing itself; it only
// resets PhotosLoaded, so that the next ShowPhotos does the work.
void TCarPhotosPage::Prepare()
{
    PhotosLoaded = false;
    // A folder per vehicle id keeps equal file names of two vehicles apart. The closing slash is
    // needed, since file names are appended to this text directly.
    PhotoCacheDir = RunTempFolder() + QString::number(VehicleId ? VehicleId() : 0) + QLatin1Char('/');
    QDir().mkpath(PhotoCacheDir);
    for (TPhotoSlot *image : std::as_const(imgPic))
        image->clear();
    imgPreview->clear();
    lbEstimates->clear();
    lstServerFiles->clear();
}

// Gives each button its batch size from AutoSetCounts. Counts of 8, 0 and 12 show X with 8 and Z
// with 12 and hide Y; a missing entry counts as 0. With no count above 0, X alone is offered with
// 6, so one button is left to use. AutoSet reads the size back from the "count" property, not from
// the caption.
void TCarPhotosPage::SetUpAutoButtons()
{
    const QList<int> counts = AutoSetCounts ? AutoSetCounts() : QList<int>();
    const QList<QPushButton *> buttons{btnAutoX, btnAutoY, btnAutoZ};
    bool any = false;
    for (int i = 0; i < buttons.size(); ++i) {
        const int count = i < counts.size() ? counts.at(i) : 0;
        buttons.at(i)->setVisible(count > 0);
        if (count > 0) {
            buttons.at(i)->setText(QStringLiteral("Auto Set %1 pics").arg(count));
            buttons.at(i)->setProperty("count", count);
            any = true;
        }
    }
    if (!any) {
        btnAutoX->setText(QStringLiteral("Auto Set %1 pics").arg(6));
        btnAutoX->setProperty("count", 6);
        btnAutoX->setVisible(true);
    }
}

// An inactive dataset, a missing field and a blank name all give an empty string, so callers can
// treat each of them as an empty slot.
QString TCarPhotosPage::SlotName(int slot) const
{
    const TField *field = m_master->Active() ? m_master->FindField(QStringLiteral("PICTURE%1").arg(slot)) : nullptr;
    return field ? field->AsString().trimmed() : QString();
}

// Lists the vehicle's stored files, splits them between the server and the other list and paints
// the slots. Repeated calls cost nothing until Prepare or a refresh resets PhotosLoaded.
void TCarPhotosPage::ShowPhotos()
{
    if (PhotosLoaded || !Store)
        return;
    setEnabled(false);
    // Listing and downloading block the event loop, so the disabled state is drawn now; otherwise
    // it would not be seen before the work is over.
    repaint();
    QList<TStoredFile> files;
    QStringList names;
    if (Store()->List(VehicleId(), files)) {
        for (const TStoredFile &file : std::as_const(files))
            names << file.Name;
    }
    QStringList slotNames;
    for (int slot = 1; slot <= 12; ++slot)
        slotNames << SlotName(slot);
    const TStoredNameSort sorted = SortStoredNames(names, slotNames);
    lbEstimates->clear();
    lstServerFiles->clear();
    imgPreview->clear();
    lstServerFiles->addItems(sorted.Photos);
    lbEstimates->addItems(sorted.Others);
    // Must come after the server list is filled, because LoadCarPhotos fetches only names it finds
    // in that list.
    LoadCarPhotos();
    PhotosLoaded = true;
    setEnabled(true);
}

// Works in two passes: the first gathers the slot pictures missing from the cache, so that one Get
// fetches them together, and the second paints the slots from the cache folder.
void TCarPhotosPage::LoadCarPhotos()
{
    QStringList names;
    QStringList paths;
    for (int slot = 1; slot <= 12; ++slot) {
        const QString name = PlainStoredName(SlotName(slot));
        // Skips what needs no download or cannot have one: empty slots, cached files, a name
        // already gathered for an earlier slot, and names the server list lacks. The list is
        // searched without regard to case.
        if (name.isEmpty() || QFileInfo::exists(PhotoCacheDir + name) || names.contains(name)
            || lstServerFiles->findItems(name, Qt::MatchFixedString).isEmpty())
            continue;
        // The two lists run in parallel: the file at an index of names is to be written to the
        // path at the same index.
        names << name;
        paths << PhotoCacheDir + name;
    }
    if (!names.isEmpty() && Store)
        Store()->Get(VehicleId(), names, paths);
    for (int slot = 1; slot <= 12; ++slot) {
        const QString name = PlainStoredName(SlotName(slot));
        // The disk is asked, not the result of Get, so files that did arrive are shown even if
        // others did not. It also keeps LoadCarPhoto from trying a separate download for each
        // missing file.
        if (!name.isEmpty() && QFileInfo::exists(PhotoCacheDir + name))
            LoadCarPhoto(imgPic.at(slot - 1), name);
        else
            imgPic.at(slot - 1)->clear();
    }
}

// Shows one stored picture in a label, from the cache if it is there and otherwise after fetching
// it. An empty name, a failed download or a file that is no readable image leaves the label blank
// instead of showing the previous picture.
void TCarPhotosPage::LoadCarPhoto(QLabel *image, const QString &storedName)
{
    const QString name = PlainStoredName(storedName);
    if (name.isEmpty()) {
        image->clear();
        return;
    }
    const QString path = PhotoCacheDir + name;
    // Get runs only when the file is not cached, and a missing Store counts as a failed download.
    if (!QFileInfo::exists(path) && !(Store && Store()->Get(VehicleId(), {name}, {path}))) {
        image->clear();
        return;
    }
    const QPixmap picture(path);
    if (picture.isNull())
        image->clear();
    else
        image->setPixmap(picture);
}

// Writes the slot's file name and repaints the slot. The change stays in the record being edited:
// unlike emptySlot, this does not post. The slot must be 1 to 12, and an empty name clears the
// field.
void TCarPhotosPage::SetCarPhotoName(int slot, const QString &name)
{
    m_master->Edit();
    TField *field = m_master->FieldByName(QStringLiteral("PICTURE%1").arg(slot));
    if (name.isEmpty())
        field->Clear();
    else
        field->SetValue(name);
    LoadCarPhoto(imgPic.at(slot - 1), name);
}

// Uploads a local file and assigns it to the slot. The steps depend on each other: the name must
// be settled before the upload, and the cache filled before the slot is painted. If the upload
// fails it returns false, with the slot, the server list and the vehicle's cache folder unchanged.
// Store must be set.
bool TCarPhotosPage::SetCarPhotoFromFile(int slot, const QString &path)
{
    QString source = path;
    QString name = QFileInfo(path).fileName();
    // A file named like a stored photo goes up under a time-stamped name, so that it does not
    // replace that photo.
    if (!lstServerFiles->findItems(name, Qt::MatchFixedString).isEmpty()) {
        const QString copy = GetCacheFolder() + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")) + name;
        // QFile::copy does not overwrite, so a file left under this name has to go first.
        QFile::remove(copy);
        if (QFile::copy(path, copy))
            source = copy;
    }
    source = Store()->Shrink(source);
    // Shrink may hand back another path, so the name is taken again; the slot has to refer to the
    // file that is really uploaded.
    name = QFileInfo(source).fileName();
    if (!Store()->Add(VehicleId(), source))
        return false;
    // An older cached file of this name would block the copy, and LoadCarPhoto would then show the
    // old picture. With the new copy in place, the slot is painted without a download.
    QFile::remove(PhotoCacheDir + name);
    QFile::copy(source, PhotoCacheDir + name);
    if (lstServerFiles->findItems(name, Qt::MatchFixedString).isEmpty())
        lstServerFiles->addItem(name);
    SetCarPhotoName(slot, name);
    return true;
}

// Chooses by the current tab first and by the source second. The clipboard tab claims every drop,
// the server and local tabs claim those from their list or the preview, and what is left is a drag
// from one slot to another.
void TCarPhotosPage::DropOnSlot(int slot, QWidget *source)
{
    QWidget *page = pgFiles->currentWidget();
    if (page == tsClipboard) {
        if (imgPreview->pixmap().isNull())
            return;
        // The time down to the millisecond gives pictures dropped one after another different file
        // names.
        const QString file = RunTempFolder() + QTime::currentTime().toString(QStringLiteral("HHmmsszzz")) + QStringLiteral(".jpg");
        if (imgPreview->pixmap().save(file, "JPG"))
            SetCarPhotoFromFile(slot, file);
        // An empty preview is also what lets ClipboardTick grab the next image.
        imgPreview->clear();
        return;
    }
    if (page == tsServer && (source == imgPreview || source == lstServerFiles || source == lstServerFiles->viewport())) {
        // The file is already in the store, so assigning its name is enough and nothing is
        // uploaded.
        if (lstServerFiles->currentItem())
            SetCarPhotoName(slot, lstServerFiles->currentItem()->text());
        return;
    }
    if (page == tsLocal && (source == imgPreview || source == lstFiles || source == lstFiles->viewport())) {
        const QString path = localPath(lstFiles->currentRow());
        if (!path.isEmpty())
            SetCarPhotoFromFile(slot, path);
        return;
    }
    auto *other = qobject_cast<TPhotoSlot *>(source);
    if (other && other->Slot() > 0 && other->Slot() != slot) {
        // Both names are read before either is written, or the second slot would get its own name
        // back. If slot 2 holds a.jpg and is dropped on slot 5 with b.jpg, 5 gets a.jpg and 2 gets
        // b.jpg. Dropping on an empty slot therefore moves the picture.
        const QString mine = SlotName(slot);
        const QString theirs = SlotName(other->Slot());
        SetCarPhotoName(slot, theirs);
        SetCarPhotoName(other->Slot(), mine);
    }
}

// Clears the slot's field and posts at once. If the dataset raises a ZException, the user sees its
// message, the image stays and the result is false, so that callers do not report success.
bool TCarPhotosPage::emptySlot(int slot)
{
    try {
        m_master->Edit();
        m_master->FieldByName(QStringLiteral("PICTURE%1").arg(slot))->Clear();
        m_master->Post();
    } catch (const ZException &e) {
        Interaction().Error(this, window()->windowTitle(), e.message());
        return false;
    }
    imgPic.at(slot - 1)->clear();
    return true;
}

// Only the vehicle's reference goes; the file stays in the store and in the server list and can be
// dropped on a slot again. An empty slot is passed over without a message.
void TCarPhotosPage::ClearPhoto(int slot)
{
    if (slot < 1 || SlotName(slot).isEmpty() || !emptySlot(slot))
        return;
    Interaction().Inform(this, window()->windowTitle(), QStringLiteral("Picture %1 was cleared.").arg(slot));
}

void TCarPhotosPage::DeletePhoto(int slot)
{
    const QString name = slot >= 1 ? SlotName(slot) : QString();
    // The name is read first because emptySlot erases it. The store comes before the field, so a
    // failed deletion leaves the slot still naming its file.
    if (name.isEmpty() || !Store()->Delete(VehicleId(), name) || !emptySlot(slot))
        return;
    // Deleting a list item also takes it out of its list widget, so no separate removal is needed.
    qDeleteAll(lstServerFiles->findItems(name, Qt::MatchFixedString));
    Interaction().Inform(this, window()->windowTitle(), QStringLiteral("Picture %1 was deleted.").arg(slot));
}

// Opens the cached copy in an outside program and never downloads: a picture missing from the
// cache, or of a kind IsOpenableStoredFile turns down, does nothing.
void TCarPhotosPage::ViewPhoto(int slot)
{
    const QString name = PlainStoredName(SlotName(slot));
    if (!name.isEmpty() && QFileInfo::exists(PhotoCacheDir + name) && IsOpenableStoredFile(name))
        ExecuteFile(PhotoCacheDir + name, QString(), false, 1, ExecuteNoTimeout);
}

void TCarPhotosPage::ViewOtherFile(const QString &entry)
{
    // An entry may carry more text after " : ", and only the part before it is the file name:
    // "estimate.pdf : note" gives "estimate.pdf". Without a separator the whole entry is the name.
    const int separator = entry.indexOf(QStringLiteral(" : "));
    const QString stored = (separator >= 0 ? entry.left(separator) : entry).trimmed();
    const QString name = PlainStoredName(stored);
    if (name.isEmpty() || !IsOpenableStoredFile(name)) {
        Interaction().Error(this, window()->windowTitle(),
                            QStringLiteral("Files of this kind are not opened: \"%1\"").arg(stored));
        return;
    }
    // The file is fetched even if a cached copy exists, so the user gets the store's current one.
    // The disk is then checked too, before the path is handed on.
    if (!Store()->Get(VehicleId(), {name}, {PhotoCacheDir + name}) || !QFileInfo::exists(PhotoCacheDir + name)) {
        Interaction().Error(this, window()->windowTitle(),
                            QStringLiteral("Cannot Download File \"%1%2\"!!!").arg(PhotoCacheDir, name));
        return;
    }
    ExecuteFile(PhotoCacheDir + name, QString(), false, 1, ExecuteNoTimeout);
}

// Fills the local list from a folder and keeps the selection near its old place. Setting the text
// from code does not emit editingFinished, so this does not call itself again.
void TCarPhotosPage::SetLocalFolder(const QString &folder)
{
    txtLocalDir->setText(folder);
    // Must be read before clear, which drops the selection.
    const int row = lstFiles->currentRow();
    lstFiles->clear();
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, lstFiles);
        // The item's text is the bare file name; localPath needs the full path, which is kept
        // here.
        item->setData(Qt::UserRole, dir.filePath(name));
    }
    if (lstFiles->count() > 0)
        lstFiles->setCurrentRow(std::clamp(row, 0, lstFiles->count() - 1));
}

// Returns an empty string for row -1 and for rows past the end; callers take that as "no file
// selected".
QString TCarPhotosPage::localPath(int row) const
{
    const QListWidgetItem *item = row >= 0 ? lstFiles->item(row) : nullptr;
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TCarPhotosPage::previewFile(const QString &path)
{
    if (path.isEmpty())
        imgPreview->clear();
    else
        imgPreview->setPixmap(QPixmap(path));
}

// With step it moves on one file, stopping at the last; without it the selection stays. The
// preview is set explicitly because an unchanged row sends no signal that would refresh it.
void TCarPhotosPage::AdvanceLocal(bool step)
{
    if (pgFiles->currentWidget() != tsLocal)
        return;
    if (step && lstFiles->currentRow() + 1 < lstFiles->count())
        lstFiles->setCurrentRow(lstFiles->currentRow() + 1);
    previewFile(localPath(lstFiles->currentRow()));
}

// Fills slots from consecutive work on the local list: it lets the user preview if that is
// switched on, plans the files, paints them, and uploads only after the user confirms. It needs
// the local tab and a selected file, since the plan starts from that row.
void TCarPhotosPage::AutoSet(QPushButton *button)
{
    if (pgFiles->currentWidget() != tsLocal || lstFiles->currentRow() < 0) {
        Interaction().Inform(this, window()->windowTitle(), QStringLiteral("No local picture selected"));
        return;
    }
    int count = button->property("count").toInt();
    const bool stockLast = cbxStockLast->isChecked();
    const bool autoAdvance = cbxAutoAdvance->isChecked();
    if (PreviewBeforeAutoSet && PreviewBeforeAutoSet() && PreviewDialog) {
        QStringList files;
        for (int row = 0; row < lstFiles->count(); ++row)
            files << localPath(row);
        QList<int> counts;
        // A hidden button may still hold a count from an earlier vehicle, so it is passed on as 0.
        for (QPushButton *b : {btnAutoX, btnAutoY, btnAutoZ})
            counts << (b->isVisible() ? b->property("count").toInt() : 0);
        // Cancelling here ends the batch before a slot is painted or a file copied.
        if (!PreviewDialog()->ShowPreview(count, files, lstFiles->currentRow(), lblVehicle->text(), autoAdvance, stockLast,
                                          counts))
            return;
    }
    // The plan speaks in list rows: Files holds the rows to use and Selection the row to select
    // afterwards.
    const TAutoSetPlan plan = PlanAutoSet(lstFiles->currentRow(), lstFiles->count(), count, stockLast, autoAdvance);
    QStringList batch;
    for (int i = 0; i < plan.Files.size(); ++i) {
        const QString path = localPath(plan.Files.at(i));
        const QString cached = PhotoCacheDir + QFileInfo(path).fileName();
        QFile::remove(cached);
        QFile::copy(path, cached);
        batch << path;
        // The stock photo shows in the last slot of the batch.
        const bool stock = plan.StockFile >= 0 && i == plan.Files.size() - 1;
        const int slot = stock ? count : i + 1;
        if (slot >= 1 && slot <= 12)
            imgPic.at(slot - 1)->setPixmap(QPixmap(cached));
        // The loop does not go back to the event loop, so each picture is drawn at once and the
        // user sees the slots fill.
        repaint();
    }
    lstFiles->setCurrentRow(plan.Selection);
    // Up to this question the batch has only been painted and cached; uploading and writing the
    // names wait for a yes.
    if (Interaction().AskYesNo(this, window()->windowTitle(), QStringLiteral("Are these %1 photos correct?").arg(count))) {
        for (int i = 0; i < batch.size(); ++i)
            SetCarPhotoFromFile(i + 1, batch.at(i));
    } else {
        for (int slot = 1; slot <= std::min(count, 12); ++slot)
            imgPic.at(slot - 1)->clear();
    }
}

// Opens a mail with the vehicle's pictures attached. It downloads nothing: with eight files listed
// and five cached, five are attached. The subject leaves a blank for a field that is missing or
// while the dataset is inactive.
void TCarPhotosPage::EmailPictures()
{
    TMailMessage message;
    const auto field = [this](const char *name) {
        const TField *f = m_master->Active() ? m_master->FindField(QLatin1String(name)) : nullptr;
        return f ? f->AsString() : QString();
    };
    message.Subject = QStringLiteral("Pictures of %1 %2 %3...").arg(field("YEAR"), field("MAKE"), field("MODEL"));
    for (int row = 0; row < lstServerFiles->count(); ++row) {
        const QString path = PhotoCacheDir + PlainStoredName(lstServerFiles->item(row)->text());
        if (QFileInfo::exists(path))
            message.Attachments << path;
    }
    QString error;
    if (!SendMail(message, &error))
        Interaction().Error(this, window()->windowTitle(), QStringLiteral("Cannot Create E-Mail For This Vehicle."));
}

// Runs when the clipboard tab opens and then every second while it shows. It keeps the label and
// the button in step with the clipboard and, with AutoGrab on, moves a new image into the preview.
void TCarPhotosPage::ClipboardTick()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) {
        lblClipboard->setText(QStringLiteral("Image is not available"));
        btnPasteFromClipboard->setEnabled(false);
        return;
    }
    lblClipboard->setText(QStringLiteral("Image available %1...").arg(1));
    btnPasteFromClipboard->setEnabled(true);
    // A picture still in the preview has not been used yet, so it is not replaced; grabbing goes
    // on once a drop or a tab change has cleared it.
    if (!AutoGrab || !imgPreview->pixmap().isNull())
        return;
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        // The clipboard offers an image that cannot be read. Turning AutoGrab off saves trying
        // again every second; the paste button stays usable.
        AutoGrab = false;
        return;
    }
    imgPreview->setPixmap(QPixmap::fromImage(image));
    // Otherwise the same image would be grabbed again as soon as the preview was emptied by a
    // drop.
    QApplication::clipboard()->clear();
}
