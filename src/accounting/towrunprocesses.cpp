/*
 * Lists the towing or reimbursement runs of a pool with the vehicles and checks each one paid, and
 * lets the user undo a run or print its checks and reports. A TTowRunKind picks the tow record's
 * fields, the SQL, the columns and the captions, so the same code serves both kinds of run. The
 * undo window builds the lists and the undo action on top of the payment process window; the check
 * printing window derives from it, hides the undo and adds the prints. Buttons only trigger
 * actions, and UpdateActions decides from the current process and the loaded lists which actions
 * are enabled.
 */
#include "accounting/towrunprocesses.h"

#include "accounting/internalcharges.h"
#include "accounting/towruns.h"
#include "frame/bases/listprompts.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"
#include "printing/documents/towchecks.h"
#include "common/zexception.h"
#include "frame/bases/gridpopup.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <limits>

namespace {

// The run's fields of a tow record, and the payee the run pays.
struct TRunFields
{
    // runFields fills these by position, so their order here must match both of its returns.
    QString paymentId, date, document, comment, payee;
};

// The two kinds use separate fields, so one tow record can belong to a towing run and to a
// reimbursement run at once. The names go into the SQL as column names, so their spelling has to
// stay that of the table.
TRunFields runFields(const TTowRunKind &kind)
{
    // A towing run pays the company that towed; a reimbursement pays the yard the tow ended at.
    if (kind.isTowing())
        return {QStringLiteral("paid_payment_id"), QStringLiteral("paid_date"), QStringLiteral("paid_document"),
                QStringLiteral("paid_comments"), QStringLiteral("tower_id")};
    return {QStringLiteral("reimbursment_payment_id"), QStringLiteral("reimbursment_date"),
            QStringLiteral("reimbursment_document"), QStringLiteral("reimbursment_comment"), QStringLiteral("dest_yard_id")};
}

// One row per vehicle, destination yard and towing company of the run's tows, with their sum.
QString carsSql(const TTowRunKind &kind)
{
    const TRunFields f = runFields(kind);
    // Sorts first by the payee of the kind, as carColumns shows it first. The id behind each name
    // keeps the rows of two companies or yards with the same name from mixing.
    const QString order = kind.isTowing() ? QStringLiteral("C.name, R.tower_id, Y.name, R.dest_yard_id, I.ctrl_num")
                                          : QStringLiteral("Y.name, R.dest_yard_id, C.name, R.tower_id, I.ctrl_num");
    // The charges are left joined, so a tow without charges still shows, with amount 0. A tow with
    // charges of 50 and 25 gives two joined rows, which the grouping folds into one row of 75.
    return QStringLiteral(
               "select R.inventory_id, C.name as company_name, R.tower_id, Y.name as yard_name, R.dest_yard_id, I.ctrl_num, "
               "concat_ws(' ', I.year, I.make, I.model, I.color) as vehicle, I.vin, "
               "coalesce(sum(X.amount), 0) as amount "
               "from pl_inventory_internal R join pl_inventory I on I.id = R.inventory_id "
               "left join pl_company C on C.id = R.tower_id left join pl_location Y on Y.id = R.dest_yard_id "
               "left join pl_inventory_internal_charges X on X.internal_id = R.id "
               "where R.%1 = :adv_vendor_payment_id "
               "group by R.inventory_id, C.name, R.tower_id, Y.name, R.dest_yard_id, I.ctrl_num, I.year, I.make, I.model, "
               "I.color, I.vin "
               "order by %2")
        .arg(f.paymentId, order);
}

// One row per check of the run: its payee, number, date and comment, with the sum it pays.
QString checksSql(const TTowRunKind &kind)
{
    const TRunFields f = runFields(kind);
    // The table has to fit f.payee: tower_id is looked up in pl_company and dest_yard_id in
    // pl_location.
    const QString payee = kind.isTowing() ? QStringLiteral("pl_company") : QStringLiteral("pl_location");
    // Tows sharing payee, number, day and comment make one check; trunc drops the time, so tows
    // marked at different hours of a day stay together. Check numbers are text, so those of 1 to
    // 18 digits are sorted by value, which puts 99 before 100; 18 digits still fit a bigint. Other
    // numbers give null there, which PostgreSQL sorts last, and follow by their text.
    return QStringLiteral(
               "select P.name as payee_name, R.%5 as payee_id, R.%3 as check_num, trunc(R.%2) as check_date, "
               "R.%4 as check_comment, coalesce(sum(X.amount), 0) as amount "
               "from pl_inventory_internal R join pl_inventory I on I.id = R.inventory_id "
               "left join %6 P on P.id = R.%5 "
               "left join pl_inventory_internal_charges X on X.internal_id = R.id "
               "where R.%1 = :adv_vendor_payment_id "
               "group by P.name, R.%5, R.%3, trunc(R.%2), R.%4 "
               "order by P.name, R.%5, case when R.%3 ~ '^[0-9]{1,18}$' then cast(R.%3 as bigint) end, R.%3")
        .arg(f.paymentId, f.date, f.document, f.comment, f.payee, payee);
}

// The column names are the aliases of carsSql, so a change there has to be made here too. Only the
// order of the first two columns depends on the kind.
QList<TListColumn> carColumns(const TTowRunKind &kind)
{
    const TListColumn company{QStringLiteral("company_name"), QStringLiteral("Tow Company"), 26};
    const TListColumn yard{QStringLiteral("yard_name"), QStringLiteral("Yard"), 22};
    QList<TListColumn> columns = kind.isTowing() ? QList<TListColumn>{company, yard} : QList<TListColumn>{yard, company};
    columns << TListColumn{QStringLiteral("ctrl_num"), QStringLiteral("Stock #"), 8}
            << TListColumn{QStringLiteral("vehicle"), QStringLiteral("Vehicle"), 30}
            << TListColumn{QStringLiteral("vin"), QStringLiteral("VIN"), 18}
            << TListColumn{QStringLiteral("amount"), QStringLiteral("Amount"), 12};
    return columns;
}

// Pairs with the aliases of checksSql. The kinds differ in captions and in whether the date or the
// number comes first.
QList<TListColumn> checkColumns(const TTowRunKind &kind)
{
    if (kind.isTowing())
        return {{QStringLiteral("payee_name"), QStringLiteral("Tow Company"), 26},
                {QStringLiteral("check_date"), QStringLiteral("Check Date"), 12},
                {QStringLiteral("check_num"), QStringLiteral("Check #"), 10},
                {QStringLiteral("check_comment"), QStringLiteral("Check Description"), 32},
                {QStringLiteral("amount"), QStringLiteral("Amount"), 12}};
    return {{QStringLiteral("payee_name"), QStringLiteral("Yard"), 26},
            {QStringLiteral("check_num"), QStringLiteral("Check #"), 10},
            {QStringLiteral("check_date"), QStringLiteral("Check Date"), 12},
            {QStringLiteral("check_comment"), QStringLiteral("Check Comments"), 32},
            {QStringLiteral("amount"), QStringLiteral("Amount"), 12}};
}

} // namespace

