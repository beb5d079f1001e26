#pragma once

#include "frame/bases/editdata.h"

class QAction;
class QTabWidget;
class TDeskGrid;
class TfrmEditCall;
class TRadioGroup;

// "IF Handling": the active auction's conditional sales not yet sold or declined, on three
// pages - "Seller" (buyer, then seller office, then vehicles), "Buyer" (seller office, then
// buyer, then vehicles) and "Results" (every vehicle with its outcome) - with the comments of
// the current vehicle below. From a vehicle: the call editor on one or both behalfs, or a
// decline with no sale. Keyed by the auction; OK and Cancel only close it.
class TfrmIFScreen : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmIFScreen(TdmMain *dataModule = nullptr, TfrmEditCall *callEditor = nullptr, QWidget *parent = nullptr);

    // One page's grids, its vehicle choice and what its vehicles are ordered and marked by.
    struct Page
    {
        TDeskGrid *Parties = nullptr; // S: buyers; B: seller offices
        TDeskGrid *Middle = nullptr;  // S: seller offices; B: buyers
        TDeskGrid *Cars = nullptr;
        TRadioGroup *rgCars = nullptr;
        QString ChosenField;    // the field of the chosen row that orders the vehicles
        TDeskGrid *ChosenFrom = nullptr;
        QString CarField;       // the vehicles' field compared with it
    };

    Page S;
    Page B;
    TDeskGrid *Results;
    TDeskGrid *Tracking;
    QTabWidget *pcPages;
    TfrmEditCall *CallEditor;

    QAction *actS_WillCall_Seller;
    QAction *actS_WillCall_Both;
    QAction *actS_NoSale;
    QAction *actB_WillCall_Buyer;
    QAction *actB_WillCall_Both;
    QAction *actB_NoSale;

    // The chosen row's key of the page (0 for "@All").
    qint64 Chosen(const Page &page) const;
    void ShowPage(int index);
    void EditCall(Page &page, const QString &behalf);
    // Answers whether the vehicle left the grid.
    bool DeclineAndNoSale(Page &page, const QString &question);

    // The party editors a vehicle's page opens, of the parties subsystem.
    enum class Party { SellerCompany, SellerOffice, SellerRepresentative, BuyerCompany, BuyerBidder };
    void EditParty(Page &page, Party party);

    void LoadData() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildPage(Page &page, QWidget *sheet, bool sellerPage);
    void sortCars(Page &page);
    void followComments(TDeskGrid *cars);
    void updateActions();
};
