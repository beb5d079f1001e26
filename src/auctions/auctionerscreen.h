#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>

class ParamList;
class QFrame;
class QGroupBox;
class QLabel;
class TAstaClientDataSet;
class TDBText;

// "Auctioneer Screen": a large display of the vehicle on the block, the current bid, who holds
// it and the last message, for the auctioneer and the audience. It has no controls; the
// console feeds it (the vehicle row its texts follow, the picture, every event of its sale
// line) and colours its panels by the phase of the bidding.
class TfrmAuctionerScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAuctionerScreen(QWidget *parent = nullptr);

    static const QColor Yellow;
    static const QColor Red;
    static const QColor LightGreen;
    static const QColor White;
    QColor Neutral() const;

    QGroupBox *grpCurrentVehicle;
    QFrame *pnlVehicleInfo;
    QFrame *pnlPhoto;
    QLabel *NextCarImage;
    TDBText *dbtRunNumber;
    TDBText *dbtStockNumber;
    TDBText *dbtYear;
    TDBText *dbtMake;
    TDBText *dbtModel;
    TDBText *dbtColor;
    TDBText *dbtVin;
    TDBText *dbtAcv;
    QGroupBox *grpCurrentBid;
    QFrame *pnlCurrentBid;
    QLabel *lblWinner;
    QLabel *lblLastPrice;
    QLabel *lblText;

    // The console's vehicle list, whose current row the texts show.
    virtual void BindVehicles(TAstaClientDataSet *vehicles);
    // The console's picture as it is now (copied when shown and when a vehicle is pending).
    std::function<QPixmap()> ConsolePicture;
    // The console's picture and its two hints, at each change of its list row.
    void ShowPicture(const QPixmap &picture, const QString &pictureHint, const QString &stockHint);

    void ShowVBMessage(const ParamList &event);
    void SetVehiclePanelsColor(const QColor &color);
    void SetBidPanelColor(const QColor &color);
    void ClearBidLabels();

    // The bidder's name in a BID event's text: from its first blank on, else the whole text.
    static QString BidderName(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CopyConsolePicture();
};
