#include "parties/partieswindows.h"

#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/frameregistry.h"
#include "intake/representativepicker.h"
#include "parties/buyerfeeplans.h"
#include "parties/buyersignin.h"
#include "parties/buyerorgbox.h"
#include "parties/feeplanlists.h"
#include "parties/vendorfeeplans.h"
#include "parties/vendororgbox.h"

#include <memory>

void RegisterPartiesWindows(TFrameRegistry &registry)
{
    registry.AddTabWindow<TfrmBuyers>("TfrmBuyers");
    registry.AddTabWindow<TfrmInsCompanies>("TfrmInsCompanies");
    registry.AddTabWindow<TfrmDealers>("TfrmDealers");
    // The desk's new bidder: the bidder editor on a new record, the last company preset once.
    TfrmBuyerSignIn::AddNewBidder() = [](TdmMain *dataModule, qint64 &buyerId, qint64 &companyId, QWidget *parent) {
        TfrmEditBuyerOrgbox editor(parent, dataModule);
        editor.SetDomainId(dataModule ? dataModule->Session.BuyerDomainId : 0);
        editor.ChosenCompanyId = companyId;
        if (editor.Execute(QVariant(), true) != 1)
            return false;
        buyerId = editor.NewOrgboxId;
        companyId = editor.adsMaster->FieldByName(QStringLiteral("company_id"))->AsInteger();
        return true;
    };
    // The intake picker's office and representative editor; a new representative there is made
    // in quick-add mode, the record only.
    TfrmAdjusterVendorSelect::EditEntity = [](TdmMain *dataModule, QWidget *parent, int type, qint64 companyId, qint64 &id) {
        std::unique_ptr<TfrmEditVendorOrgbox> editor;
        if (type == 1)
            editor = std::make_unique<TfrmEditVendorOffice>(parent, dataModule);
        else {
            auto representative = std::make_unique<TfrmEditVendorAdjuster>(parent, dataModule);
            representative->SimpleMode = id <= 0;
            editor = std::move(representative);
        }
        editor->PresetType = type;
        editor->SetDomainId(dataModule ? dataModule->Session.VendorDomainId : 0);
        editor->SetCompanyId(companyId);
        const bool insert = id <= 0;
        if (editor->Execute(insert ? QVariant() : QVariant(id), insert) != 1)
            return false;
        if (insert)
            id = editor->NewOrgboxId;
        return true;
    };
    registry.AddDataModuleMenus([](TfrmMainBase &window, TdmMain *dataModule) {
        // The sale-day sign-in desk, for the active auction (the menu's rule keeps it to one).
        window.AddMenuEntries({{QStringLiteral("Auctions1"), QStringLiteral("actBuyerSignInOut"),
                                QStringLiteral("Buyer Sign In/Out..."), {}, {}, {}, [&window, dataModule] {
                                    if (dataModule)
                                        ShowBuyerSignIn(*dataModule, &window);
                                }}});
        window.AddMenuEntries({{QStringLiteral("mnuTools"), QStringLiteral("actAssignGlobalFP"), QStringLiteral("Assign Global FPs..."),
                                {}, {}, {}, [&window, dataModule] { ShowGlobalFeePlans(&window, dataModule); }},
                               {QStringLiteral("mnuTools"), QStringLiteral("actBFP"), QStringLiteral("Buyer Fee Plans (BFP)..."), {}, {}, {},
                                [&window, dataModule] { ShowBuyerFeePlans(&window, dataModule); }}});
    });
}
