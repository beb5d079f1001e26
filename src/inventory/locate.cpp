/*
 * Builds the inventory search tab: a grid over the view v_pl_locate, with a large menu of finds
 * and a menu of bulk actions on the vehicles found. A find runs from its menu entry through a
 * prompt that fills a TFilterAnswer, then becomes SQL text or a column filter and ends in
 * SetFieldFilter. The constructor installs the prompt callbacks, then builds the finds and the
 * actions, so the handlers reach the dialogs through those members when they are triggered. The
 * actions at the end write to pl_inventory through the data module and then refresh the list, the
 * row or the detail. The year, make and model dialog comes first; its last accepted answers are
 * shared by all instances of the tab.
 */
#include "inventory/locate.h"
#include "frame/bases/notavailable.h"

#include "common/paramlist.h"
#include "contracts/printing.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/bases/listprompts.h"
#include "frame/tabs/seam.h"
#include "frame/interaction/interaction.h"

#include <QPointer>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using CarFilter::TFilterRec;

namespace {

// Turns a value into a single-quoted SQL literal. Callers put LIKE wildcards inside the value
// before quoting, as in quoted("%" + value + "%"), so that the wildcards end up within the quotes.
QString quoted(const QString &text)
{
    return QuoteString(text, QStringLiteral("'"));
}

// The pages of the filter dialog the finds use.
enum FilterPage { fkLookupValue = 0, fkValue = 2, fkRange = 3, fkDate = 4, fkDateRange = 5, fkLookupAndDateRange = 7, fkTwoLookups = 8,
                  fkDateAndText = 9 };

// One entry of the date menu. The table is both the menu's layout and the lookup from tag to
// column: buildFinds walks it in order, and FindByDate and DateColumn search it by tag.
struct TDateFind
{
    // Identifies the find and must be unique in the table, since DateColumn returns the first
    // match. buildFinds also keys on two values: the vendor check submenu goes in before 66 and a
    // separator before 67, so changing those tags moves the menu's breaks.
    int Tag;
    // Column of the locate view to filter on. The pointer is kept as it is, so it has to be a
    // string literal.
    const char *Column;
    // Serves twice: as the menu entry's text and as the label in the date range prompt.
    const char *Caption;
};

// The date finds in menu order.
const TDateFind kDateFinds[] = {
    {50, "created_date", "Date Entered..."},
    {500, "manual_entered", "Date Entered through Zelto..."},
    {501, "web_entered", "Date Entered through WEB..."},
    {502, "dpv_entered", "Date Entered through DPV..."},
    {51, "loss_date", "Date Of Loss..."},
    {52, "call_date", "Date Called In..."},
    {525, "accepted_date", "Date Accepted..."},
    {53, "release_date", "Date Released..."},
    {535, "sched_pickup_date", "Date Schedule Pickup..."},
    {54, "dispatch_date", "Date Dispatched..."},
    {55, "pickup_date", "Date Of Pick Up..."},
    {56, "moved_to_lot_date", "Date Moved To Lot..."},
    {57, "title_vendor_received_date", "Date Original Title In..."},
    {58, "title_state_received_date", "Date Final Title In..."},
    {59, "auction_date", "Date Of Auction..."},
    {60, "sale_date", "Date Sold..."},
    {61, "paid_date", "Date Buyer Paid..."},
    {62, "delivery_date", "Date Of Requested Delivery..."},
    {63, "offlot_date", "Date Moved Off Lot..."},
    {64, "vendor_billed_date", "Date Vendor Billed..."},
    {65, "vendor_paid_date", "Date Vendor Paid..."},
    {66, "closed_date", "Date Of Close..."},
    {67, "return_request_date", "Return Requested"},
    {68, "aband_vendor_date", "Vendor Abandonment"},
    {69, "aband_application_date", "Abandonment Application"},
};

} // namespace

// ---- TfrmYearMakeModel ------------------------------------------------------------------------

