// The car editor's Elec.Info tab: the vehicle's NICB data (what the Locate tab's NICB finds
// list is corrected here), the electronic assignment's data, the insurer's policy number and the
// integration with the assignment provider and the tow company's system.
#include "inventory/editcar.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "inventory/editcarparts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace EditCarParts;

namespace {

// The salvage kinds of NICB_TYPE, in the order of their numbers.
const QList<std::pair<const char *, int>> kNicbTypes = {
    {"Salvage of Vehicle", 0},  {"Salvage of Boat", 1},
    {"Salvage of Motorcycle", 2}, {"Salvage of Trailer", 3},
    {"Salvage of Constraction Equipment", 4}, {"Salvage of Farm Equipment", 5},
    {"Salvage of Snowmobile", 6}, {"Salvage of a Part", 7}};

// A titled group whose layout is labelled rows.
TFormRows *groupRows(QWidget *parent, const char *name, const QString &title, QGroupBox **box)
{
    *box = Named(name, new QGroupBox(title, parent));
    auto *rows = new TFormRows(*box);
    (*box)->setLayout(rows);
    return rows;
}

} // namespace

void TfrmEditCar::buildElecInfoPage()
{
    auto *page = new QVBoxLayout(tsElecInfo);
    auto *columns = new QHBoxLayout;
    page->addLayout(columns);

    QGroupBox *nicbBox = nullptr;
    TFormRows *nicb = groupRows(tsElecInfo, "gbNICBInfo", QStringLiteral("NICB Info"), &nicbBox);
    // The office's code: it is corrected in the office's editor, shown here for the report.
    txtNICBCode = nicb->AddField<TDBEdit>(QStringLiteral("Ins. NICB Code"), "txtNICBCode", adsMaster, QStringLiteral("NICB_CODE"));
    txtNICBCode->DataLink().SetReadOnly(true);
    // The list of makes is read when it first drops down.
    txtNICBMake = nicb->Add(QStringLiteral("NICB Make"),
                            Named("txtNICBMake", NewDropDownLookupCombo(nicbBox, [this] { txtNICBMakeBeforeDropDown(); })));
    txtNICBMake->SetDataSource(adsMaster, QStringLiteral("NICB_MAKE"));
    txtNICBMake->SetLookup(adsNICBMake, QStringLiteral("code"), QStringLiteral("make"));
    cmbNICBType = valueList(nicb, QStringLiteral("NICB Type"), "cmbNICBType", adsMaster, "NICB_TYPE", kNicbTypes);
    cbxNICBInclude = nicb->AddField<TDBCheckBox>(QString(), "cbxNICBInclude", adsMaster, QStringLiteral("NICB_INCLUDE"));
    cbxNICBInclude->setText(QStringLiteral("Include into NICB Report"));
    dtpNICBReported = nicb->AddField<TDBDateEdit>(QStringLiteral("Reported Date"), "dtpNICBReported", adsMaster,
                                                  QStringLiteral("NICB_REPORTED_DATE"));
    // The insurer's policy number under the NICB data keeps the page short.
    auto *left = new QVBoxLayout;
    left->addWidget(nicbBox);
    columns->addLayout(left, 1);

    QGroupBox *assignmentBox = nullptr;
    TFormRows *assignment = groupRows(tsElecInfo, "gbElecAssignment", QStringLiteral("Electronic Assignment Information"),
                                      &assignmentBox);
    // Names the assignment service the data below came from; it stores nothing.
    cmbElecAssignor = assignment->Add(QStringLiteral("Electronic Assignor"), Named("cmbElecAssignor", new QComboBox(assignmentBox)));
    cmbElecAssignor->addItem(QStringLiteral("Mitchel"));
    txtMitchellTransId = assignment->AddField<TDBEdit>(QStringLiteral("Assignment ID"), "txtMitchellTransId", adsMaster,
                                                       QStringLiteral("MITCHELL_TRANSID"));
    txtMitchellClaimSuffix = assignment->AddField<TDBEdit>(QStringLiteral("Claim Suffix"), "txtMitchellClaimSuffix", adsMaster,
                                                           QStringLiteral("MITCHELL_CLAIM_SUFFIX"));
    txtMitchellPolicyType = assignment->AddField<TDBEdit>(QStringLiteral("Policy Type"), "txtMitchellPolicyType", adsMaster,
                                                          QStringLiteral("MITCHELL_POLICYTYPE"));
    txtMitchellInsCode = assignment->AddField<TDBEdit>(QStringLiteral("Ins.Company Code"), "txtMitchellInsCode", adsMaster,
                                                       QStringLiteral("MITCHELL_INS_CODE"));
    dtpMitchellResponse = assignment->AddField<TDBDateEdit>(QStringLiteral("Assignment Response"), "dtpMitchellResponse",
                                                            adsMaster, QStringLiteral("MITCHELL_RESPONSE_DATE"));
    cbxMitchellSecondaryAssign = assignment->AddField<TDBCheckBox>(QString(), "cbxMitchellSecondaryAssign", adsMaster,
                                                                   QStringLiteral("MITCHELL_SECONDARY_ASSIGN"));
    cbxMitchellSecondaryAssign->setText(QStringLiteral("Secondary Assignment"));
    columns->addWidget(assignmentBox, 1);

    QGroupBox *insurerBox = nullptr;
    TFormRows *insurer = groupRows(tsElecInfo, "gbInsCompanyData", QStringLiteral("Ins.Company Data"), &insurerBox);
    txtInsuranceCtrlNum = insurer->AddField<TDBEdit>(QStringLiteral("Ins.Company Policy #"), "txtInsuranceCtrlNum", adsMaster,
                                                     QStringLiteral("INSURANCE_CTRL_NUM"));
    left->addWidget(insurerBox);
    left->addStretch(1);
    page->addWidget(buildIntegration(tsElecInfo));
    page->addStretch(1);
}
