#pragma once

#include "common/paramlist.h"
#include "frame/bases/editgrid.h"
#include "inventory/signaturesend.h"

#include <functional>

class QMenu;
class QToolBar;
class TDBGrid;

// The envelopes of a query with the current envelope's documents in a second grid below, and a
// tool bar of the window's actions above.
class TfrmSignatureEnvelopes : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmSignatureEnvelopes(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsDocs;
    TDBGrid *gridDocs;
    QToolBar *tbEnvelopes;

    QString CurrentStatus() const;
    qint64 CurrentEnvelopeId() const;

public Q_SLOTS:
    virtual void UpdateActions() {}

protected:
    void openDocuments();
};

// "Vehicle AssureSign Documents": the signature envelopes of one vehicle and their documents.
// Envelopes for the owners (alone or with a package of forms) and for the lienholder are made
// here and sent to the signature service; the service records their progress, which this window
// only shows.
class TfrmAssureSignDocs : public TfrmSignatureEnvelopes
{
    Q_OBJECT

public:
    explicit TfrmAssureSignDocs(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsInventory;
    QMenu *mnuPackages;
    QMenu *mnuPdfForms;
    QAction *actAddOwnerEnv;
    QAction *actAddPackage;
    QAction *actAddLienholderEnv;
    QAction *actDeleteEnv;
    QAction *actDeleteDoc;
    QAction *actSend;
    QAction *actPreviewDoc;
    QAction *actSaveEnv;
    QAction *actEditVehicle;
    // The documents' own actions, over their grid.
    QToolBar *tbDocs;

    // Whether a form file is among the report files (the lienholder's own guarantee form);
    // without it the general form is used.
    std::function<bool(const QString &fileName)> ReportFileExists;
    // The vehicle's editor; tests replace it.
    std::function<void(qint64 inventoryId)> OpenVehicle;

    void AddFilters() override;
    int Execute(int inventoryId) override;
    // Reads the vehicle (with its lien row made when missing) and its packages for Id.
    void PrepareVehicle();

public Q_SLOTS:
    void actAddOwnerEnvExecute();
    void actAddPackageExecute(const QString &codes);
    // Adds the form (its file name) as a document of the current, unsent envelope.
    void actAddPdfFormExecute(const QString &fileName);
    void actAddLienholderEnvExecute();
    void actDeleteEnvExecute();
    void actDeleteDocExecute();
    void actSendExecute();
    // Makes the current document's PDF when it is missing and opens it.
    void actPreviewDocExecute();
    void actSaveEnvExecute();
    // The vehicle's editor, then the vehicle again (its owners and lienholder may have changed).
    void actEditVehicleExecute();
    void UpdateActions() override;

private:
    void buildSignerPanel();
    // The document's PDF: the one made today, else made from its form; empty when it cannot be.
    QString documentPdf(qint64 envelopeId, qint64 documentId, const QString &code);
    QString inventoryText(const char *field) const;
    // Inserts an envelope for the owners (with its id when given); false after showing why.
    bool insertOwnerEnvelope(qint64 id);
    bool run(const QString &sql, const ParamList &params);
    void refreshTo(qint64 envelopeId);
};

// "All AssureSign Documents": the envelopes of the pool's vehicles with a pending action, by
// status, with the vehicle's editor and, once signed, its documents at hand.
class TfrmAllAssureSignDocs : public TfrmSignatureEnvelopes
{
    Q_OBJECT

public:
    explicit TfrmAllAssureSignDocs(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QAction *actDocumentManager;
    QAction *actVehicleEdit;
    // The vehicle's stored documents and its editor; tests replace them.
    std::function<void(qint64 inventoryId)> OpenDocumentManager;
    std::function<void(qint64 inventoryId)> OpenVehicle;

    void AddFilters() override;
    qint64 CurrentVehicleId() const;

public Q_SLOTS:
    void UpdateActions() override;
};

void ShowSignatureDocuments(TdmMain &dataModule, qint64 inventoryId, QWidget *parent = nullptr);
void ShowAllSignatureDocuments(TdmMain &dataModule, QWidget *parent = nullptr);
