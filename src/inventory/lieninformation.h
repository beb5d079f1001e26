#pragma once

#include "frame/bases/editdata.h"
#include "inventory/signaturesend.h"

#include <functional>

class QPlainTextEdit;
class QTabWidget;
class TDBLookupCombo;

// Makes the vehicle's lien row when it has none; false when it could not be made.
bool EnsureLienRow(TdmMain &dataModule, qint64 inventoryId);

// "Lien Information": a vehicle's lien row, read from a pasted registration-inquiry report or
// asked of the inquiry service by VIN, with the payoff and the paperwork dates, the lienholder's
// letter of guarantee request and the vehicle's signature envelopes. The vehicle's owner, plate
// and title number are filled from the report only where the vehicle has none.
class TfrmParseDMVLinkFeed : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmParseDMVLinkFeed(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsDMVData;
    TAstaClientDataSet *adsLienholder;
    QTabWidget *pgMain;
    QWidget *tsFeed, *tsLienData, *tsPayload;
    QPlainTextEdit *memFeed, *memResult;
    TDBLookupCombo *cmbLienholder;
    QAction *actParse, *actDDIInquiry, *actApply, *actLOGPreview, *actLOGEmail, *actAssureSignDocs, *actEditVehicle;

    // The inquiry service's POST (tests replace it).
    std::function<TSignatureReply(const QUrl &url, const QByteArray &body)> HttpPost;
    // The folder of the saved inquiry replies ("Cache/DDI" beside the program).
    QString ReplyFolder;
    // The vehicle's envelopes and editor; tests replace them.
    std::function<void(qint64 inventoryId)> OpenSignatureDocs;
    std::function<void(qint64 inventoryId)> OpenVehicle;

    void PrepareData() override;
    void LoadData() override;

    // Reads the pasted report into the lien row and, where empty, the vehicle; false with the
    // reason shown when a date of the report does not read (the rows stay in edit).
    bool ParseFeed(const QString &pasted);
    // Applies an inquiry reply; false with the service's refusal shown, nothing written.
    bool ApplyInquiryReply(const QString &reply);

public Q_SLOTS:
    void actParseExecute();
    void actDDIInquiryExecute();
    void actApplyExecute();
    void actLOGPreviewExecute();
    void actLOGEmailExecute();
    void UpdateActions();

private:
    void edit(TAstaClientDataSet *dataSet);
    void setText(TAstaClientDataSet *dataSet, const QString &field, const QString &value);
    QString text(TAstaClientDataSet *dataSet, const QString &field) const;
    bool lienholderChosen();
};

// Opens the window for the vehicle; 1 when it ended with OK.
int ShowLienInformation(TdmMain &dataModule, qint64 inventoryId, QWidget *parent = nullptr);
