/*
 * Shows one holder's credit limit, account balance and history, and changes them through stored
 * functions. A TOnAccountHolder supplies the table, function and parameter names, so the same
 * panel serves bidders and buyer companies. Refresh reopens both data sets for HolderId and fills
 * the edits, while UpdateActions decides which actions the holder and the current history row
 * allow. Both kinds of change end in call, which runs the function and refreshes, so the panel
 * shows stored values and not typed ones. Nothing here assigns HolderId, so Refresh has to run
 * after it changes.
 */
#include "parties/onaccountpanel.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/moneyedit.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TOnAccountHolder TOnAccountHolder::Bidder()
{
    // The strings go in by position: function prefix, id parameter, account table, history table,
    // history key, settings caption. The prefix is joined to a suffix later, giving for example
    // PL_BIDDER_CHANGE_ON_ACCOUNT.
    return {QStringLiteral("PL_BIDDER"), QStringLiteral("IORGBOX_ID"), QStringLiteral("pl_orgbox"),
            QStringLiteral("pl_orgbox_onaccount"), QStringLiteral("orgbox_id"), QStringLiteral("Bidder Settings")};
}

TOnAccountHolder TOnAccountHolder::BuyerCompany()
{
    // The function prefix is PL_BUYER although the table is pl_company, so neither name can be
    // derived from the other.
    return {QStringLiteral("PL_BUYER"), QStringLiteral("ICOMPANY_ID"), QStringLiteral("pl_company"),
            QStringLiteral("pl_company_onaccount"), QStringLiteral("company_id"), QStringLiteral("Buyer Settings")};
}