// ---- Undo ----------------------------------------------------------------------------------

TfrmUndoAdvTowRun::TfrmUndoAdvTowRun(const TTowRunKind &kind, QWidget *parent, TdmMain *dataModule)
    : TfrmAdvVendorPayments(parent, dataModule)
    , Kind(kind)
    , btnUndo(NamedButton(pnlTop, "btnUndo", QStringLiteral("Undo Payment Results"),
                          QStringLiteral("Undo the results of the current payment process")))
    , actUndo(Named("actUndo", new QAction(QStringLiteral("Undo Payment Results"), this)))
    , actInternalCharges(Named("actInternalCharges", new QAction(QStringLiteral("Internal Charges..."), this)))
{
    setObjectName(kind.isTowing() ? QStringLiteral("frmUndoAdvTowPayment") : QStringLiteral("frmUndoAdvReimbursmentPayment"));
    setWindowTitle(QLatin1String(kind.undoCaption));
    // Limits the processes to this kind of run; for towing the condition reads "nvl(a.towing, 0) >
    // 0", so a null flag counts as not being such a run.
    SetKindCondition(QStringLiteral("nvl(a.%1, 0) > 0").arg(QLatin1String(kind.flag)));
    SetProcessColumns({{QLatin1String(kind.flag), QLatin1String(kind.flagTitle)}});
    // "amount", "ctrl_num", "check_num" and "inventory_id" are aliases of the two queries and have
    // to be renamed together with them.
    SetDetailLists({carsSql(kind), carColumns(kind), "amount", "ctrl_num"}, {checksSql(kind), checkColumns(kind), "amount", "check_num"},
                   "inventory_id");
    // The vehicle popup keeps the vehicle and its history, and offers its internal charges.
    for (QAction *act : {actPrintFinalInvoice, actEditCharges, actEditChecks})
        act->setVisible(false);
    popCars->addAction(actInternalCharges);
    connect(actInternalCharges, &QAction::triggered, this, [this] {
        // The popup can be opened with no vehicle row to act on, so the list is tested again
        // before the field is read.
        if (!adsCars->Active() || adsCars->IsEmpty() || !DataModule())
            return;
        const qint64 car = adsCars->FieldByName(QStringLiteral("inventory_id"))->AsInteger();
        TfrmEditInternalCharges(this, DataModule()).Execute(int(car));
    });

    static_cast<QHBoxLayout *>(pnlTop->layout())->insertWidget(1, btnUndo);
    connect(btnUndo, &QPushButton::clicked, actUndo, &QAction::trigger);
    // The button follows the action, so UpdateActions has to set the state of the action only.
    connect(actUndo, &QAction::changed, btnUndo, [this] { btnUndo->setEnabled(actUndo->isEnabled()); });
    connect(actUndo, &QAction::triggered, this, [this] { UndoPaymentResults(); });
    ReloadFilters();
    // Inside a constructor C++ calls this class's own UpdateActions even when a check printing
    // window is being built. That matters because the printing actions are still null here; the
    // derived constructor calls its own version at its end.
    UpdateActions();
}