TfrmYearMakeModel::TfrmYearMakeModel(QWidget *parent)
    : QDialog(parent)
    , txtYear(new QLineEdit(this))
    , txtYear2(new QLineEdit(this))
    , txtMake(new QLineEdit(this))
    , txtModel(new QLineEdit(this))
    , cbxActive(new QCheckBox(QStringLiteral("Active Only"), this))
{
    setObjectName(QStringLiteral("frmYearMakeModel"));
    setWindowTitle(QStringLiteral("Filter by Year, Make and Model"));
    txtYear->setObjectName(QStringLiteral("txtYear"));
    txtYear->setToolTip(QStringLiteral("Start Year..."));
    txtYear->setMaxLength(4);
    txtYear2->setObjectName(QStringLiteral("txtYear2"));
    txtYear2->setToolTip(QStringLiteral("End Year..."));
    txtYear2->setMaxLength(4);
    txtMake->setObjectName(QStringLiteral("txtMake"));
    txtModel->setObjectName(QStringLiteral("txtModel"));
    cbxActive->setObjectName(QStringLiteral("cbxActive"));
    cbxActive->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // Both buttons end in done(), because QDialog's accept() and reject() call it. That is why the
    // year check sits there and not in a handler of the OK button.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Year (Start/End)"), this), 0, 0);
    grid->addWidget(txtYear, 0, 1);
    grid->addWidget(txtYear2, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Make"), this), 1, 0);
    grid->addWidget(txtMake, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Model"), this), 2, 0);
    grid->addWidget(txtModel, 2, 1, 1, 2);
    grid->addWidget(cbxActive, 3, 1, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 3);
    txtYear->setFocus();
}

// Checks the start year before the dialog may close with OK. Returning without calling
// QDialog::done keeps it open with the typed text intact; Cancel skips the check.
void TfrmYearMakeModel::done(int result)
{
    if (result == QDialog::Accepted) {
        const QString year = txtYear->text().trimmed();
        bool ok = false;
        const int y = year.toInt(&ok);
        // A blank year passes, since it means any year. "20x4" fails the conversion and "0" fails
        // because QDate has no year 0. QDate does accept years before it, such as -5, so the y < 1
        // test is needed as well.
        if (!year.isEmpty() && (!ok || !QDate(y, 1, 1).isValid() || y < 1)) {
            Interaction().Error(this, QApplication::applicationName(), QStringLiteral("Incorrect year."));
            txtYear->setFocus();
            return;
        }
    }
    QDialog::done(result);
}

// Runs the dialog modally on the caller's values and writes them back only when it was accepted,
// so a cancelled dialog leaves them untouched. The result is the QDialog code, which
// FindYearMakeModel compares with Accepted.
int TfrmYearMakeModel::ShowYearMakeModelDialog(QWidget *parent, TYearMakeModel &values, bool withActive)
{
    TfrmYearMakeModel dialog(parent);
    dialog.txtYear->setText(values.Year1);
    dialog.txtYear2->setText(values.Year2);
    dialog.txtMake->setText(values.Make);
    dialog.txtModel->setText(values.Model);
    dialog.cbxActive->setChecked(values.ActiveOnly);
    // The box is hidden for the sold search but still loaded and read back, so the user's
    // ActiveOnly choice survives a sold search and is there for the next unsold one.
    dialog.cbxActive->setVisible(withActive);
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        values.Year1 = dialog.txtYear->text().trimmed();
        values.Year2 = dialog.txtYear2->text().trimmed();
        values.Make = dialog.txtMake->text().trimmed();
        values.Model = dialog.txtModel->text().trimmed();
        values.ActiveOnly = dialog.cbxActive->isChecked();
    }
    return result;
}

// ---- TfrmLocate ---------------------------------------------------------------------------------

namespace {

// Holds the most recently constructed locate tab. As a QPointer it becomes null by itself when
// that tab is destroyed, so no destructor has to clear it. Keeping it inside a function means it
// is created at its first use.
QPointer<TfrmLocate> &currentLocate()
{
    static QPointer<TfrmLocate> locate;
    return locate;
}

} // namespace

// Null when no locate tab has been opened yet or the latest one has been closed; callers have to
// test for it.
TfrmLocate *TfrmLocate::Current()
{
    return currentLocate();
}

TfrmLocate::TfrmLocate(QWidget *parent)
    : TfrmChildCarData(parent)
{
    // A second locate tab takes over as the current one. When it is closed, Current() gives null
    // and does not fall back to the earlier tab.
    currentLocate() = this;
    SetNames("frmLocate", QStringLiteral("Locate"));
    adsMaster->SetSQL(QStringList{QStringLiteral("select v_pl_locate.*"), QStringLiteral("from v_pl_locate"),
                                  QStringLiteral("where id=0"), QStringLiteral("and :Security "),
                                  QStringLiteral("and :SubFilter")});
    // The same view as the list's own SQL but without a where clause. FindByDate also looks at
    // whether this text is empty when it decides in which form to pass its dates.
    ServerFindSQL = QStringLiteral("SELECT V_PL_LOCATE.* FROM V_PL_LOCATE");
    SetColumns({{QStringLiteral("CTRL_NUM"), QStringLiteral("Stock #"), 8},
                {QStringLiteral("ALT_STOCK_NUM"), QStringLiteral("Alt.Stock #"), 10},
                {QStringLiteral("CLAIM_NUM"), QStringLiteral("Claim #"), 14},
                {QStringLiteral("YEAR"), QStringLiteral("Year"), 5},
                {QStringLiteral("MAKE"), QStringLiteral("Make"), 11},
                {QStringLiteral("MODEL"), QStringLiteral("Model"), 14},
                {QStringLiteral("COLOR"), QStringLiteral("Color"), 8},
                {QStringLiteral("VIN"), QStringLiteral("VIN"), 19},
                {QStringLiteral("VENDOR_NAME"), QStringLiteral("Vendor"), 22},
                {QStringLiteral("ADJUSTER_NAME"), QStringLiteral("Adjuster"), 16},
                {QStringLiteral("YARD_NAME"), QStringLiteral("Yard"), 6},
                {QStringLiteral("INTERNAL_STATUS"), QStringLiteral("Internal Status"), 16},
                {QStringLiteral("CREATED_DATE"), QStringLiteral("Entered"), 22},
                {QStringLiteral("SALE_DATE"), QStringLiteral("Sold"), 22},
                {QStringLiteral("CLOSED_DATE"), QStringLiteral("Closed"), 22}});
    actEdit->setVisible(true);

    // The prompts are function members, so the finds depend only on these signatures and not on a
    // particular dialog. The lambdas capture this, which holds because the tab itself owns them.
    PromptFilter = [this](int kind, const QString &caption, const QString &label, const QString &sql, TFilterAnswer &answer) {
        return TSeam<TPrintingContract>::Get().AskFilterValue(this, kind, caption, label, sql, answer);
    };
    PromptTwoValues = [this](int kind, const QString &caption, const QString &label1, const QString &label2,
                             const QString &sql1, const QString &sql2, TFilterAnswer &answer) {
        return TSeam<TPrintingContract>::Get().AskFilterTwoValues(this, kind, caption, label1, label2, sql1, sql2, answer);
    };
    PromptYearMakeModel = [this](TYearMakeModel &values, bool withActive) {
        return TfrmYearMakeModel::ShowYearMakeModelDialog(this, values, withActive);
    };
    buildFinds();
    buildActionMenu();
}

// True only when both hold: the list already has a filter, and the button for adding to the
// existing filters is pressed.
bool TfrmLocate::NameFindsEnabled() const
{
    return FilterCount() > 0 && btnAddFilter->isChecked();
}

// Finds vehicles by the start of their internal status and the range of dates they were moved to
// the lot. Both dates must be filled in, otherwise nothing is filtered.
void TfrmLocate::FindByInternalStatus()
{
    TFilterAnswer answer;
    answer.Value = answer.Value2 = FilterDateText(QDate::currentDate());
    if (!prompt(fkLookupAndDateRange, QStringLiteral("Select..."), QStringLiteral("Internal Status"), InternalStatusLookupSql(), answer))
        return;
    if (answer.Value.isEmpty() || answer.Value2.isEmpty())
        return;
    // The status is matched by its beginning, in upper case: "Sold" becomes LIKE 'SOLD%'. With no
    // status the pattern is just '%', which matches any status that is not null, and the filter's
    // text reads ALL.
    const QString status = answer.Label.trimmed().toUpper();
    rawFind(QStringLiteral("Status: %1; To lot: %2-%3").arg(status.isEmpty() ? QStringLiteral("ALL") : answer.Label.trimmed(),
                                                             answer.Value, answer.Value2),
            QStringLiteral("((INTERNAL_STATUS is not Null) and (Upper(INTERNAL_STATUS) Like %1) and  (MOVED_TO_LOT_DATE between "
                           "to_date(%2,'DD-MON-YYYY') and to_date(%3,'DD-MON-YYYY')))")
                .arg(quoted(status + QStringLiteral("%")), quoted(answer.Value), quoted(answer.Value2)));
}

// One set of values for the whole program run, shared by all locate tabs and by both the sold and
// the unsold search, so the dialog reopens with what was last accepted.
TYearMakeModel &TfrmLocate::LastYearMakeModel()
{
    static TYearMakeModel values;
    return values;
}

// Gives the column for a menu tag, or an empty string when the table has no such tag; FindByDate
// takes the empty string as a reason to do nothing.
QString TfrmLocate::DateColumn(int tag)
{
    for (const TDateFind &find : kDateFinds) {
        if (find.Tag == tag)
            return QLatin1String(find.Column);
    }
    return QString();
}

// False when the user cancels and also when no prompt is installed, so a find treats both as "do
// nothing". Where the answer lands depends on the kind. A plain lookup puts the display text in
// Value and the key in Value2. A lookup with a date range puts the dates in Value and Value2, and
// the chosen entry in Label and Key.
bool TfrmLocate::prompt(int kind, const QString &caption, const QString &label, const QString &sql, TFilterAnswer &answer)
{
    return PromptFilter && PromptFilter(kind, caption, label, sql, answer);
}

// Shared end of the finds that write their own SQL. The readable text takes the place where the
// other finds pass a column name, and is passed again as the second value. The condition goes in
// as SQL text, so typed values have to be quoted or checked before they get here.
void TfrmLocate::rawFind(const QString &text, const QString &condition)
{
    SetFieldFilter(text, condition, text, CarFilter::Raw, 0);
}

// Adds this tab's own code 30, the one the License Plate find passes to itmCarIDClick, and leaves
// the other codes to the base class.
void TfrmLocate::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    if (code == 30)
        SetFieldFilter(QStringLiteral("LICENSE_PLATE_NUM"), value, value2, CarFilter::Contains, 2);
    else
        TfrmChildCarData::ApplyMenuFilter(code, value, value2);
}

// Codes 104, 105 and 110 are refused with a message while no filter is set. The test counts
// filters, not rows, so a filter that found nothing still lets them through.
void TfrmLocate::itmCarIDClick(int code, const QString &caption)
{
    if ((code == 104 || code == 105 || code == 110) && FilterCount() == 0) {
        Interaction().Error(this, QApplication::applicationName(),
                            QStringLiteral("This Find is only available when the grid is not empty."));
        return;
    }
    TfrmChildCarData::itmCarIDClick(code, caption);
}

