#pragma once

#include "auctions/auctionerscreen.h"

#include <QList>
#include <QString>

#include <array>

class TDBMemo;

// The auctioneer screen of the whole-car console: the vehicle as a dealer auction shows it
// (vehicle line, miles, vendor, options, title, floor, status, the best bid of its earlier
// auctions, the announcements) and the car's five lights.
class TfrmAuctionerScreenWholeCars : public TfrmAuctionerScreen
{
    Q_OBJECT

public:
    explicit TfrmAuctionerScreenWholeCars(QWidget *parent = nullptr);

    // The lights in their order: green, yellow, red, blue, white.
    static constexpr int kLights = 5;
    static const std::array<QColor, kLights> LightColors;
    // Which lights a Lights text turns on: position i is on when its character is "1"; a
    // shorter text leaves the rest off.
    static std::array<bool, kLights> LitLights(const QString &lights);

    TDBText *dbtMiles;
    TDBText *dbtVehicle;
    TDBText *dbtVendor;
    TDBText *dbtOptions;
    TDBText *dbtTitle;
    TDBText *dbtFloor;
    TDBText *dbtInternalStatus;
    TDBText *dbtPreviousMax;
    TDBMemo *memoAnnouncement;
    QFrame *pnlGreen;
    QFrame *pnlYellow;
    QFrame *pnlRed;
    QFrame *pnlBlue;
    QFrame *pnlWhite;

    void BindVehicles(TAstaClientDataSet *vehicles) override;
    // Colours the light panels: a lit one in its colour, the others neutral.
    void ApplyLights(const std::array<bool, kLights> &lit);
    QList<QFrame *> LightPanels() const { return {pnlGreen, pnlYellow, pnlRed, pnlBlue, pnlWhite}; }

private:
    TAstaClientDataSet *m_vehicles = nullptr;
};
