// The configuration editor's DPV page: the pool's DPV buyer, representative and filing office,
// and its DPV password, which the editor only writes and the server keeps.
#include "frame/config/configuration.h"

#include "frame/config/configlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dblookupdialog.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Columns = QList<std::pair<QString, QString>>;

// Runs one of the server's procedures that answer with RESULT; throws its error.
qint64 callForResult(TDataConnection *connection, const QString &procedure,
                     const QList<std::pair<QString, QString>> &inputs = {})
{
    // The dataset is local and has no owner, so it is gone on return as well as when ExecProc
    // throws.
    TAstaClientDataSet call(nullptr, connection);
    call.SetStoredProcName(procedure);
    for (const auto &[name, value] : inputs)
        call.AddParam(name, ParamDirection::Input, ParamType::String)->SetValue(value);
    // RESULT must be declared as an output before ExecProc, since it is read back by name
    // afterwards. An error thrown by the call goes to the caller: SetDPVPassword shows it,
    // showDpvPassword swallows it.
    call.AddParam(QStringLiteral("RESULT"), ParamDirection::Output, ParamType::Integer);
    call.ExecProc();
    return call.ParamByName(QStringLiteral("RESULT"))->AsInteger();
}

} // namespace

// Builds the page's datasets, rows and password box once, without opening any lookup. The opening
// is left to the step stored in m_pageSteps at the end. Each lookup dataset has to exist before
// its row is built, because the row's combo and its dialog both take the pointer.
void TfrmConfiguration::buildDpvPage()
{
    m_dpvPage = addPage("tshDPV", QStringLiteral("DPV"));
    auto *layout = new QVBoxLayout(m_dpvPage);
    auto *group = new QGroupBox(QStringLiteral("Direct Purchased Vehicles"), m_dpvPage);
    auto *grid = new QGridLayout(group);
    QList<QWidget *> choices;
    // The captions are set on every afterOpen, because LabelFields works on the fields the opened
    // query delivered. The dataset is also the connection's context, so the captured pointer
    // cannot outlive it.
    const auto lookup = [&](const char *name, const QString &sql, const Columns &columns) {
        TAstaClientDataSet *ds = addLookup(QLatin1String(name), sql);
        connect(ds, &TAstaClientDataSet::afterOpen, ds, [ds, columns] { LabelFields(ds, columns); });
        return ds;
    };
    // One row of the grid: label, combo and "..." button. The combo and the dialog behind the
    // button are bound to the same column of adsMaster, so either way of choosing stores the id
    // and shows the name. The column name is captured as a bare pointer and read again at each
    // click, so it must be a string literal or something else that outlives the page.
    const auto row = [&](int at, const QString &caption, const char *comboName, const char *column, TAstaClientDataSet *ds,
                         const char *buttonName) {
        auto *combo = Named(comboName, new TDBLookupCombo(group));
        combo->SetDataSource(adsMaster, QLatin1String(column));
        combo->SetLookup(ds, QStringLiteral("id"), QStringLiteral("name"));
        auto *label = new QLabel(caption, group);
        label->setBuddy(combo);
        // The whole rows (address, company, code) to choose from.
        auto *pick = NamedButton(group, buttonName, QStringLiteral("..."), caption);
        pick->setMaximumWidth(pick->fontMetrics().horizontalAdvance(pick->text()) + 24);
        connect(pick, &QPushButton::clicked, this, [this, ds, caption, column] {
            TDBLookupDialog dialog(this);
            dialog.setWindowTitle(caption);
            dialog.SetDataSource(adsMaster, QLatin1String(column));
            dialog.SetLookup(ds, QStringLiteral("id"), QStringLiteral("name"));
            dialog.Execute();
        });
        grid->addWidget(label, at, 0);
        grid->addWidget(combo, at, 1);
        grid->addWidget(pick, at, 2);
        // Collected so that the page step can enable or disable all three rows together.
        choices << label << combo << pick;
        return combo;
    };
    adsDPVBuyers = lookup("adsDPVBuyers",
                          QStringLiteral("select id, name, address1, city, state, zip, company_name, company_code from "
                                         "vw_pl_buyer_orgbox where domain_id = :buyer_domain order by upper(name), upper(company_name)"),
                          ListColumns({{"name", "Bidder Name"}, {"address1", "Address"}, {"city", "City"}, {"state", "State"},
                                       {"zip", "Zip"}, {"company_name", "Buyer company"}, {"company_code", "Code"}, {"id", "Id"}}));
    adsDPVAdjusters = lookup(
        "adsDPVAdjusters",
        QStringLiteral("select A.id, A.name, A.address1, A.city, A.state, A.zip, A.company_name, C.code from vw_pl_adjuster A, "
                       "pl_company C where C.id = A.company_id and C.domain_id = :adjuster_domain "
                       "order by upper(A.name), upper(A.company_name)"),
        ListColumns({{"name", "Adjuster Name"}, {"address1", "Address"}, {"city", "City"}, {"state", "State"}, {"zip", "Zip"},
                     {"company_name", "Vendor Name"}, {"code", "Code"}, {"id", "Id"}}));
    adsDPVFilings = lookup("adsDPVFilings",
                           QStringLiteral("select o.id, o.name from pl_orgbox o where o.id in (select parent_orgbox_id from "
                                          "pl_orgbox_relationship where child_orgbox_id = :adjuster_id) order by upper(o.name)"),
                           ListColumns({{"name", "Vendor Office"}, {"id", "Id"}}));
    cmbDPVBuyer = row(0, QStringLiteral("DPV Buyer"), "cmbDPVBuyer", "dpv_buyer_id", adsDPVBuyers, "btnDPVBuyer");
    cmbDPVAdjuster = row(1, QStringLiteral("DPV Representative"), "cmbDPVAdjuster", "dpv_adjuster_id", adsDPVAdjusters,
                         "btnDPVAdjuster");
    cmbDPVFiling = row(2, QStringLiteral("DPV Filing Office"), "cmbDPVFiling", "dpv_filing_id", adsDPVFilings, "btnDPVFiling");
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);

    // The offices are those of the representative under the lookup's cursor, which follows the
    // pool's representative.
    connect(adsDPVAdjusters, &TAstaClientDataSet::afterScroll, this, [this] { openDpvFilings(); });
    // The signal carries a column index, so it is compared with the index of dpv_adjuster_id: if
    // that is column 12, a change in column 11 does nothing here. Otherwise the lookup's cursor
    // moves to the new representative, and the scroll this causes reloads the offices through the
    // connection above. While the lookup is closed there is no cursor to move.
    connect(adsMaster, &TAstaClientDataSet::fieldChanged, this, [this](int column) {
        const TField *adjuster = adsMaster->FindField(QStringLiteral("dpv_adjuster_id"));
        if (adjuster && adjuster->Index() == column && adsDPVAdjusters->Active())
            adsDPVAdjusters->Locate(QStringLiteral("id"), adjuster->Value());
    });

    // Write only: the box is never filled from anything and is cleared once sent.
    auto *secret = new QGroupBox(QStringLiteral("DPV Password"), m_dpvPage);
    edtDPVPassword = Named("edtDPVPassword", new QLineEdit(secret));
    edtDPVPassword->setEchoMode(QLineEdit::Password);
    // The limit holds for pasted text too: the box cuts it at 32 characters.
    edtDPVPassword->setMaxLength(32);
    edtDPVPassword->setPlaceholderText(QStringLiteral("New password"));
    edtDPVPassword->setAccessibleName(QStringLiteral("DPV Password"));
    btnSetDPVPassword = NamedButton(secret, "btnSetDPVPassword", QStringLiteral("Set Password"),
                                    QStringLiteral("Stores the password asked before a DPV process"));
    lblDPVPassword = Named("lblDPVPassword", new QLabel(secret));
    auto *line = new QHBoxLayout(secret);
    line->addWidget(edtDPVPassword, 1);
    line->addWidget(btnSetDPVPassword);
    line->addWidget(lblDPVPassword);
    connect(btnSetDPVPassword, &QPushButton::clicked, this, [this] { SetDPVPassword(); });
    connect(edtDPVPassword, &QLineEdit::returnPressed, this, [this] { SetDPVPassword(); });
    layout->addWidget(secret);
    layout->addStretch(1);

    // The step captures a copy of the widget list, since the local one is gone by the time it
    // runs. It reads the pool's dpv flag anew at each run, so the page follows the pool shown at
    // that moment.
    m_pageSteps[m_dpvPage] = [this, choices] {
        // The choices take effect only where direct purchases are allowed; elsewhere they stay
        // disabled and empty.
        const bool allowed = poolText(QStringLiteral("dpv")) == QLatin1String("1");
        for (QWidget *w : choices)
            w->setEnabled(allowed);
        if (!allowed) {
            // The offices depend on the representatives, so they are closed first.
            for (TAstaClientDataSet *ds : {adsDPVFilings, adsDPVAdjusters, adsDPVBuyers})
                ds->Close();
        } else {
            openLookup(adsDPVBuyers, false);
            // The cursor is put on the pool's representative before the offices are read, because
            // openDpvFilings takes the id from the lookup's current row and not from the pool.
            if (openLookup(adsDPVAdjusters, false))
                if (const TField *adjuster = adsMaster->FindField(QStringLiteral("dpv_adjuster_id")))
                    adsDPVAdjusters->Locate(QStringLiteral("id"), adjuster->Value());
            // Called outright, so the offices are loaded even when no scroll was raised above. If
            // the representatives did not open, this only closes the offices.
            openDpvFilings();
        }
        // Asked whether or not direct purchases are allowed, since the password box is not among
        // the disabled choices.
        showDpvPassword();
    };
}

