/*
 * Opens the party editors on behalf of the rest of the program and hooks them into the main
 * window. PartiesContract builds a fresh editor for each call, fills in the domain, company or
 * type it needs from the session and the arguments, runs it modally and turns the result into a
 * plain answer. RegisterPartiesWindows publishes that contract, adds the tab windows and leaves a
 * callback that adds menu entries for a window and its data module.
 */
#include "parties/partieswindows.h"

#include "contracts/parties.h"
#include "frame/connection/modalresult.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "parties/buyereditor.h"
#include "parties/buyerfeeplans.h"
#include "parties/buyerorgbox.h"
#include "parties/buyers.h"
#include "parties/buyersignin.h"
#include "parties/dealerstab.h"
#include "parties/feeplanlists.h"
#include "parties/vendoreditor.h"
#include "parties/vendorfeeplans.h"
#include "parties/vendororgbox.h"

#include <memory>

namespace {

// What the frame and the other subsystems open of this one.
class PartiesContract final : public TPartiesContract
{
public:
    bool EditVendor(const TWindowPlace &place, qint64 vendorId) override
    {
        // The domain has to be set before Execute, because a company inserted by the editor goes
        // to DomainId. Any result but OK counts as not edited.
        TfrmEditVendor editor(place.Parent, &place.DataModule);
        editor.DomainId = place.DataModule.Session.VendorDomainId;
        return editor.Execute(vendorId, false) == ModalResult::Ok;
    }

    bool EditVendorEntity(const TWindowPlace &place, int type, qint64 companyId, qint64 entityId, bool preset) override
    {
        const std::unique_ptr<TfrmEditVendorOrgbox> editor = NewVendorEntityEditor(type, place.Parent, &place.DataModule);
        // The type picks the editor in either case. Only a preset call also fixes the type, domain
        // and company, and it must do so before Execute.
        if (preset) {
            editor->PresetType = type;
            editor->SetDomainId(place.DataModule.Session.VendorDomainId);
            editor->SetCompanyId(companyId);
        }
        return editor->Execute(entityId, false) == ModalResult::Ok;
    }

    qint64 NewRepresentative(const TWindowPlace &place, qint64 companyId) override
    {
        TfrmEditVendorAdjuster editor(place.Parent, &place.DataModule);
        editor.SimpleMode = true;
        editor.PresetType = kRepresentativeType;
        editor.SetDomainId(place.DataModule.Session.VendorDomainId);
        editor.SetCompanyId(companyId);
        // The empty key goes with insert mode, as there is no entity to load yet. The caller gets
        // the new entity's id, or 0 when the editor was not closed with OK.
        return editor.Execute(QVariant(), true) == ModalResult::Ok ? editor.NewOrgboxId : 0;
    }

    bool EditBuyer(const TWindowPlace &place, qint64 companyId, qint64 bidderId) override
    {
        TfrmEditBuyer editor(place.Parent, &place.DataModule);
        editor.DomainId = place.DataModule.Session.BuyerDomainId;
        // The key given to Execute is the company, so the bidder travels separately as the one to
        // focus.
        editor.FocusBidderId = bidderId;
        return editor.Execute(companyId, false) == ModalResult::Ok;
    }

    bool EditBidder(const TWindowPlace &place, qint64 companyId, qint64 bidderId) override
    {
        TfrmEditBuyerOrgbox editor(place.Parent, &place.DataModule);
        editor.PresetType = TfrmEditBuyerOrgbox::kBidderType;
        editor.SetDomainId(place.DataModule.Session.BuyerDomainId);
        editor.SetCompanyId(companyId);
        return editor.Execute(bidderId, false) == ModalResult::Ok;
    }

    void VendorFeePlans(const TWindowPlace &place, qint64 vendorId) override
    {
        TfrmVFP(place.Parent, &place.DataModule).Execute(vendorId, false);
    }

    void GlobalFeePlans(const TWindowPlace &place, qint64 poolId) override
    {
        TfrmEditGlobalFP(place.Parent, &place.DataModule).Execute(poolId, false);
    }

    void BuyerFeePlans(const TWindowPlace &place, qint64 buyerDomainId) override
    {
        TfrmBFP(place.Parent, &place.DataModule).Execute(buyerDomainId, false);
    }

    void BuyerFeeSchedule(const TWindowPlace &place, qint64 scheduleId) override
    {
        // This Execute is given an int key, so the 64-bit id is narrowed; ids must stay within the
        // int range.
        TfrmEditBuyerFeeSchedule(place.Parent, &place.DataModule).Execute(int(scheduleId));
    }

    void VendorFeeSchedule(const TWindowPlace &place, qint64 scheduleId) override
    {
        TfrmEditVendorFeeSchedule(place.Parent, &place.DataModule).Execute(int(scheduleId));
    }

    void BuyerAutoFees(const TWindowPlace &place, qint64 autoFeeSetId) override
    {
        TfrmEditBuyerAutoFee(place.Parent, &place.DataModule).Execute(int(autoFeeSetId), false);
    }

    void SaleLinePerformancePlan(const TWindowPlace &place, qint64 saleLineId) override
    {
        TfrmSaleLineVFP(place.Parent, &place.DataModule).Execute(int(saleLineId));
    }

private:
    // A representative's orgbox type.
    static constexpr int kRepresentativeType = 3;
};

} // namespace

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    // The static object lives until the program ends, so the seam can use it after this function
    // has returned. It is provided under the contract's type, which is the one other code can
    // name, since PartiesContract is local to this file.
    static PartiesContract contract;
    registry.ProvideSeam<TPartiesContract>(contract);
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");
    // The entries' handlers keep a reference to the window and the data module pointer, so both
    // must outlive the menu entries.
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // The sale-day sign-in desk, for the active auction (the menu's rule keeps it to one).
        window.AddMenuEntries({{QStringLiteral("Auctions1"), QStringLiteral("actBuyerSignInOut"),
                                QStringLiteral("Buyer Sign In/Out..."), {}, {}, {}, [&window, dataModule] {
                                    // ShowBuyerSignIn takes the data module by reference, so a
                                    // null pointer has to stop here; the Tools entries pass the
                                    // pointer itself.
                                    if (dataModule)
                                        ShowBuyerSignIn(*dataModule, &window);
                                }}});
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("actAssignGlobalFP"), QStringLiteral("Assign Global FPs..."),
                                {}, {}, {}, [&window, dataModule] { ShowGlobalFeePlans(&window, dataModule); }},
                               {QStringLiteral("mnuTools"), QStringLiteral("actBFP"), QStringLiteral("Buyer Fee Plans (BFP)..."), {}, {}, {},
                                [&window, dataModule] { ShowBuyerFeePlans(&window, dataModule); }}});
    });
}