// Undo needs a current process that carries this kind's flag and is still in force. The charges
// action depends only on there being a vehicle row.
void TfrmUndoAdvTowRun::UpdateActions()
{
    TfrmAdvVendorPayments::UpdateActions();
    actUndo->setEnabled(CurrentIs(Kind.flag) && CurrentInForce());
    actInternalCharges->setEnabled(adsCars->Active() && !adsCars->IsEmpty());
}

bool TfrmUndoAdvTowRun::UndoPaymentResults()
{
    // Tested here as well as on the button, because the method is public and can be called
    // directly. The printing window keeps actUndo disabled, so there it returns false before
    // asking anything.
    if (!actUndo->isEnabled() || !DataModule())
        return false;
    const qint64 process = CurrentProcess();
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirmation"), QString::fromLatin1(Kind.undoQuestion).arg(process)))
        return false;
    // One server procedure undoes both kinds; the kind's server text tells it which.
    return UndoOnServer(QStringLiteral("PKG_PL_COMPLEX_PAYMENT.UNDO_INTERNAL_RUN"), QString::fromLatin1(Kind.server));
}

// ---- Check printing ------------------------------------------------------------------------

TfrmTowRunChecksPrinting::TfrmTowRunChecksPrinting(const TTowRunKind &kind, QWidget *parent, TdmMain *dataModule)
    : TfrmUndoAdvTowRun(kind, parent, dataModule)
    , btnPrintChecks(NamedButton(pnlTop, "btnPrintChecks", QStringLiteral("Print Checks..."),
                                 QStringLiteral("Print all checks of the current payment process")))
    , btnCheckReports(NamedToolButton(pnlTop, "btnCheckReports",
                                      kind.isTowing() ? QStringLiteral("Check Reports") : QStringLiteral("Print Check Report..."),
                                      QStringLiteral("Preview the check reports of the current payment process")))
    , popChecks(Named("popChecks", new QMenu(this)))
{
    setObjectName(kind.isTowing() ? QStringLiteral("frmTowChecksPrinting") : QStringLiteral("frmReimbursmentChecksPrinting"));
    setWindowTitle(QLatin1String(kind.printCaption));
    btnUndo->hide();
    const auto action = [this](const char *name, const QString &caption) { return Named(name, new QAction(caption, this)); };
    actPrintChecks = action("actPrintChecks", QStringLiteral("Print Checks..."));
    actCheckReport = action("actCheckReport", QStringLiteral("Print Check Report..."));
    actChecksBreakdown = action("actChecksBreakdown", QStringLiteral("Checks Breakdown Report..."));
    actPreviewCheck = action("actPreviewCheck", QStringLiteral("Preview Check..."));
    actPrintCheck = action("actPrintCheck", QStringLiteral("Print Check..."));
    // The breakdown exists for towing only; UpdateActions also keeps it disabled for a
    // reimbursement.
    actChecksBreakdown->setVisible(kind.isTowing());

    auto *row = static_cast<QHBoxLayout *>(pnlTop->layout());
    // Both go in ahead of the undo button that the base constructor put at position 1, and which
    // is hidden here.
    row->insertWidget(1, btnPrintChecks);
    row->insertWidget(2, btnCheckReports);
    connect(btnPrintChecks, &QPushButton::clicked, actPrintChecks, &QAction::trigger);
    connect(actPrintChecks, &QAction::changed, btnPrintChecks, [this] { btnPrintChecks->setEnabled(actPrintChecks->isEnabled()); });
    if (kind.isTowing()) {
        // Both reports under one drop-down button.
        auto *reports = new QMenu(btnCheckReports);
        reports->addActions({actCheckReport, actChecksBreakdown});
        // With InstantPopup a click opens the menu, so the button needs no clicked connection of
        // its own in this branch.
        btnCheckReports->setMenu(reports);
        btnCheckReports->setPopupMode(QToolButton::InstantPopup);
    } else {
        connect(btnCheckReports, &QToolButton::clicked, actCheckReport, &QAction::trigger);
    }
    connect(actCheckReport, &QAction::changed, btnCheckReports, [this] { btnCheckReports->setEnabled(actCheckReport->isEnabled()); });
    popChecks->addActions({actPreviewCheck, actPrintCheck});
    AttachGridPopup(GridChecks, popChecks);
    btnOk->setText(QStringLiteral("Close"));
    btnOk->show();
    // Drops every receiver of the button's click, so that "Close" does nothing but reject the
    // dialog. The new connection has to come after this, or it would be dropped too.
    disconnect(btnOk, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::reject);

    // The lambda keeps a reference to the kind beyond this constructor. That holds for the static
    // objects of TTowRunKind; a temporary kind would leave it dangling.
    RunChecks = [&kind](qint64 process, const QString &number, int mode) {
        if (kind.isTowing())
            PrintTowChecks(process, number, mode);
        else
            PrintReimburseChecks(process, number, mode);
    };
    // Here the process id says what to report, and the payees, item type and yard go as zeros. The
    // selection window calls the same reports the other way round, with its filters and process 0.
    CheckReport = [&kind](qint64 process, qint64 lowest) {
        const QString today = FilterDateText(QDate::currentDate());
        if (kind.isTowing())
            PrintTowingChecksReport(QStringLiteral("0"), 0, 0, int(lowest), today, process);
        else
            PrintReimbursmentChecksReport(QStringLiteral("0"), 0, 0, int(lowest), today, process);
    };
    ChecksBreakdown = [](qint64 process) { PrintTowingChecksBreakdown(process); };

    // Puts the id of the current process into the question. The slots below capture a copy of this
    // lambda, since the local one ends with the constructor.
    const auto asked = [this](const char *text) {
        return Interaction().AskYesNo(this, QStringLiteral("Confirmation"), QString::fromLatin1(text).arg(CurrentProcess()));
    };
    connect(actPrintChecks, &QAction::triggered, this, [this, asked] {
        if (actPrintChecks->isEnabled() && asked("Do You Really Want To PRINT CHECKS for Payment Process (ID: %1)?"))
            RunChecks(CurrentProcess(), QStringLiteral(" NIL "), 1);
    });
    connect(actCheckReport, &QAction::triggered, this, [this, asked] {
        if (!actCheckReport->isEnabled() || !asked("Do You Really Want To PRINT CHECK REPORT for Payment Process (ID: %1)?"))
            return;
        // Direct connections of the check box have run by the time setChecked returns, so
        // LowestCheck then reads the check list as they left it.
        chkShowChecks->setChecked(true);
        CheckReport(CurrentProcess(), LowestCheck());
    });
    connect(actChecksBreakdown, &QAction::triggered, this, [this, asked] {
        if (!actChecksBreakdown->isEnabled()
            || !asked("Do You Really Want To PRINT CHECK BREAKDOWN REPORT for Payment Process (ID: %1)?"))
            return;
        chkShowChecks->setChecked(true);
        ChecksBreakdown(CurrentProcess());
    });
    const QList<std::pair<QAction *, int>> singles = {{actPreviewCheck, 0}, {actPrintCheck, 1}};
    for (const auto &single : singles) {
        // The action and mode are copied into the slot, because the loop variable is gone when it
        // runs. Mode 0 previews and 1 prints the check of the current row.
        connect(single.first, &QAction::triggered, this, [this, act = single.first, mode = single.second] {
            if (act->isEnabled())
                RunChecks(CurrentProcess(), adsChecks->FieldByName(QStringLiteral("check_num"))->AsString(), mode);
        });
    }
    UpdateActions();
}