// Builds one SQL condition, and a readable text beside it, from the year range, make and model.
// With sold true it is limited to cars that have a sale date, and the Active Only box is not
// offered.
void TfrmLocate::FindYearMakeModel(bool sold)
{
    TYearMakeModel values = LastYearMakeModel();
    if (!PromptYearMakeModel || PromptYearMakeModel(values, !sold) != QDialog::Accepted)
        return;
    // Stored only after the dialog was accepted, and before the years are evened out below, so the
    // dialog shows next time what the user typed.
    LastYearMakeModel() = values;
    QString y1 = values.Year1;
    QString y2 = values.Year2;
    // One year alone means just that year: a blank start with end 2012 becomes 2012 to 2012. If
    // both are blank they stay blank, and the year is left out of the search further down.
    if (y1.isEmpty())
        y1 = y2;
    if (y2.isEmpty())
        y2 = y1;
    // This compares text, which orders four-digit years just as numbers would. A start of 2015
    // with an end of 2010 is swapped to 2010-2015, because BETWEEN finds nothing when its bounds
    // are reversed.
    if (y2 < y1)
        std::swap(y1, y2);
    QString text;
    QString condition;
    if (y1.isEmpty()) {
        text = QStringLiteral("ANY Year");
        condition = QStringLiteral(" (1=1) and ");
    } else {
        text = QStringLiteral("Year ") + y1 + QStringLiteral("-") + y2;
        // The years are typed: they go in quoted, and the column is compared as text.
        condition = QStringLiteral(" (Year::text Between %1 and %2) and ").arg(quoted(y1), quoted(y2));
    }
    // Adds one column to the text and to the condition. The name serves as both the label and the
    // SQL column, so it must be a real column of the view. The pieces end in " and ", so something
    // has to follow the last one, and an empty value adds 1=1 to keep that pattern.
    const auto piece = [&](const QString &name, const QString &value) {
        if (value.isEmpty()) {
            text += QStringLiteral(" ANY ") + name;
            condition += QStringLiteral(" (1=1) and ");
        } else {
            text += QLatin1Char(' ') + name + QLatin1Char('=') + value;
            condition += QStringLiteral(" upper(%1) like upper(%2) and ")
                             .arg(name, quoted(QStringLiteral("%") + value + QStringLiteral("%")));
        }
    };
    // For example, years 2010 and 2012, make "ford", no model and Active Only give the text "Year
    // 2010-2012 Make=ford ANY Model Active Cars".
    piece(QStringLiteral("Make"), values.Make);
    piece(QStringLiteral("Model"), values.Model);
    if (sold) {
        text += QStringLiteral(" Sold Cars");
        condition += QStringLiteral("sale_date is not null");
    } else if (values.ActiveOnly) {
        text += QStringLiteral(" Active Cars");
        condition += QStringLiteral("Action_pending = 1");
    } else {
        // No restriction is wanted here, but the condition still ends in " and ", so a term that
        // is always true has to close it.
        text += QStringLiteral(" All Cars");
        condition += QStringLiteral(" (1=1)");
    }
    DebugLog(QStringLiteral("Display"), text);
    DebugLog(QStringLiteral("Where"), condition);
    SetFieldFilter(text, condition, QString(), CarFilter::RawAlone, 1);
}

// Filters one date column of the table by a range that starts out as today to today. An unknown
// tag or a cancelled prompt leaves the filters as they are.
void TfrmLocate::FindByDate(int tag)
{
    const QString column = DateColumn(tag);
    if (column.isEmpty())
        return;
    QString caption;
    for (const TDateFind &find : kDateFinds) {
        if (find.Tag == tag)
            caption = QLatin1String(find.Caption);
    }
    TFilterAnswer answer;
    answer.Value = answer.Value2 = FilterDateText(QDate::currentDate());
    if (!prompt(fkDateRange, QStringLiteral("Filter Dialog"), caption, QString(), answer))
        return;
    // Tested on the client when it will not be the first filter of the list.
    const int existing = FindFilter(column, CarFilter::DateRange);
    // A filter already in the list keeps its place, so index 0 still goes to the server and a
    // higher one is tested on the client. A new filter comes after others only if there are some
    // and the add button is pressed. So the first find on an empty list uses the server, and a
    // second one added to it uses the client.
    const bool onClient = existing > 0 || (existing < 0 && FilterCount() > 0 && btnAddFilter->isChecked());
    QString from = answer.Value;
    QString to = answer.Value2;
    // The client's test needs the dates in the form RecordFilterDate gives, while the server gets
    // the prompt's own text.
    if (onClient || ServerFindSQL.isEmpty()) {
        from = RecordFilterDate(from);
        to = RecordFilterDate(to);
    }
    SetFieldFilter(column, from, to, CarFilter::DateRange, 1);
}

// Finds the vehicles linked to a check number in any of three places: a vendor payment's number,
// an internal record's paid document or its reimbursement document. A blank number does nothing.
void TfrmLocate::FindVendorCheck()
{
    TFilterAnswer answer;
    if (!prompt(fkValue, QStringLiteral("Select..."), QStringLiteral("Check #"), QString(), answer))
        return;
    const QString number = answer.Value.trimmed();
    if (number.isEmpty())
        return;
    // A check number is digits; anything else would reach the condition's text.
    if (!CarFilter::IsDigits(number)) {
        Interaction().Warn(this, QApplication::applicationName(), QStringLiteral("A check # is made of digits only."));
        return;
    }
    // A single arg() call replaces all three occurrences of %1 in the condition, so the number is
    // passed once.
    rawFind(QStringLiteral("Check # = %1").arg(number),
            QStringLiteral("(ID IN (SELECT vc.inventory_id FROM pl_vendor_payment vc WHERE vc.num = TO_CHAR (%1)         "
                           "union         SELECT tc.inventory_id FROM pl_inventory_internal tc WHERE tc.paid_document = "
                           "TO_CHAR (%1)         union         SELECT rc.inventory_id FROM pl_inventory_internal rc WHERE "
                           "rc.reimbursment_document = TO_CHAR (%1)))")
                .arg(quoted(number)));
}

