#pragma once

#include "frame/barcode/barcodetargets.h"
#include "inventory/editcar.h"

#include <QStringList>

#include <functional>
#include <memory>

class QListWidget;
class TCarPhotoStore;
class TCarPhotosPage;
class TdlgPreviewPictures;

// "Edit Car": the vehicle editor the whole program opens. To the base it adds the damage memos
// with phrase completion, the Photos/Estimates page, the tow call of the vehicle, save-and-jump
// keys (F4 stock number, F6 alternate stock number, F8 claim number, F10 VIN) and opening the
// vehicle's DPV partner. One instance serves the run; a scanned vehicle label switches it to
// that vehicle.
class TfrmEditCarAssignment : public TfrmEditCar, public IBarcodeCarEditor
{
    Q_OBJECT

public:
    explicit TfrmEditCarAssignment(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);
    ~TfrmEditCarAssignment() override;

    void SetPhotoStore(std::unique_ptr<TCarPhotoStore> store);
    TCarPhotoStore *PhotoStore() const { return m_store.get(); }

    TCarPhotosPage *tsPhotos;
    TDBMemo *txtPartsBeyondRepair, *txtPartsRepairable, *txtPartsMissing, *txtComments;
    QListWidget *lbMacro;
    // The phrase lists: type 1 damaged parts, 2 missing parts, 3 comments.
    QStringList PartsList[3];

    QWidget *tshTowOutTowCall;
    QWidget *gbTowCall;
    TAstaClientDataSet *adsTowCall;
    TAstaClientDataSet *adsPayee;
    // The payee office: its drop-down is the "Payee (Vendor Office) Lookup" dialog (PickPayee).
    TDBLookupCombo *cmbPayee;
    // Picks the invoice's payee office in the lookup dialog and copies its name and address.
    void PickPayee();
    QPushButton *btnOpenTowCall, *btnStorageInvoice, *btnRecalcVFP, *btnClearPayeeId, *btnClearPayee;
    // The header's caption of the DPV status.
    QLabel *lblDPVStatus;
    QAction *actOpenDPVCar;

    void InitOnFirstShow() override;
    void PrepareData() override;
    void LoadPartsList(QStringList &list, int type);
    // The shown phrase box's list and the memo it serves.
    int FindMacroItem(const QString &text) const;
    // Switches the open editor to another vehicle (kinds -4, -6, -8, -10 ask; above 0 an id).
    bool OpenCarBySearch(int kind);
    void OpenCarBySearch(qint64 inventoryId) override;
    // Saves the vehicle as OK does and opens another by the key's search, staying open.
    void SaveAndJump(int kind);
    void OpenTowCallPage();
    void actOpenDPVCarExecute();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void UpdateCaption() override;
    // The photos page lists the vehicle's stored files again, now or when it is next shown.
    void AfterDocumentScan() override;

private:
    void bindPhraseMemo(TDBMemo *memo, int list);
    void showPhrases(TDBMemo *memo);
    void hidePhrases();
    void applyPhraseResult(TDBMemo *memo, const struct TPhraseKeyResult &result);
    void buildTowCallPage();
    void postTowCall();

    std::unique_ptr<TCarPhotoStore> m_store;
    TdlgPreviewPictures *m_preview = nullptr;
    TDBMemo *m_phraseMemo = nullptr;
    int m_phraseList = 0;
};