// Compares the numbers by value, not as text: of "100" and "99" the result is 99. Rows are read by
// index, so the search does not have to step through the records.
qint64 TfrmTowRunChecksPrinting::LowestCheck() const
{
    if (!adsChecks->Active() || adsChecks->IsEmpty())
        return 0;
    // Starts at the largest value so that the first row replaces it; the empty list has already
    // returned 0.
    qint64 lowest = std::numeric_limits<qint64>::max();
    const int column = adsChecks->FieldByName(QStringLiteral("check_num"))->Index();
    for (int row = 0; row < adsChecks->RecordCount(); ++row)
        lowest = std::min(lowest, adsChecks->CellValue(row, column).toString().trimmed().toLongLong());
    return lowest;
}

void TfrmTowRunChecksPrinting::UpdateActions()
{
    TfrmUndoAdvTowRun::UpdateActions();
    const bool inForce = CurrentInForce();
    // Has to follow the inherited call, which enables the undo for a run in force.
    actUndo->setEnabled(false);
    actPrintChecks->setEnabled(inForce);
    actCheckReport->setEnabled(inForce);
    actChecksBreakdown->setEnabled(inForce && Kind.isTowing());
    // Single checks depend only on the check list having a row, while the prints of the whole run
    // need it to be in force.
    const bool check = adsChecks->Active() && !adsChecks->IsEmpty();
    actPreviewCheck->setEnabled(check);
    actPrintCheck->setEnabled(check);
}

// This class and the three below only fix the kind. They pass the shared object itself, since
// isTowing compares addresses.
TfrmUndoAdvTowPayment::TfrmUndoAdvTowPayment(QWidget *parent, TdmMain *dataModule)
    : TfrmUndoAdvTowRun(TTowRunKind::Towing(), parent, dataModule)
{
}

TfrmUndoAdvReimbursmentPayment::TfrmUndoAdvReimbursmentPayment(QWidget *parent, TdmMain *dataModule)
    : TfrmUndoAdvTowRun(TTowRunKind::Reimbursement(), parent, dataModule)
{
}

TfrmTowChecksPrinting::TfrmTowChecksPrinting(QWidget *parent, TdmMain *dataModule)
    : TfrmTowRunChecksPrinting(TTowRunKind::Towing(), parent, dataModule)
{
}

TfrmReimbursmentChecksPrinting::TfrmReimbursmentChecksPrinting(QWidget *parent, TdmMain *dataModule)
    : TfrmTowRunChecksPrinting(TTowRunKind::Reimbursement(), parent, dataModule)
{
}