// Fills the find menus once, from the constructor. The handlers run long after this function has
// returned, so they capture their values by copy and keep pointers only to string literals.
// Conditions that mix typed text with other values use the arg() form with several arguments,
// which fills all places in one pass, so a "%1" typed by the user is not taken for a place to
// fill.
void TfrmLocate::buildFinds()
{
    using R = TActionRule;
    // The tab's finds go after "Adjuster Name..." and before the selections.
    QAction *before = actFindSelectedItems;
    // AddFind puts its entry in the menu it is given, but these finds belong in the middle of
    // PopMenu. They are gathered here first and then inserted as one block, in the same order,
    // before the selections.
    QMenu tabFinds;
    // Makes the handler for finds that need no prompt. With NotEmpty the column only has to hold
    // something and no value is passed; otherwise it is filtered with the value "1". The field
    // name is kept as a pointer, so pass a literal.
    const auto flag = [this](const char *field, int kind) {
        return [this, field, kind] {
            SetFieldFilter(QLatin1String(field), kind == CarFilter::NotEmpty ? QString() : QStringLiteral("1"), QString(), kind,
                           kind == CarFilter::NotEmpty ? 0 : 1);
        };
    };

    actFindStockNumbersBetween = AddFind(&tabFinds, "actFindStockNumbersBetween", QStringLiteral("Stock #s Between..."), R::Always, [this] {
        TFilterAnswer answer;
        if (prompt(fkRange, QStringLiteral("Filter Dialog"), QStringLiteral("Enter Stock#s"), QString(), answer))
            SetFieldFilter(QStringLiteral("CTRL_NUM"), answer.Value.trimmed(), answer.Value2.trimmed(), CarFilter::NumberRange, 1);
    });
    AddFind(&tabFinds, "actFindLicensePlate", QStringLiteral("License Plate..."), R::Always,
            [this] { itmCarIDClick(30, QStringLiteral("License Plate")); });
    for (const auto &[name, caption, field] : {std::tuple{"actFindClaimant", "Claimant...", "claimant"},
                                              std::tuple{"actFindInsured", "Insured...", "insured"}}) {
        const QString label = QString(QLatin1String(caption)).remove(QStringLiteral("..."));
        // The field is copied under its own name because a structured binding cannot be captured
        // directly before C++20. The other loops over tuples below do the same.
        AddFind(&tabFinds, name, QLatin1String(caption), R::Always, [this, label, field = field] {
            TFilterAnswer answer;
            if (prompt(fkValue, QStringLiteral("Filter Dialog"), label, QString(), answer))
                SetFieldFilter(QLatin1String(field), answer.Value.trimmed(), answer.Value2, CarFilter::Contains, 1);
        });
    }
    AddFind(&tabFinds, "actFindYMMActive", QStringLiteral("Year, Make, Model (Active/All cars)..."), R::Always,
            [this] { FindYearMakeModel(false); });
    AddFind(&tabFinds, "actFindYMMSold", QStringLiteral("Year, Make, Model (Sold cars)..."), R::Always,
            [this] { FindYearMakeModel(true); })
        ->setToolTip(QStringLiteral("Use this to determine Salvage Value"));
    actFindCheck = AddFind(&tabFinds, "actFindCheck", QStringLiteral("Vendor Check #..."), R::Always, [this] { FindVendorCheck(); });
    // The find menu owns the separator: the gathering menu goes when this function ends.
    tabFinds.addAction(FindMenuSeparator());
    PopMenu->insertActions(before, tabFinds.actions());

    // ---- Status ----
    mnuStatus->addSeparator();
    AddThirdPartyLossFinds(mnuStatus);
    QMenu *acceptance = mnuStatus->addMenu(QStringLiteral("Needs Acceptance"));
    for (const auto &[name, caption, list] : {std::tuple{"actFindNeedAcceptAll", "All Items", "0,1"},
                                             std::tuple{"actFindNeedAcceptVehicles", "Vehicle Items", "0"},
                                             std::tuple{"actFindNeedAcceptOther", "Non-Vehicle Items", "1"}}) {
        // The list holds the accepted values of not_vehicle: "0" for vehicles, "1" for other items
        // and "0,1" for both. A null counts as 0, so an item without the flag is found among the
        // vehicles.
        AddFind(acceptance, name, QLatin1String(caption), R::Always, [this, caption = caption, list = list] {
            rawFind(QStringLiteral("%1; Need Acceptance").arg(QLatin1String(caption)),
                    QStringLiteral("( (nvl(not_vehicle,0) in (%1)) and (accepted_date is null) )").arg(QLatin1String(list)));
        });
    }
    // The lookup's query returns one empty row, so there is nothing to choose and the keyword is
    // what the user types, read from Label. An empty keyword turns its part of the condition into
    // 1=1 and finds all vehicles with a comment added in the range.
    actFindByCarComment = AddFind(mnuStatus, "actFindByCarComment", QStringLiteral("Car Comment Contains..."), R::Always, [this] {
        TFilterAnswer answer;
        answer.Value = answer.Value2 = FilterDateText(QDate::currentDate());
        if (!prompt(fkLookupAndDateRange, QStringLiteral("Select..."), QStringLiteral("Keyword"),
                    QStringLiteral("Select null Key, null Display from dual"), answer))
            return;
        if (answer.Value.isEmpty() || answer.Value2.isEmpty())
            return;
        const QString keyword = answer.Label.trimmed().toUpper();
        const QString keywordCondition = keyword.isEmpty() ? QStringLiteral("1=1")
                                                           : QStringLiteral("upper(cmts) like ")
                                                                 + quoted(QStringLiteral("%") + keyword + QStringLiteral("%"));
        // trunc drops the time from added_date, so comments made during the last day of the range
        // are included. The keyword was put in upper case above to match upper(cmts).
        rawFind(keyword.isEmpty() ? QStringLiteral("ALL cmts") : QStringLiteral("cmts like %1").arg(keyword),
                QStringLiteral("(id in (select assignment_id from pl_inventory_comment         where (trunc(added_date) between "
                               "to_date(%1,'DD-MON-YYYY') and to_date(%2,'DD-MON-YYYY'))         and (%3)))")
                    .arg(quoted(answer.Value), quoted(answer.Value2), keywordCondition));
    });
    mnuStatus->addSeparator();
    QMenu *npu = mnuStatus->addMenu(QStringLiteral("NPU Vehicles"));
    AddFind(npu, "actFindUnpaidNPU", QStringLiteral("Unpaid Never Picked Up Vehicles"), R::Always, flag("unpaid_never_pickup", 1));
    AddFind(npu, "actFindAllNPU", QStringLiteral("All Never Picked Up Vehicles"), R::Always, flag("never_pickedup", 1));
    AddFind(npu, "actFindNPUByClosedDate", QStringLiteral("Never Picked Up Vehicles By Closed Date"), R::Always, [this] {
        TFilterAnswer answer;
        answer.Value = answer.Value2 = FilterDateText(QDate::currentDate());
        if (prompt(fkDateRange, QStringLiteral("Select Closed Date..."), QStringLiteral("Canceled Donations"), QString(), answer))
            rawFind(QStringLiteral("NPU, Closed: %1-%2").arg(answer.Value, answer.Value2),
                    QStringLiteral("((nvl(never_pickedup,0)<>0) and  (trunc(closed_date) between to_date(%1,'DD-MON-YYYY') "
                                   "and to_date(%2,'DD-MON-YYYY')))")
                        .arg(quoted(answer.Value), quoted(answer.Value2)));
    });
    QMenu *returns = mnuStatus->addMenu(QStringLiteral("Returns"));
    AddFind(returns, "actFindUnpaidReturns", QStringLiteral("Unpaid Return Vehicles"), R::Always, flag("unpaid_return_vehicle", 1));
    AddFind(returns, "actFindAllReturns", QStringLiteral("All Return Vehicles"), R::Always, flag("return_vehicle", 1));
    QMenu *aband = mnuStatus->addMenu(QStringLiteral("Abandonments"));
    AddFind(aband, "actFindNewAband", QStringLiteral("New Abandonments"), R::Always, flag("new_aband_vendor", 1));
    AddFind(aband, "actFindNewAbandApp", QStringLiteral("New Abandonment Applications"), R::Always, flag("new_aband_application", 1));
    AddFind(aband, "actFindWasAband", QStringLiteral("Was Abandonment"), R::Always, flag("aband_vendor_date", CarFilter::NotEmpty));
    AddFind(aband, "actFindHadAbandApp", QStringLiteral("Had Abandonment Application"), R::Always,
            flag("aband_application_date", CarFilter::NotEmpty));
    mnuStatus->addSeparator();
    AddFind(mnuStatus, "actFindBuyerUnpaid", QStringLiteral("Buyer Unpaid Vehicles"), R::Always, flag("buyer_unpaid", 1));
    AddFind(mnuStatus, "actFindUnpaidLOS", QStringLiteral("Unpaid LOS/Proceed Vehicles"), R::Always, flag("unpaid_los", 1));
    QMenu *floorPlan = mnuStatus->addMenu(QStringLiteral("Floor Plan Vehicles"));
    const auto floorPlanOn = [this] { return PoolFlag(QStringLiteral("floor_plan_payment")) > 0; };
    // The company list starts from the domain's companies of one type and adds those already used
    // on vehicles of this pool, so that an older choice can still be searched. Key 0, "@ALL",
    // stands for any company.
    const QString fpLookup = QStringLiteral(
        "select id as key, name as display from pl_company where company_type_id=9 and domain_id=%1 union select 0 as key, "
        "'@ALL' as display from dual union select id as key, name as display from pl_company where id in (select distinct "
        "fp_company_id from pl_inventory              where fp_company_id is not null and pool_id=%2) ");
    // Makes the handler for three finds. Mode 0 is unpaid plans with no dates asked, mode 1 is
    // plans paid within the range, and mode 2 is unpaid plans whose buyer paid within the range.
    const auto floorPlanFind = [this, fpLookup](int mode) {
        return [this, fpLookup, mode] {
            TFilterAnswer answer;
            // The range offered is the whole previous month. On 31 March 2024, addMonths(-1) gives
            // 29 February, so the prompt opens with 1 to 29 February.
            const QDate first = QDate::currentDate().addMonths(-1);
            answer.Value = FilterDateText(QDate(first.year(), first.month(), 1));
            answer.Value2 = FilterDateText(QDate(first.year(), first.month(), first.daysInMonth()));
            const int kind = mode == 0 ? fkLookupValue : fkLookupAndDateRange;
            const QString sql = fpLookup.arg(Session().VendorDomainId).arg(PoolId());
            if (!prompt(kind, QStringLiteral("Select..."), QStringLiteral("Floor Plan Company"), sql, answer))
                return;
            // Mode 0 uses the plain lookup, which returns the key in Value2, while the other modes
            // return it in Key. Converting to a number and back means only digits reach the SQL,
            // and text that is not a number becomes 0, which means all companies.
            const QString key = QString::number((mode == 0 ? answer.Value2 : answer.Key).toLongLong());
            const QString company = mode == 0 ? answer.Value : answer.Label;
            QString paid = QStringLiteral("and D.fp_paid_date is null");
            if (mode == 1)
                paid = QStringLiteral("and D.fp_paid_date between to_date(%1,'DD-MON-YYYY') and to_date(%2,'DD-MON-YYYY')")
                           .arg(quoted(answer.Value), quoted(answer.Value2));
            else if (mode == 2)
                paid += QStringLiteral(" and D.paid_date between to_date(%1,'DD-MON-YYYY') and to_date(%2,'DD-MON-YYYY')")
                            .arg(quoted(answer.Value), quoted(answer.Value2));
            // With key 7 the second half reads (7=0) and drops out, leaving that company alone.
            // With key 0 it lets through any vehicle that has a plan company. The pool number is
            // filled in by a second arg() call, after %1 and %2 are gone.
            rawFind(mode == 0 ? QStringLiteral("Floor Plan Company: %1").arg(company)
                              : QStringLiteral("Floor Plan Company: %1, %2-%3").arg(company, answer.Value, answer.Value2),
                    QStringLiteral("(id in (select D.id from pl_inventory D         where ((D.fp_company_id=%1)or((%1=0)and"
                                   "(D.fp_company_id is not null)))         %2         and D.pool_id=%3))")
                        .arg(key, paid)
                        .arg(PoolId()));
        };
    };
    AddFind(floorPlan, "actFindUnpaidFP", QStringLiteral("Unpaid Floor Plan Cars..."), R::Custom, floorPlanFind(0), floorPlanOn);
    AddFind(floorPlan, "actFindUnpaidFPByPaid", QStringLiteral("Unpaid Floor Plan Cars By Buyer Paid Date..."), R::Custom,
            floorPlanFind(2), floorPlanOn);
    AddFind(floorPlan, "actFindPaidFP", QStringLiteral("Paid Floor Plan Cars..."), R::Custom, floorPlanFind(1), floorPlanOn);
    floorPlan->addSeparator();
    AddFind(floorPlan, "actFindBadFP", QStringLiteral("Bad Floor Plan Cars..."), R::Custom, [this] {
        rawFind(QStringLiteral("Bad Floor Plan Cars"),
                QStringLiteral("(id in (select D.id from pl_inventory D         where nvl(D.fp_company_id,0)=0         and "
                               "D.fp_paid_date is not null         and D.pool_id=%1))")
                    .arg(PoolId()));
    }, floorPlanOn);
    mnuStatus->addSeparator();
    AddFind(mnuStatus, "actFindOffLotNotClosed", QStringLiteral("Off Lot Not Closed Vehicles"), R::Always, flag("offlot_notclosed", 1));
    mnuStatus->addSeparator();
    AddFind(mnuStatus, "actFindDealerItems", QStringLiteral("Dealer Items"), R::Always, [this] {
        rawFind(QStringLiteral("Dealer Items"),
                QStringLiteral("(id in (select D.id from pl_inventory D where D.pool_id=%1 and nvl(dealer_car,0)<>0))").arg(PoolId()));
    });
    AddFind(mnuStatus, "actFindRepoItems", QStringLiteral("Repossession Items"), R::Always, [this] {
        rawFind(QStringLiteral("Repo Items"),
                QStringLiteral("(id in (select D.id from pl_inventory D where D.pool_id=%1 and nvl(repo_car,0)<>0))").arg(PoolId()));
    });
    AddKeyFinds(mnuStatus);
    AddEventFinds(mnuStatus);
    QMenu *qsale = mnuStatus->addMenu(QStringLiteral("QSale Vehicles"));
    for (const auto &[name, caption, flagTest, text] :
         {std::tuple{"actFindQSaleActive", "QSale Active Vehicles", "nvl(qsale_flag,0)<>0", "Active QSale Cars"},
          std::tuple{"actFindQSaleNotActive", "QSale Not Active Vehicles", "nvl(qsale_flag,0)=0", "Not Active QSale Cars"},
          std::tuple{"actFindQSaleAll", "QSale All Vehicles ", "1=1", "ALL QSale Cars"}}) {
        // These finds share one condition, unsold and with a QSale amount other than 0, and differ
        // only in the flag test; "1=1" makes the last one take both kinds. The pool number is
        // turned into text because the arg() form with several arguments takes only strings.
        AddFind(qsale, name, QLatin1String(caption), R::Always, [this, flagTest = flagTest, text = text] {
            rawFind(QLatin1String(text),
                    QStringLiteral("(id in (select D.id from pl_inventory D where D.pool_id=%1 and D.sale_date is null and "
                                   "nvl(D.qsale_amount,0)<>0 and %2))")
                        .arg(QString::number(PoolId()), QLatin1String(flagTest)));
        });
    }
    mnuStatus->addSeparator();
    // Compares the stored title_code_id with the id that the title code's text has in the login
    // domain's list. A vehicle is listed when the two ids differ. Case and surrounding blanks in
    // the text do not matter.
    AddFind(mnuStatus, "actFindBadTitleCodes", QStringLiteral("Bad Title Codes"), R::Always, [this] {
        rawFind(QStringLiteral("Bad Title Codes"),
                QStringLiteral("(id in (select D.id from pl_inventory D         where D.pool_id = %1 and D.title_code_id <>  "
                               "       (select id from qx_string where stringtype=15          and skey=%2 and "
                               "trim(upper(sdesc))=trim(upper(D.title_code)) limit 1)))")
                    .arg(QString::number(PoolId()), quoted(Session().LoginDomain)));
    });

    // ---- Dates ----
    mnuDates = new QMenu(QStringLiteral("Dates"), PopMenu);
    mnuDates->setObjectName(QStringLiteral("mnuDates"));
    PopMenu->insertMenu(mnuSpecial->menuAction(), mnuDates);
    QMenu *entered = mnuDates->addMenu(QStringLiteral("Date Entered"));
    int index = 0;
    for (const TDateFind &find : kDateFinds) {
        // The first four table entries go into the "Date Entered" submenu, with a separator after
        // the first, and the rest go straight into "Dates". This goes by position, so an entry
        // inserted near the top of the table changes what lands in the submenu.
        QMenu *menu = index < 4 ? entered : mnuDates;
        if (index == 1)
            entered->addSeparator();
        // The vendor check submenu has no table entry of its own, so it is added just before the
        // close date is reached.
        if (find.Tag == 66) {
            QMenu *checks = mnuDates->addMenu(QStringLiteral("Date Of Vendor Check"));
            const std::tuple<const char *, const char *, const char *> checkFinds[] = {
                {"Vendor Check (Any) Date...", "Check (Any) Date", "1,2,3"},
                {"Vendor Check (Advance) Date...", "Check (Advanced) Date", "2"},
                {"Vendor Check (LOS) Date...", "Check (LOS) Date", "3"},
                {"Vendor Check (Incoming) Date...", "Check (Incoming) Date", "2,3"},
                {"Vendor Check (Proceed) Date...", "Check (Proceed) Date", "1"}};
            int n = 0;
            for (const auto &[caption, label, types] : checkFinds) {
                // The last tuple field is the list of payment types that goes into the IN clause,
                // so "Incoming" covers both 2 (advance) and 3 (LOS). The five entries share one
                // object name and cannot be told apart by findChild.
                AddFind(checks, "actFindCheckDate", QLatin1String(caption), R::DataSetOpen, [this, label = label, types = types] {
                    TFilterAnswer answer;
                    answer.Value = answer.Value2 = FilterDateText(QDate::currentDate());
                    if (prompt(fkDateRange, QStringLiteral("Select..."), QLatin1String(label), QString(), answer))
                        rawFind(QStringLiteral("Check Date in %1..%2").arg(answer.Value, answer.Value2),
                                QStringLiteral("(id in (select VC.inventory_id from pl_vendor_payment VC         where VC.the_date "
                                               "between to_date(%1,'DD-MON-YYYY') and to_date(%2,'DD-MON-YYYY')         and "
                                               "VC.type in (%3)))")
                                    .arg(quoted(answer.Value), quoted(answer.Value2), QLatin1String(types)));
                });
                // Puts a separator after "Any" and another after "Incoming", which leaves the
                // three middle entries as a group. The increment is finished before the second
                // comparison, so both look at the same count.
                if (++n == 1 || n == 4)
                    checks->addSeparator();
            }
        }
        if (find.Tag == 67)
            mnuDates->addSeparator();
        const int tag = find.Tag;
        // The tag is what ties the entry to its column: FindByDate looks up the column and the
        // caption again from it when the entry is triggered. These entries also share one object
        // name.
        AddFind(menu, "itmDateFind", QLatin1String(find.Caption), R::Always, [this, tag] { FindByDate(tag); });
        ++index;
    }

    // ---- Special ----
    actFindInternalStatus->setText(QStringLiteral("Internal Status and Moved to Lot Dates..."));
    AddFind(mnuSpecial, "actFindInternalStatusYard", QStringLiteral("Internal Status and Yard..."), R::Always, [this] {
        TFilterAnswer answer;
        // "@All" is given a default_location of 2 so that the descending sort puts it above a
        // default yard marked 1; the other yards follow by name.
        const QString yards = QStringLiteral(
            "select * from ( select 0 as key,'@All' as display,2 as default_location from dual union select id as key,name "
            "as display,default_location from pl_location where pool_id=%1 and nvl(network_pool,0)=0) q order by "
            "nvl(default_location,0) desc, upper(display)").arg(PoolId());
        // The status keys are only row numbers, since the condition below uses the status text and
        // not its key. The two "@All" entries are recognised by that text too, so rewording them
        // means changing the condition as well.
        const QString statuses = QStringLiteral(
            "select * from ( select -1 as key,'@All' as display from dual union select 0 as key,'@All, Not Empty' as display "
            "from dual union select row_number() over () as key,sdesc as display from qx_string where stringtype=20 and "
            "skey=%1) q order by upper(display)").arg(quoted(Session().LoginDomain));
        if (!PromptTwoValues || !PromptTwoValues(fkTwoLookups, QStringLiteral("Select..."), QStringLiteral("Yard Name"),
                                                 QStringLiteral("Internal Status"), yards, statuses, answer))
            return;
        const QString status = answer.Display2.trimmed().toUpper();
        const qint64 yard = answer.Value.toLongLong();
        // "@ALL" lets any status through, even an empty one; "@ALL, NOT EMPTY" needs a status;
        // other text is matched by its beginning. The status is in upper case by now, which is why
        // the literals are too. Yard 0, which is also what text that is no number converts to,
        // means all yards.
        rawFind(QStringLiteral("Yard: %1; Status: %2").arg(answer.Label, answer.Display2),
                QStringLiteral("( (%1='@ALL') or   ((%1='@ALL, NOT EMPTY')and(INTERNAL_STATUS is not null)) or   "
                               "(Upper(INTERNAL_STATUS) like %2) ) and ( (LOCATION_ID=%3) or (0=%3) )")
                    .arg(quoted(status), quoted(status + QStringLiteral("%")), QString::number(yard)));
    });
    QMenu *dpv = AddDPVFinds(mnuSpecial);
    // This tab's own DPV find, among the shared ones before "Ready To Pay".
    QAction *noSaleAmount = AddFind(dpv, "actFindDPVNoSaleAmount", QStringLiteral("DPV Vehicles - Ready To Pay: No Sale Amount"),
                                    R::Custom, [this] {
        rawFind(QStringLiteral("DPV ReadyToPay No SalePrice"),
                QStringLiteral("(id in (select D.id from pl_inventory D where D.pool_id=%1 and D.dpv_ready_to_pay=1 and "
                               "nvl(D.dpv_pool_price,0)=0))").arg(PoolId()));
    }, [this] { return ListHasField(QStringLiteral("dpv_ready_to_pay")) && PoolFlag(QStringLiteral("dpv")) == 1; });
    // AddFind has put the entry into the menu already, and inserting an action that is already
    // there moves it. actions() returns a copy of the list, so moving entries does not disturb the
    // loop. If the shared find is not in the menu, the entry stays where it was added.
    for (QAction *shared : dpv->actions()) {
        if (shared != noSaleAmount && shared->objectName() == QLatin1String("actFindDPVReadyToPay"))
            dpv->insertAction(shared, noSaleAmount);
    }
    QMenu *nicb = mnuSpecial->addMenu(QStringLiteral("NICB Reporting"));
    AddFind(nicb, "actFindBadNICBType", QStringLiteral("Bad/Missing NICB Type"), R::Always, flag("bad_nicb_type", 1));
    AddFind(nicb, "actFindBadNICBMake", QStringLiteral("Bad/Missing NICB Make"), R::Always, flag("bad_nicb_make", 1));
    AddFind(nicb, "actFindBadNICBInsCode", QStringLiteral("Missing NICB Ins. Office Code"), R::Always, flag("bad_nicb_inscode", 1));
    // Shows one open vehicle per adjuster and not all of them: the inner query collects the
    // distinct adjusters with pending vehicles, and the limit picks a single vehicle for each.
    AddFind(mnuSpecial, "actFindAdjustersUnclosed", QStringLiteral("Adjusters With Unclosed Vehicles "), R::Always, [this] {
        rawFind(QStringLiteral("ALL Adjusters with open items"),
                QStringLiteral("id in (select C.id        from pl_inventory C,             (select (select id from "
                               "pl_inventory I where pool_id=%1 and action_pending>0 and adjuster_id=A.adjuster_id limit 1) as "
                               "ID              from (select distinct adjuster_id from pl_inventory where pool_id=%1 and "
                               "action_pending>0) A) B        where C.id=B.ID)")
                    .arg(PoolId()));
    });
    AddFind(mnuSpecial, "actFindTitleCode", QStringLiteral("Vehicle With Title Code..."), R::Always, [this] {
        TFilterAnswer answer;
        if (prompt(fkLookupValue, QStringLiteral("Select..."), QStringLiteral("Title Code"),
                   QStringLiteral("select id as key,sdesc as display from qx_string where stringtype=15 and skey=%1 order by "
                                  "upper(sdesc) ").arg(quoted(Session().LoginDomain)),
                   answer))
            SetFieldFilter(QStringLiteral("TITLE_CODE_ID"), answer.Value2, QString(), CarFilter::Equals, 1);
    });
    AddFind(mnuSpecial, "actFindFeatured", QStringLiteral("Featured Vehicles"), R::Always, [this] {
        rawFind(QStringLiteral("Featured Vehicles"),
                QStringLiteral("id in (select C.id from pl_inventory C        where C.pool_id=%1        and "
                               "nvl(C.featured_vehicle,0)>0        and C.sale_date is null)").arg(PoolId()));
    });
    AddFind(mnuSpecial, "actFindElecTransID", QStringLiteral("Elec. Transaction ID..."), R::Always, [this] {
        TFilterAnswer answer;
        if (!prompt(fkValue, QStringLiteral("Select..."), QStringLiteral("Elec.Tr.ID"), QString(), answer))
            return;
        const QString id = answer.Value.trimmed();
        if (id.isEmpty())
            return;
        if (!CarFilter::IsDigits(id)) {
            Interaction().Warn(this, QApplication::applicationName(), QStringLiteral("An Elec.Tr.ID is made of digits only."));
            return;
        }
        rawFind(QStringLiteral("Elec.Tr.ID = %1").arg(id),
                QStringLiteral("(id in (select T.id from pl_inventory T where T.MITCHELL_TRANSID=%1 and T.pool_id=%2))")
                    .arg(quoted(id))
                    .arg(PoolId()));
    });
    AddFind(mnuSpecial, "actFindAdvVendorPayment", QStringLiteral("Advanced Vendor Payment..."), R::Always, [this] {
        TFilterAnswer answer;
        if (!prompt(fkValue, QStringLiteral("Filter Dialog"), QStringLiteral("Adv.Vendor Payment ID"), QString(), answer))
            return;
        const QString id = answer.Value.trimmed();
        // The ID goes into the condition without quotes, as a number, so it has to be digits only
        // before the text is built.
        if (!CarFilter::IsDigits(id)) {
            Interaction().Warn(this, QApplication::applicationName(), QStringLiteral("A payment ID is made of digits only."));
            return;
        }
        rawFind(QStringLiteral("Adv.Vendor Payment: %1").arg(id),
                QStringLiteral("(id in (select D.id from pl_inventory D where adv_vendor_payment_id=%1) and pool_id=%2)")
                    .arg(id)
                    .arg(PoolId()));
    });
    mnuSpecial->addSeparator();
    AddFind(mnuSpecial, "actFindNewDocuments", QStringLiteral("New Documents Uploaded After..."), R::Always, [this] {
        TFilterAnswer answer;
        answer.Value = FilterDateText(QDate::currentDate());
        // The date has to read as one before it is used, so a mistyped date ends the find without
        // a message. The chosen day counts too, because the condition compares with >= on the date
        // without its time.
        if (!prompt(fkDate, QStringLiteral("Select Date..."), QStringLiteral("New Docs After"), QString(), answer)
            || !DateOfFilterText(answer.Value).isValid())
            return;
        const QString after = answer.Value.trimmed().toUpper();
        rawFind(QStringLiteral("New Docs After %1").arg(after),
                QStringLiteral(" (id in (  select I.id from   (SELECT distinct a.object_id FROM s3file a where a.pool_id=%1    and "
                               "a.object_type='CARPHOTOS'    and trunc(a.ddate)>=to_date(%2,'DD-MON-YYYY')) S, pl_inventory I   "
                               "where S.object_id=I.id))")
                    .arg(PoolId())
                    .arg(quoted(after)));
    });
}

