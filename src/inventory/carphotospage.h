#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class TAstaClientDataSet;
class TCarPhotoStore;
class TDBCheckBox;
class TDBEdit;
class TdlgPreviewPictures;

// One photo slot of the vehicle: shows its picture, starts a drag from it and takes drops.
class TPhotoSlot : public QLabel
{
    Q_OBJECT

public:
    TPhotoSlot(int slot, QWidget *parent);
    int Slot() const { return m_slot; }
    bool HasPicture() const { return !pixmap().isNull(); }

Q_SIGNALS:
    void dropped(int slot, QWidget *source);
    void menuRequested(int slot, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int m_slot;
};

// The "Photos/Estimates" page of the car editor: the vehicle's twelve photo slots, its stored
// files on the server, a local folder of pictures, the video links, the clipboard, the other
// stored files, the auto-set buttons and mailing the photos. Slot names are the vehicle's
// PICTURE1..PICTURE12; uploads and deletions act on the file store at once, slot changes are
// saved with the vehicle.
class TCarPhotosPage : public QWidget
{
    Q_OBJECT

public:
    TCarPhotosPage(TAstaClientDataSet *master, QWidget *parent);

    // What the page needs of its editor.
    std::function<TCarPhotoStore *()> Store;
    std::function<qint64()> VehicleId;
    // The pool's auto-set counts and whether to preview pictures before an auto-set.
    std::function<QList<int>()> AutoSetCounts;
    std::function<bool()> PreviewBeforeAutoSet;
    std::function<TdlgPreviewPictures *()> PreviewDialog;
    // Save-and-jump from a local file's name (kind 1 internal id, 2 stock number).
    std::function<void(int kind, const QString &number)> FindCarByFileName;

    QList<TPhotoSlot *> imgPic; // slot n at n-1
    QLabel *lblVehicle;
    QTabWidget *pgFiles;
    QWidget *tsServer, *tsLocal, *tsVideo, *tsClipboard, *tsOtherFiles;
    QListWidget *lstServerFiles;
    QLineEdit *txtLocalDir;
    QPushButton *btnLocalDir;
    QListWidget *lstFiles;
    TDBEdit *txtVideo1, *txtVideo2;
    QLabel *lblClipboard;
    QPushButton *btnPasteFromClipboard;
    QListWidget *lbEstimates;
    TPhotoSlot *imgPreview;
    QPushButton *btnAutoX, *btnAutoY, *btnAutoZ;
    QPushButton *btnDeleteLocalPics;
    QPushButton *btnEmailPictures;
    QCheckBox *cbxAutoAdvance;
    QCheckBox *cbxStockLast;
    TDBCheckBox *cbxFeatured;
    QMenu *popPicture;
    QMenu *popLocal;
    QTimer *tmrClipboard;

    QString PhotoCacheDir;
    bool PhotosLoaded = false;
    bool AutoGrab = true;

    // A new vehicle: a fresh cache folder and empty controls.
    void Prepare();
    // The auto-set buttons from the pool's counts (at the first show).
    void SetUpAutoButtons();
    // Lists and shows the vehicle's stored files once per vehicle.
    void ShowPhotos();
    void LoadCarPhotos();
    void LoadCarPhoto(QLabel *image, const QString &name);
    void SetCarPhotoName(int slot, const QString &name);
    bool SetCarPhotoFromFile(int slot, const QString &path);
    QString SlotName(int slot) const;
    // A drop on a slot from a source widget (a slot, the preview or a list).
    void DropOnSlot(int slot, QWidget *source);
    void ClearPhoto(int slot);
    void DeletePhoto(int slot);
    void ViewPhoto(int slot);
    void ViewOtherFile(const QString &entry);
    void AutoSet(QPushButton *button);
    void EmailPictures();
    void SetLocalFolder(const QString &folder);
    // Moves the local selection one file on (auto-advance after a jump) and previews it.
    void AdvanceLocal(bool step);
    void ClipboardTick();

private:
    void previewFile(const QString &path);
    // Empties the slot in the vehicle's record and on the page; a failure is shown and false.
    bool emptySlot(int slot);
    QString localPath(int row) const;
    TAstaClientDataSet *m_master;
    int m_menuSlot = 0;
};
