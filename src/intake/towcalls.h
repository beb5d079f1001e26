#pragma once

#include "common/paramlist.h"
#include "frame/bases/notcardata.h"
#include "intake/towcallrules.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QSplitter;
class TdmMain;

// Scans pages into a document of the type ("ChargesInvoice", "PaperFile") of the tow call.
void ScanTowCallDocument(TdmMain &dm, qint64 callId, const QString &documentType);

// The "Tow Calls" tab window: the dispatcher's board of tow calls for outside callers. Open
// calls in the main list, calls waiting for trucks in the holding list, and for the current
// call its trucks, vehicles and comments coloured by progress; the steps of a tow are marked
// here, calls closed, opened, cancelled and deleted, and their papers scanned, stored and
// mailed as one PDF.
class TfrmTowAssignments : public TfrmNotCarData
{
    Q_OBJECT

public:
    // The height of the bottom panel with every grid shown, and of one grid in it.
    static constexpr int DesignedBottomHeight = 372;
    static constexpr int ChildGridHeight = 111;
    static inline const QString StoreType = QStringLiteral("Zelto.TowCalls");

    explicit TfrmTowAssignments(QWidget *parent = nullptr);

    // "ALL" while the main list is the current one, "HOLD" for the holding list.
    QString CurrentList = QStringLiteral("ALL");

    // adsCall: the current call for the "Details" page.
    TAstaClientDataSet *adsCall, *adsHolding, *adsCars, *adsTrucks, *adsComments;
    TDBGrid *gridHolding, *gridCars, *gridTrucks, *gridComments;
    // The trucks and vehicles on the "Trucks" and "Vehicles" pages.
    TDBGrid *gridPageTrucks, *gridPageCars;
    QSplitter *splHolding;
    QPlainTextEdit *memComments;
    QWidget *tshComments;

    QAction *actAddFast, *actEditCallDetail, *actTowTruckStatus, *actTowDriverStatus;
    QAction *actShowClosed, *actShowHoldingGrid, *actShowTrucksGrid, *actShowVehiclesGrid;
    QAction *actTruckDispatched, *actTruckEnRoute, *actTruckOnScene, *actTruckCleared;
    QAction *actCarInTow, *actCarArrived, *actCarCleared;
    QAction *actCloseTowCall, *actOpenTowCall, *actCancelTowCall, *actDeleteTowCall;
    QAction *actCarOpenInventory, *actShowAutoClubInvoice, *actShowTowCallDetails, *actShowTowInvoice,
        *actShowStorageInvoice;
    QAction *actDocManager, *actScanChargesInvoice, *actScanPaperFile, *actEmailDocsAsPDF, *actQBSync;
    QAction *actRefreshTrucks, *actRefreshCars, *actRefreshComments;

    // Seams for the tests: the tow-call editors (id, insert; true on OK) and the scanner (call
    // id, document type); the mail client is the list base's SendMailMessage.
    std::function<bool(qint64 callId, bool insert)> RunCallEditor;
    std::function<bool()> RunQuickEntry;
    std::function<void(qint64 callId, const QString &documentType)> ScanCallDocument;
    // Builds the combined PDF of a call's stored papers; empty when there are none.
    std::function<QString(qint64 callId)> BuildCallPdf;

    // The id of the current call of the current list (0: none).
    qint64 CurrentCallId() const;
    // Re-reads trucks, vehicles and comments for the current call.
    void RefreshCallChildren();
    // Shows or hides a part of the board and stores the three layout choices.
    void ShowHoldingGrid(bool show);
    void ShowTrucksGrid(bool show);
    void ShowVehiclesGrid(bool show);
    // Applies a find of the Find menu to the typed input.
    bool ApplyFind(TowCallRules::Find find, const QString &input);

    bool SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind,
                        int minLength = 0, const QString &caption = QString()) override;
    void AddSubFilters() override;
    bool CommentsEditable() const override;
    bool HasCommentsEditor() const override;
    void EditComments() override;
    bool StoreDroppedFiles(const QStringList &files) override;
    void RefreshDetail() override;
    void SaveGridLayouts() override;

    void EditCall(bool insert, bool fromHolding = false);
    void EditCallDetail();
    // Sets the step's date of the current truck or vehicle when empty, clears it otherwise.
    void ToggleStep(TAstaClientDataSet *rows, const char *column);
    void CloseTowCall();
    void OpenTowCall();
    void CancelTowCall();
    void DeleteTowCall();
    void EmailDocsAsPdf();

protected:
    void InitAfterFirstOpen() override;
    void adsMasterBeforeOpen() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // After each show the holding list is the current one until a list takes the focus.
    void showEvent(QShowEvent *event) override;

private:
    TdmMain *dm() const;
    void buildLists();
    void buildDetailsPage();
    void buildActions();
    void buildFinds();
    void updateStepCaptions();
    void setPartShown(QWidget *part, bool show, bool resizesPanel);
    void storeLayout();
    void refreshChild(TAstaClientDataSet *rows);
    void readHolding();
    qint64 rowId(TAstaClientDataSet *rows) const;
    bool rowDateSet(TAstaClientDataSet *rows, const char *column) const;
    // Runs one statement; a failure is shown with the database's text and false is answered.
    bool execShown(const QString &sql, const ParamList &params);
    // The current call's id once the question is answered Yes, else 0; a statement on a call.
    qint64 confirmedCall(const QString &question);
    bool execOnCall(qint64 id, const QString &sql);
    void refreshAfterStep(bool vehicles);

    QString m_firstSql;
    bool m_startingUp = false;
    bool m_findActive = false;
};