// Builds the action menu from actions the base class has already created and from new ones of this
// tab. It looks some up by object name, so those names must match exactly and the actions must
// exist before they are looked up.
void TfrmLocate::buildActionMenu()
{
    using R = TActionRule;
    // The base's car preview (its "Reports" entry) also heads this tab's own actions.
    AddToActionMenu(QString(), {nullptr, findChild<QAction *>(QStringLiteral("actCarView")), nullptr});
    AddToActionMenu(QStringLiteral("Never Picked Ups"), {actMarkCarNeverPickedUp, actUndoNeverPickedUp});
    AddToActionMenu(QStringLiteral("Returns"), {actSetReturn, actUndoReturn});
    AddToActionMenu(QStringLiteral("Abandonments"), {actSetAbandVendor, actClearAbandDate, nullptr, actSetApplDate, actClearApplDate});
    AddFloorPlanActions();
    AddToActionMenu(QString(), {actMarkOffLot});
    AddListActions({
        TListAction("actMarkTitleSent", QStringLiteral("Mark Title Sent To Buyer..."), R::OnlyOne,
                    [this] { actMarkTitleSentExecute(); })
            .Key(Qt::CTRL | Qt::Key_T),
        TListAction::Separator(),
        TListAction("actForcedSetDPVPrice", QStringLiteral("Set Forced DPV Price..."), R::Custom, [this] { setForcedDPVPrice(); })
            .Test([this] { return ForcedDPVAllowed(false); })
            .Repeat(31)
            .Menu(QStringLiteral("Forced DPV")),
    });
    // The base's forced run, under this tab's caption, and taking the step back.
    actForcedDPV->setText(QStringLiteral("Execute Forced DPV..."));
    AddToActionMenu(QStringLiteral("Forced DPV"), {actForcedDPV});
    AddToActionMenu(QString(), {actUnDPV});
    AddListActions({
        TListAction("actDecodeVIN", QStringLiteral("Decode VIN..."), R::AtLeastOne, [this] { actDecodeVINExecute(); }),
        TListAction("actChangeYard", QStringLiteral("Change Vehicle Yard..."), R::AtLeastOne, [this] { changeYard(); }),
    });
    // The base's recalculation of the selected vehicles' plan charges, under this tab's caption.
    QAction *recalcVfp = findChild<QAction *>(QStringLiteral("actVFP_Recalc"));
    recalcVfp->setText(QStringLiteral("Recalculate VFP..."));
    AddToActionMenu(QString(), {recalcVfp});
    AddListActions({
        CopyDPVPhotosAction().Repeat(30),
        TListAction::Separator(),
        DownloadDocumentsAction(),
    });
    // Closed vehicles are found here, so they are reopened here; the title dates go through the
    // title button's barcode readers.
    actChangeStatus->setVisible(true);
    actMarkComplete->setVisible(true);
    for (QAction *title : {actOriginalTitleIn, actOriginalTitleOut, actFinalTitleIn, actFinalTitleOut})
        title->setVisible(false);
    btnTitle->show();
    btnTitle->setEnabled(true);
    for (QAction *repeatable : {actMarkComplete, actMarkOffLot, actClearNewNotes, actEditComments, actSendEmail, actFAX,
                                actBidForLast})
        repeatable->setProperty("Tag", 1);
    // These two were created by the AddListActions calls above, so they can only be looked up
    // after them.
    actMarkTitleSent = findChild<QAction *>(QStringLiteral("actMarkTitleSent"));
    actDecodeVIN = findChild<QAction *>(QStringLiteral("actDecodeVIN"));
    ExcludeFindEnabled = false;
    UpdateActions();
}

