#pragma once

#include "parties/editorgbox.h"

class QAction;
class QPushButton;
class TDBGrid;
class TBuyerPlanDefaults;
class TLicensePage;
class TOnAccountPanel;

// The bidder editor: the entity editor for bidders (badge prefix "22") with the bidder's dues
// and contact preferences, its licences, its virtual-bidding registrations and their approval,
// its own on-account balance and credit limit, the payment types the pool refuses from it, its
// Auction Access data and its default buyer fee plans.
class TfrmEditBuyerOrgbox : public TfrmEditOrgbox
{
    Q_OBJECT

public:
    explicit TfrmEditBuyerOrgbox(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // The organisation type of a bidder.
    static constexpr int kBidderType = 6;
    static constexpr int kPublicBuyersType = 12;

    QWidget *tshLicenses;
    QWidget *tshVBBidders;
    QWidget *tshOnAccount;
    QWidget *tshPaymentTypes;
    QWidget *tshElecInfo;
    QWidget *tshBFPSettings;
    TAstaClientDataSet *adsVBItems;
    TDBGrid *gridVBItems;
    TLicensePage *Licenses;
    TOnAccountPanel *OnAccount;
    TBuyerPlanDefaults *Plans;
    QPushButton *btnBidderARCharges;
    QAction *actApproved;
    QAction *actNotApproved;
    QAction *actRefreshData;
    QAction *actComments;
    QAction *actBidderARCharges;

    QString GetBadgePrefix() const override { return QStringLiteral("22"); }
    void PrepareData() override;
    void LoadData() override;
    void SetNewRecordDefaults() override;
    bool ValidateData() override;
    void AfterFinishEdit() override;

    // Virtual-bidding approval of the current registration item, and its comment.
    void actApprovedExecute();
    void actNotApprovedExecute();
    void actCommentsExecute();
    void RefreshVBItems();
    void UpdateVBActions();

protected:
    void loadTab(int index) override;

private:
    // True when no login name waits on Login Info, or the one typed may be stored (it then
    // goes with the bidder); else the reason is added.
    bool validateLoginName();
    // True when a new bidder may be saved: no other bidder of its company has the name, or
    // the user wants a second one.
    bool confirmDuplicateName();
    qint64 currentVBItem() const;
    // Sets the current registration item's approval after the question; false when declined.
    bool setVBStatus(int status, const QString &question);
    void reopen(TAstaClientDataSet *dataSet, const char *param, const QVariant &value);
};
