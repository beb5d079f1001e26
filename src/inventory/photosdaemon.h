#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class TCarPhotoStore;
class TdmMain;
class TRadioGroup;

// "Car Photos Daemon": while started, scans a local folder for photo files named by the
// vehicle's sticker barcode ("<2-digit prefix><10-digit number>(<n>)_<anything>.jpg"), stores
// each complete set of photos with its vehicle and moves the files into Done, Dups or Invalid.
// One set per scan; a set whose upload fails stays in the folder (and is logged) to be tried
// again.
class TCarPhotosDaemon : public QDialog
{
    Q_OBJECT

public:
    explicit TCarPhotosDaemon(TdmMain *dataModule, QWidget *parent = nullptr);
    ~TCarPhotosDaemon() override;

    // Tests give the daemon a store of their own.
    void SetPhotoStore(std::unique_ptr<TCarPhotoStore> store);

    QLineEdit *txtDirName;
    QLineEdit *txtDoneDirName;
    QLineEdit *txtDupsDirName;
    QPushButton *btnDirName;
    QSpinBox *spnDelayCar;
    QSpinBox *spnDelayEmpty;
    TRadioGroup *rgNumPhotos;
    TRadioGroup *rgTypeOfID;
    QCheckBox *cbxStockLast;
    QPlainTextEdit *txtLog;
    QPushButton *btnStart;
    QPushButton *btnClose;
    QTimer *tmrScan;

    // The photo counts offered and the folders and delays, from the pool and the INI file.
    void LoadSettings();
    void SaveSettings();
    // Start checks the folders; false (message shown) leaves the daemon stopped.
    bool StartDaemon();
    void StopDaemon();
    bool Started() const;
    // One scan of the photos folder; true when it found any ".jpg" file.
    bool Scan();
    void AddLog(const QString &message);
    QString InvalidDir() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void btnStartClick();
    void btnDirNameClick();
    void tmrScanTimer();
    void processSet(const QStringList &files);
    int photosPerCar() const;
    bool moveInto(const QString &file, const QString &folder);

    TdmMain *m_dataModule;
    std::unique_ptr<TCarPhotoStore> m_store;
    bool m_settingsLoaded = false;
};