// Runs one statement for each selected row. The shared values are copied afresh for each row
// before its id and the pool number are added, so no row inherits the id of the one before. A
// failing statement is raised as an exception carrying the database's message. Without a data
// module nothing runs and the result is false.
bool TfrmLocate::execForEach(const QString &status, const QString &sql, const ParamList &values)
{
    TdmMain *dm = Dm();
    if (!dm)
        return false;
    return ForEachSelectedRow(status, [&] {
        ParamList params = values;
        params.add(QStringLiteral("id"), CurrentKey().toLongLong());
        params.add(QStringLiteral("pool_id"), PoolId());
        if (!dm->ExecSQL(sql, params))
            throw ZException(dm->LastSQLError());
    });
}

// Moves the selected vehicles to one yard. The 0 passed as the kind is the plain lookup,
// fkLookupValue.
void TfrmLocate::changeYard()
{
    TFilterAnswer answer;
    const QString yards = QStringLiteral("select id as key,nvl(short_name,'') || ' - '|| name as display from pl_location where "
                                         "pool_id=%1 order by upper(short_name),upper(name) ").arg(PoolId());
    if (!prompt(0, QStringLiteral("Select..."), QStringLiteral("Vehicle Yard"), yards, answer))
        return;
    // The lookup answers the yard's display text in Value and its key in Value2.
    const qint64 yard = answer.Value2.trimmed().toLongLong();
    // An empty answer or one that is not a number converts to 0, so this also stops when no yard
    // was chosen.
    if (yard <= 0)
        return;
    ParamList values;
    values.add(QStringLiteral("yard"), yard);
    // The statement also tests pool_id, so an id belonging to another pool would change nothing.
    execForEach(QStringLiteral("Setting New Yard: %1 of %2..."),
                QStringLiteral("update pl_inventory set location_id=:yard where id=:id and pool_id=:pool_id"), values);
    RefreshList(false);
}