// Reloads the filing offices for the representative under the lookup's cursor. The old result is
// closed before anything else, so without a representative the list stays closed instead of
// showing another one's offices.
void TfrmConfiguration::openDpvFilings()
{
    adsDPVFilings->Close();
    if (!adsDPVAdjusters->Active() || adsDPVAdjusters->IsEmpty())
        return;
    // The parameter has to be set before Open. With the cursor on the representative with id 7,
    // the query returns the offices that are parents of orgbox 7.
    adsDPVFilings->ParamByName(QStringLiteral("adjuster_id"))->SetValue(adsDPVAdjusters->FieldByName(QStringLiteral("id"))->Value());
    try {
        adsDPVFilings->Open();
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
}

// Puts the server's answer into the label: a RESULT of 1 reads as set, 0 as not set. When the call
// fails the text stays empty, which also wipes what the label said before.
void TfrmConfiguration::showDpvPassword()
{
    QString state;
    try {
        state = callForResult(adsMaster->Connection(), QStringLiteral("QUENDRIX.PL_DPV_PASSWORD_EXISTS")) > 0
                    ? QStringLiteral("A DPV password is set.")
                    : QStringLiteral("No DPV password is set.");
    } catch (const ZException &) {
        // Unknown: say nothing rather than something that may be wrong.
    }
    lblDPVPassword->setText(state);
}

// Sends the typed password, or removes the stored one when nothing was typed. Returns true only
// after the server call went through; a declined question or an error gives false.
bool TfrmConfiguration::SetDPVPassword()
{
    // Spaces around the text are dropped, so " abc " is sent as "abc" and a box holding only
    // spaces counts as empty. The box is cleared before the question and the call, so the text
    // does not stay on screen after a refusal or an error either.
    const QString typed = edtDPVPassword->text().trimmed();
    edtDPVPassword->clear();
    // The question comes up only for an empty entry; answering No leaves before the server is
    // called.
    if (typed.isEmpty() && !Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Remove the DPV password?")))
        return false;
    try {
        callForResult(adsMaster->Connection(), QStringLiteral("QUENDRIX.PL_SET_DPV_PASSWORD"),
                      {{QStringLiteral("IPASSWORD"), typed}});
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
        return false;
    }
    // The label is read back from the server before the message appears, so it shows the stored
    // state and not what was typed.
    showDpvPassword();
    Interaction().Inform(this, windowTitle(),
                         typed.isEmpty() ? QStringLiteral("The DPV password is removed.")
                                         : QStringLiteral("The DPV password is set."));
    return true;
}