// Builds the controls and SQL without reading any data. The data module is taken as a function and
// asked for at each refresh or change, so it need not exist yet when the panel is built.
TOnAccountPanel::TOnAccountPanel(const TOnAccountHolder &holder, std::function<TdmMain *()> dataModule, QWidget *parent)
    : QWidget(parent)
    , adsAccount(Named("adsAccount", new TAstaClientDataSet(this)))
    , adsOnAccount(Named("adsOnAccount", new TAstaClientDataSet(this)))
    , m_holder(holder)
    , m_dataModule(std::move(dataModule))
{
    // An account another pool keeps holds none of this pool's money: it shows no balance. The
    // limit is the pool's own.
    adsAccount->SetSQL(QStringLiteral("select case when account_pool_id is null or account_pool_id = session_pool_id() then on_account end as on_account, "
                                      "pl_credit_limit('%2', id) as credit_limit "
                                      "from %1 where id = :id")
                           .arg(holder.Table, holder.Table == QLatin1String("pl_orgbox") ? QStringLiteral("orgbox") : QStringLiteral("company")));
    // The left join keeps history rows that have no matching user. Newest rows come first, and the
    // id settles the order of rows with the same date.
    adsOnAccount->SetSQL(QStringLiteral("select OA.*, U.username, U.fullname from %1 OA left join app_users U on U.id = OA.user_id "
                                        "where OA.%2 = :id order by OA.the_date desc, OA.id desc")
                             .arg(holder.HistoryTable, holder.HistoryKey));
    for (TAstaClientDataSet *dataSet : {adsAccount, adsOnAccount})
        dataSet->ParamByName(QStringLiteral("id"))->SetDataType(ParamType::Integer);

    // ChangeOnAccount asks through this member and takes false as a cancel, in which case nothing
    // is sent.
    AskAmountAndComment = [this](const QString &caption, Money &amount, QString &comment) {
        return InputAmountAndComment(caption, QStringLiteral("On Account"), QStringLiteral("Comment"), amount, comment, this);
    };

    actRefreshOnAccount = Named("actRefreshOnAccount", new QAction(QStringLiteral("Refresh"), this));
    actRefreshOnAccount->setShortcut(QKeySequence(Qt::Key_F5));
    actCreditLimit = Named("actCreditLimit", new QAction(QStringLiteral("Change Credit Limit..."), this));
    actAddOnAccount = Named("actAddOnAccount", new QAction(QStringLiteral("Buyer Makes Payment On Account..."), this));
    actDelFromAccount = Named("actDelFromAccount", new QAction(QStringLiteral("Buyer Takes Money From Account..."), this));
    actPrintReceipt = Named("actPrintReceipt", new QAction(QStringLiteral("Print Buyer Receipt"), this));
    actPrintAll = Named("actPrintAll", new QAction(QStringLiteral("Print All"), this));

    auto *layout = new QVBoxLayout(this);
    grpSettings = Named("grpSettings", new QGroupBox(holder.SettingsCaption, this));
    auto *rows = new TFormRows(grpSettings);
    edtCreditLimit = rows->Add(QStringLiteral("Credit Limit"), Named("edtCreditLimit", new QLineEdit(grpSettings)));
    edtOnAccount = rows->Add(QStringLiteral("Account Balance"), Named("edtOnAccount", new QLineEdit(grpSettings)));
    edtOnAccount->setToolTip(QStringLiteral("A Negative means they owe the pool money"));
    // The edits only display; a new limit or balance reaches the database through call.
    for (QLineEdit *edit : {edtCreditLimit, edtOnAccount})
        edit->setReadOnly(true);
    // This button opens a menu instead of running one action, so it is left out of the button and
    // action pairs below. Its two entries follow their own actions' enabled state.
    btnChangeOnAccount = NamedButton(grpSettings, "btnChangeOnAccount", QStringLiteral("Change On Account"));
    auto *changeMenu = new QMenu(btnChangeOnAccount);
    changeMenu->addAction(actAddOnAccount);
    changeMenu->addSeparator();
    changeMenu->addAction(actDelFromAccount);
    btnChangeOnAccount->setMenu(changeMenu);
    btnRefreshOnAccount = NamedButton(grpSettings, "btnRefreshOnAccount", QStringLiteral("Refresh"));
    btnCreditLimit = NamedButton(grpSettings, "btnCreditLimit", QStringLiteral("Change Credit Limit..."));
    auto *settings = new QVBoxLayout(grpSettings);
    settings->addLayout(rows);
    settings->addLayout(ButtonRow({btnChangeOnAccount, btnRefreshOnAccount, btnCreditLimit}));
    layout->addWidget(grpSettings);

    auto *history = Named("grpTransactions", new QGroupBox(QStringLiteral("On Account Transactions"), this));
    auto *historyLayout = new QVBoxLayout(history);
    gridOnAccount = Named("gridOnAccount", new TDBGrid(history));
    gridOnAccount->SetDataSet(adsOnAccount);
    gridOnAccount->ShowColumns({{QStringLiteral("the_date"), QStringLiteral("Date")},
                                {QStringLiteral("fullname"), QStringLiteral("User Name")},
                                {QStringLiteral("amount"), QStringLiteral("Amount")},
                                {QStringLiteral("text"), QStringLiteral("Comments")}});
    adsOnAccount->SetDisplayFormat({QStringLiteral("amount")}, QStringLiteral("#,##0.00"));
    historyLayout->addWidget(gridOnAccount);
    navOnAccount = Named("navOnAccount", new TDBNavigator(history));
    navOnAccount->SetDataSet(adsOnAccount);
    // Account changes go through call, which also needs an amount and a comment, so the
    // navigator's row editing buttons are hidden.
    for (QAction *button : {navOnAccount->nbInsert, navOnAccount->nbDelete, navOnAccount->nbPost, navOnAccount->nbCancel})
        button->setVisible(false);
    // The navigator's refresh is routed to the whole panel, so the balance and limit are read
    // again together with the history.
    navOnAccount->RefreshStep = [this] { Refresh(); };
    btnPrintAll = NamedButton(history, "btnPrintAll", QStringLiteral("Print All"));
    btnPrintReceipt = NamedButton(history, "btnPrintReceipt", QStringLiteral("Print Buyer Receipt"));
    historyLayout->addLayout(ButtonRow({btnPrintAll, navOnAccount, btnPrintReceipt}));
    layout->addWidget(history, 1);

    const std::pair<QPushButton *, QAction *> buttons[] = {
        {btnRefreshOnAccount, actRefreshOnAccount}, {btnCreditLimit, actCreditLimit},
        {btnPrintAll, actPrintAll}, {btnPrintReceipt, actPrintReceipt}};
    // A QPushButton has no default action, so the click and the enabled state are linked by hand.
    // Both sides start enabled, and later changes to the action reach the button through its
    // changed signal.
    for (const auto &[button, action] : buttons) {
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // The init captures copy the two pointers: the lambda outlives the loop, and before C++20
        // structured bindings cannot be captured by name.
        connect(action, &QAction::changed, button, [button = button, action = action] { button->setEnabled(action->isEnabled()); });
    }
    // The context menu: the receipt, the account's changes, then Refresh.
    const auto separator = [this] {
        // Each call makes a new separator, because a widget lists an action only once and adding
        // it again would just move it.
        auto *line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    // Adding the actions to the panel also makes F5 work, since a shortcut needs its action to
    // belong to a widget.
    addActions({actPrintReceipt, separator(), actCreditLimit, actAddOnAccount, actDelFromAccount, separator(), actRefreshOnAccount});
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(actRefreshOnAccount, &QAction::triggered, this, &TOnAccountPanel::Refresh);
    connect(actCreditLimit, &QAction::triggered, this, &TOnAccountPanel::ChangeCreditLimit);
    connect(actAddOnAccount, &QAction::triggered, this, [this] { ChangeOnAccount(false); });
    connect(actDelFromAccount, &QAction::triggered, this, [this] { ChangeOnAccount(true); });
    connect(actPrintAll, &QAction::triggered, this, [this] {
        if (PrintAll)
            PrintAll();
    });
    connect(actPrintReceipt, &QAction::triggered, this, [this] {
        // A closed history counts as receipt 0, and a row whose receipt_id is not above 0 has
        // nothing to print. UpdateActions disables the action by the same test.
        const qint64 receipt = adsOnAccount->Active() ? adsOnAccount->FieldByName(QStringLiteral("receipt_id"))->AsInteger() : 0;
        if (receipt > 0 && PrintReceipt)
            PrintReceipt(receipt);
    });
    // Whether a receipt can be printed depends on the current row, so moving through the history
    // has to update the actions as well as opening or closing it.
    connect(adsOnAccount, &TAstaClientDataSet::afterScroll, this, &TOnAccountPanel::UpdateActions);
    connect(adsOnAccount, &TAstaClientDataSet::afterOpen, this, &TOnAccountPanel::UpdateActions);
    connect(adsOnAccount, &TAstaClientDataSet::afterClose, this, &TOnAccountPanel::UpdateActions);
    UpdateActions();
}

// Disabling the group box stops its buttons but not the context menu, whose actions belong to the
// panel. The flag is therefore kept for UpdateActions too. The history stays usable.
void TOnAccountPanel::SetSettingsEnabled(bool enabled)
{
    m_settingsEnabled = enabled;
    grpSettings->setEnabled(enabled);
    UpdateActions();
}

// Account changes need enabled settings and a holder id above 0, and the limit also needs
// CreditLimitAllowed. Setting HolderId or CreditLimitAllowed has no effect on the actions until
// this runs again.
void TOnAccountPanel::UpdateActions()
{
    const bool settings = m_settingsEnabled && HolderId > 0;
    actAddOnAccount->setEnabled(settings);
    actDelFromAccount->setEnabled(settings);
    actCreditLimit->setEnabled(settings && CreditLimitAllowed);
    const bool rows = adsOnAccount->Active() && !adsOnAccount->IsEmpty();
    actPrintAll->setEnabled(rows);
    // The receipt field is read only after rows has shown that there is a current row.
    actPrintReceipt->setEnabled(rows && adsOnAccount->FieldByName(QStringLiteral("receipt_id"))->AsInteger() > 0);
}

// Both data sets are closed before the holder is checked, so without a holder or data module the
// panel goes blank and does not keep the previous holder's figures. Refreshed is emitted in that
// case too.
void TOnAccountPanel::Refresh()
{
    TdmMain *dm = m_dataModule ? m_dataModule() : nullptr;
    for (TAstaClientDataSet *dataSet : {adsAccount, adsOnAccount}) {
        dataSet->Close();
        if (!dm || HolderId <= 0)
            continue;
        dataSet->SetConnection(dm->DataConnection());
        dataSet->ParamByName(QStringLiteral("id"))->SetValue(HolderId);
        dataSet->Open();
    }
    const bool read = adsAccount->Active() && !adsAccount->IsEmpty();
    const auto money = [this, read](const char *column) {
        TField *field = read ? adsAccount->FieldByName(QLatin1String(column)) : nullptr;
        // A null shows as blank, not as zero, which keeps a balance withheld by the query distinct
        // from a balance of 0.
        return field && !field->IsNull() ? field->AsMoney().format() : QString();
    };
    edtCreditLimit->setText(money("credit_limit"));
    edtOnAccount->setText(money("on_account"));
    UpdateActions();
    Q_EMIT Refreshed();
}

// Sends the holder's id, then the given parameters, and reads IRESULT back. False means no data
// module, a thrown error or a result not above 0. HolderId is not checked here; both callers do
// that first.
bool TOnAccountPanel::call(const QString &function, const QList<std::pair<QString, QVariant>> &params)
{
    TdmMain *dm = m_dataModule ? m_dataModule() : nullptr;
    if (!dm)
        return false;
    TAstaClientDataSet proc(nullptr, dm->DataConnection());
    proc.SetStoredProcName(function);
    proc.AddParam(m_holder.IdParam, ParamDirection::Input, ParamType::Integer)->SetValue(HolderId);
    for (const auto &[name, value] : params) {
        // The variant's own type picks the parameter type: Money goes as Decimal, QString as
        // String, and anything else as Integer, as with the 1 or 0 of ITAKE. A new kind of value
        // needs its own case here.
        const ParamType type = value.metaType() == QMetaType::fromType<Money>() ? ParamType::Decimal
                               : value.typeId() == QMetaType::QString                ? ParamType::String
                                                                                     : ParamType::Integer;
        proc.AddParam(name, ParamDirection::Input, type)->SetValue(value);
    }
    proc.AddParam(QStringLiteral("IRESULT"), ParamDirection::Output, ParamType::Integer);
    try {
        proc.ExecProc();
    } catch (const std::exception &error) {
        Interaction().Error(this, window()->windowTitle(), QString::fromUtf8(error.what()));
        // After a failure the panel is read again as well, so it shows what the database holds
        // now.
        Refresh();
        return false;
    }
    Refresh();
    return proc.ParamByName(QStringLiteral("IRESULT"))->AsInteger() > 0;
}

bool TOnAccountPanel::ChangeOnAccount(bool take)
{
    if (HolderId <= 0)
        return false;
    QAction *action = take ? actDelFromAccount : actAddOnAccount;
    Money amount;
    QString comment;
    // An amount of zero ends quietly, just like a cancel.
    if (!AskAmountAndComment(action->text(), amount, comment) || amount.isZero())
        return false;
    if (comment.trimmed().isEmpty()) {
        Interaction().Error(this, window()->windowTitle(), QStringLiteral("The Comment must be filled in!!!"));
        return false;
    }
    // The comment goes as typed.
    return call(m_holder.FunctionPrefix + QStringLiteral("_CHANGE_ON_ACCOUNT"),
                {{QStringLiteral("IAMOUNT"), QVariant::fromValue(amount)}, {QStringLiteral("ITAKE"), take ? 1 : 0},
                 {QStringLiteral("STEXT"), comment}});
}

bool TOnAccountPanel::ChangeCreditLimit()
{
    if (HolderId <= 0)
        return false;
    // Without an account row the current limit is an empty text, so confirming an empty prompt
    // counts as no change.
    const bool read = adsAccount->Active() && !adsAccount->IsEmpty();
    const QString current = read ? adsAccount->FieldByName(QStringLiteral("credit_limit"))->AsString() : QString();
    // A text that is no amount is refused, saying so, and offered again to be put right; the
    // holder keeps the limit it has until an amount is given.
    QString offered = current;
    for (;;) {
        const std::optional<QString> typed =
            Interaction().PromptLine(this, QStringLiteral("Enter"), QStringLiteral("Credit Limit"), offered);
        // The comparison is by text and against the stored limit, not the last offer. With a limit
        // reading 500, typing 500 sends nothing, while 500.00 counts as a change. Confirming a
        // refused text again brings the same error back.
        if (!typed || *typed == current)
            return false;
        QString why;
        if (const std::optional<Money> limit = ParseAmount(*typed, &why))
            return call(m_holder.FunctionPrefix + QStringLiteral("_SET_CREDIT_LIMIT"),
                        {{QStringLiteral("ILIMIT"), QVariant::fromValue(*limit)}});
        Interaction().Error(this, window()->windowTitle(), why);
        offered = *typed;
    }
}

// Returns no value when the text is refused; ChangeCreditLimit then shows what was put in why.
std::optional<Money> TOnAccountPanel::ParseAmount(const QString &text, QString *why)
{
    return ReadAmount(text, QStringLiteral("Credit Limit"), why);
}