// Works on the current row, not on the selection. The price is not set here: the function only
// asks for confirmation and opens the car editor, and the detail is refreshed only if the editor
// reports success.
void TfrmLocate::setForcedDPVPrice()
{
    const QVariant key = CurrentKey();
    if (key.isNull())
        return;
    const QString billed = QStringLiteral("Vendor was already billed and paid for this Vehicle!!! Do you want to proceed?");
    // This extra question comes only when the vehicle has a vendor billed date. A "no" to it ends
    // the action before the general question is asked.
    if (!DetailValue("vendor_billed_date").toString().trimmed().isEmpty() && !Interaction().AskYesNo(this, windowTitle(), billed))
        return;
    if (!Interaction().AskYesNo(this, windowTitle(), QStringLiteral("Are You Sure You Want To Set Forced DPV Price?")))
        return;
    // The car editor opens on its DPV page with the price to type.
    if (EditCar(key.toLongLong(), 5))
        actRefreshDetail->trigger();
}

// Overwrites year, make and model of the selected vehicles with what their VIN decodes to. One
// failure does not stop the run: errors are collected with the stock number and shown together at
// the end.
void TfrmLocate::actDecodeVINExecute()
{
    TdmMain *dm = Dm();
    if (!dm || !Interaction().ConfirmYesNo(nullptr, QApplication::applicationName(),
                             QStringLiteral("Are you sure you want to set VIN decoded data (Year, Make, Model) to all SELECTED Vehicles?")))
        return;
    QStringList failed;
    ForEachSelectedRow(QStringLiteral("Setting VIN decoded data for Vehicle: %1 of %2..."), [&] {
        const QString vin = adsMaster->FieldByName(QStringLiteral("vin"))->AsString().trimmed();
        // A VIN has 17 characters, so other lengths are skipped without a decode request. The
        // return leaves only this row's callback, and the loop goes on with the next row.
        if (vin.size() != 17)
            return;
        const ParamList reply = dm->DecodeVin(vin);
        // A reply without a code counts as -1. Only codes 0 and 1 lead to an update; with others
        // the vehicle keeps its data and is not listed among the failures.
        const qint64 code = reply.asInteger(QStringLiteral("Code"), -1);
        if (code != 0 && code != 1)
            return;
        ParamList params;
        params.add(QStringLiteral("year"), reply.asString(QStringLiteral("Model Year")));
        params.add(QStringLiteral("make"), reply.asString(QStringLiteral("Make")));
        params.add(QStringLiteral("model"), reply.asString(QStringLiteral("Model")));
        params.add(QStringLiteral("id"), CurrentKey());
        // The decoded year arrives as text. nullif turns an empty one into null before the cast,
        // because casting an empty string to integer would fail the whole update; "2014" is stored
        // as 2014.
        if (!dm->ExecSQL(QStringLiteral("update pl_inventory set year=nullif(:year,'')::integer,make=:make,model=:model where id=:id"),
                         params))
            failed << adsMaster->FieldByName(QStringLiteral("ctrl_num"))->AsString() + QStringLiteral(": ") + dm->LastSQLError();
    });
    RefreshList(false);
    if (!failed.isEmpty())
        Interaction().Warn(this, QApplication::applicationName(),
                           QStringLiteral("The decoded data could not be set for these vehicles:\n") + failed.join(QLatin1Char('\n')));
}

// Records that the current vehicle's title went to the buyer. The prompt returns the date in
// Value, preset to today, and the comment in Value2.
void TfrmLocate::actMarkTitleSentExecute()
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    // The connection is tested here, before the user is asked anything, because the transaction
    // below dereferences it.
    if (!dm || key.isNull() || !PromptTwoValues || !adsMaster->Connection())
        return;
    TFilterAnswer answer;
    answer.Value = FilterDateText(QDate::currentDate());
    if (!PromptTwoValues(fkDateAndText, QStringLiteral("Select..."), QStringLiteral("Sent Date"),
                         QStringLiteral("Comments"), QString(), QString(), answer))
        return;
    ParamList params;
    params.add(QStringLiteral("sent"), answer.Value);
    params.add(QStringLiteral("id"), key);
    {
        // The date (when none was set) and the comment land together.
        TScopedTransaction transaction(*adsMaster->Connection());
        // The test for null keeps a sent date that is already there: marking the vehicle again
        // adds another comment but does not change the first date. Leaving the block on a failure
        // skips the commit.
        if (!dm->ExecSQL(QStringLiteral("update pl_inventory set   title_buyer_sent_date=to_date(:sent,'DD-MON-YYYY') where "
                                        "id=:id and title_buyer_sent_date is null"),
                         params)
            || !dm->AddInventoryComment(key.toInt(), answer.Value2, 1)) {
            Interaction().Error(this, QApplication::applicationName(), dm->LastSQLError());
            return;
        }
        transaction.commit();
    }
    // Comes after the inner block, so the transaction is finished by the time the row is read
    // again.
    RefreshEditedRecord();
}
