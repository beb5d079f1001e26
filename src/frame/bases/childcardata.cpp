// The base of the vehicle lists: its Find menu, selection and barcode actions and prompts as it is
// built, its query and its opening, and the yard a list is restricted to.
#include "frame/bases/childcardata.h"
#include "contracts/inventory.h"
#include "frame/tabs/seam.h"
#include "frame/bases/dateprompt.h"

#include "common/paramlist.h"
#include "contracts/printing.h"
#include "frame/controls/flowlayout.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/mainwindow/mainbase.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// The name does two jobs: the constructor declares it as a macro of adsMaster, and HasYardFilter
// looks for it with a colon in front in the list's SQL. A query without :SubLocation in it
// therefore has no yard filter at all.
const QString SubLocationMacro = QStringLiteral("SubLocation");
// Stands where a yard condition would stand, so that the query stays valid SQL and lets every yard
// through.
const QString NoCondition = QStringLiteral("(1=1)");

// Colours as the yard's lists have always shown them.
QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

} // namespace

// The order in here matters. The query macros and SQL come first, then the Find menu, the actions
// and the barcode readers, then the detail pages; ArrangeActionMenu and ArrangeToolbar follow
// because they only put in order what has been added by then. The data set signals are connected
// after the panels they feed are built, and UpdateActions comes last, when all the actions it has
// to judge exist.
TfrmChildCarData::TfrmChildCarData(QWidget *parent)
    : TfrmNotCarData(parent)
    , btnAddFilter(new QToolButton(pnlTopInside))
{
    setObjectName(QStringLiteral("frmChildCarData"));
    TableName = QStringLiteral("PL_INVENTORY");
    KeyFieldName = QStringLiteral("ID");
    DeleteQuestionTitle = QStringLiteral("Record Delete ...");
    DeleteQuestionText = QStringLiteral("Do you really want to Delete this Record?");
    // Vehicle lists are long: one left in the background is read again only after hours.
    tmrRefresh->setInterval(VehicleListRefreshMs);
    // A company's documents are not a vehicle's; the change history is the vehicle's own.
    for (QAction *a : {actDownloadCompanyDocs, actDownloadOrgboxDocs}) {
        a->setVisible(false);
        // Their sub menu holds nothing else: it is not offered empty.
        for (QObject *holder : a->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(holder); menu && menu != MainMenu1)
                menu->menuAction()->setVisible(false);
        }
    }

    // Each vehicle tab gives its own query (BaseSQL or its view); a tab still without one reads
    // nothing rather than every vehicle of the pool.
    adsMaster->DeclareMacro(SubLocationMacro);
    // A starting value so that the macro is never without a condition; LoadYardFilter puts the
    // saved yard in its place just before the first open.
    adsMaster->SetMacro(SubLocationMacro, NoCondition);
    // One vehicle at a time: adsMasterAfterOpen fills :id with the key of the list's current row.
    adsDetail->SetSQL(QStringList{QStringLiteral("select V_PL_DETAIL.*"), QStringLiteral("from V_PL_DETAIL "),
                                  QStringLiteral("where V_PL_DETAIL.id=:id ")});
    // The panel's amounts read as the grids and editors show amounts, exact to the cent.
    adsDetail->SetDisplayFormat({QStringLiteral("ACV"), QStringLiteral("MINIMUM_BID"), QStringLiteral("BID_PAID"),
                                 QStringLiteral("TOTAL_CHARGES"), QStringLiteral("POOL_CHARGES"), QStringLiteral("ADV_CHARGES"),
                                 QStringLiteral("ADV_CHARGES_PAID"), QStringLiteral("PROCEED_RESULT"),
                                 QStringLiteral("NETWORK_TOTAL_CHARGES"), QStringLiteral("NETWORK_POOL_CHARGES"),
                                 QStringLiteral("NETWORK_ADV_CHARGES"), QStringLiteral("NETWORK_ADV_CHARGES_PAID"),
                                 QStringLiteral("NETWORK_PROCEED_RESULT"), QStringLiteral("FIN_RESULT"),
                                 QStringLiteral("DOVREL_POOL_CHARGES"), QStringLiteral("DOVREL_ADV_CHARGES"),
                                 QStringLiteral("DOVREL_ADV_PREPAIDS")},
                                QStringLiteral("#,##0.00"));
    // Reads the vehicle's own comments together with those of the vehicles it is linked to by
    // dpv_original_id, dpv_new_id or dovrel_inventory_id. For vehicle 10 whose dpv_original_id is
    // 7, comments of 10 get parent_comment 0 and sort first, those of 7 get 1 and follow, each
    // group newest first. The column multi is 1 when the text holds a carriage return, because
    // instr gives 0 when it finds none.
    adsTracking->SetSQL(QStringList{
        QStringLiteral("select C.id,C.assignment_id,P.code||': '||II.ctrl_num as comment_stock_num,"),
        QStringLiteral("C.user_id,C.added_date,C.username,C.cmts,C.private,"),
        QStringLiteral("decode(instr(C.cmts,chr(13)),0,0,1) as multi,"),
        QStringLiteral("decode(C.assignment_id,I.id,0,1) as parent_comment"),
        QStringLiteral("from pl_inventory I"),
        QStringLiteral("join pl_inventory_comment C on ((C.assignment_id=I.id) or "),
        QStringLiteral("     (C.assignment_id=I.dpv_original_id) or "),
        QStringLiteral("     (C.assignment_id=I.dpv_new_id) or"),
        QStringLiteral("     (C.assignment_id=I.dovrel_inventory_id))"),
        QStringLiteral("left join pl_inventory II on II.id=C.assignment_id"),
        QStringLiteral("left join pl_pool P on P.id=II.pool_id"),
        QStringLiteral("where I.id=:id"),
        QStringLiteral("order by decode(C.assignment_id,I.id,0,1),C.added_date desc")});

    // Rows by the state of the vehicle; the first rule that matches wins.
    const QColor navy = rgb(0x00, 0x00, 0x80);
    // The order is the priority: a row that is both not accepted and on legal hold takes the
    // ACCEPTED colour, as that rule stands first. A new rule has to be placed with this in mind.
    const std::pair<const char *, QColor> rules[] = {
        {"ACCEPTED", rgb(0xFF, 0xFF, 0xB7)},
        {"LEGAL_HOLD", rgb(0xFF, 0xB7, 0xB7)},
        {"ARBITRATION_FLAG", rgb(0xFB, 0x78, 0xFE)},
        {"NEEDS_ATTENTION", rgb(0xA8, 0xD3, 0xFF)},
    };
    for (const auto &[field, colour] : rules) {
        // ACCEPTED marks a row when it is 0, that is when the vehicle is not accepted; the other
        // three are flags that mark a row when they are 1.
        const QString value = QLatin1String(field) == QLatin1String("ACCEPTED") ? QStringLiteral("0") : QStringLiteral("1");
        AddGridHighlight(HighlightRules, TksGridHighLight(QLatin1String(field), value, 0, colour, navy, navy, colour));
    }

    btnAddFilter->setObjectName(QStringLiteral("btnAddFilter"));
    btnAddFilter->setText(QStringLiteral("+"));
    btnAddFilter->setCheckable(true);
    btnAddFilter->setToolTip(QStringLiteral("Multiple filters mode is OFF"));
    connect(btnAddFilter, &QToolButton::toggled, this, [this](bool on) {
        btnAddFilter->setToolTip(on ? QStringLiteral("Multiple filters mode is ON")
                                    : QStringLiteral("Multiple filters mode is OFF"));
    });
    // The cast is unchecked and relies on the top panel being laid out by a TFlowLayout. Index 1
    // is a first place only: ArrangeToolbar later sorts the panel by object name, so the name
    // given to the button above decides where it ends up.
    static_cast<TFlowLayout *>(pnlTopInside->layout())->insertWidget(1, btnAddFilter);
    btnFilter->setToolTip(QStringLiteral("To Find Vehicles By ..."));
    // A sub-filter's prompt is a page of the lists' filter dialog; a prompt for an auction on
    // the Auctions tab picks one of the pool's auctions by code. The dates stay the base's
    // prompt, and the document prompt is a pick of the document types whose chosen type's name
    // replaces the prompt.
    PromptSubFilter = [this, other = PromptSubFilter](int kind, const QString &caption, const QString &value,
                                                       const QString &value2) -> std::optional<QString> {
        // The function PromptSubFilter held before is captured as "other" before the new one
        // replaces it, so the kinds not handled here can still be passed on to it. Kind 14, the
        // document prompt, skips this block and is answered by the pick below.
        if (kind != 14) {
            // The object name is read when the prompt runs, not now, so a tab that renames itself
            // after this constructor is still recognised. The user sees the auction code, while
            // the key behind it is the date, three spaces and the id joined into one text. Without
            // a data module there is no pool to ask for and the lookup stays empty.
            const QString lookup = kind == 0 && objectName() == QLatin1String("frmAuctions") && Dm()
                                       ? QStringLiteral("select to_char(the_date)||'   '||id as key,code as display from pl_auction "
                                                        "where pool_id=%1 order by upper(code),the_date")
                                             .arg(Dm()->Session.PoolId)
                                       : QString();
            // A lookup page without its choices would offer nothing: that prompt stays typed.
            if (kind == 4 || kind == 5 || (kind == 0 && lookup.isEmpty()) || !PromptFilterPage)
                return other ? other(kind, caption, value, value2) : std::nullopt;
            // A false result leaves the answer unused and is passed on as no value, so the caller
            // can tell a cancelled prompt from an empty one.
            TFilterAnswer answer;
            if (!PromptFilterPage(kind, caption, caption, QString(), lookup, false, answer))
                return std::nullopt;
            return answer.Value;
        }
        // The prompt offers display names only, so the answer has to be turned back into its type
        // in the loop below. Should two types share a display name, the first one is returned.
        QStringList shown;
        for (const auto &[display, type] : SubFilterDocumentTypes())
            shown << display;
        const std::optional<QString> chosen = PromptValue(QString(), caption, caption, shown);
        if (!chosen)
            return std::nullopt;
        for (const auto &[display, type] : SubFilterDocumentTypes()) {
            if (display == *chosen)
                return type;
        }
        // A text that is none of the offered names counts as no answer.
        return std::nullopt;
    };
    lblFilter->installEventFilter(this);
    lblFilter->setCursor(Qt::PointingHandCursor);

    // ---- The Find menu ----
    using R = TActionRule;
    // Makes a test that is run each time the action is judged, not once now, so an entry follows
    // the columns of the list as it opens or closes. The field is kept as a bare pointer: pass
    // string literals, not temporary text.
    const auto has = [this](const char *field) { return [this, field] { return ListHasField(QLatin1String(field)); }; };
    // The tag says which find is meant and is the same number ApplyMenuFilter takes: 101 is used
    // for the stock number both here and by the "Last Stock #" entry.
    const auto prompt = [this](int tag, const QString &caption) {
        return [this, tag, caption] { itmCarIDClick(tag, caption); };
    };
    actFindAssignmentID = AddFind(PopMenu, "actFindAssignmentID", QStringLiteral("Stock #..."), R::DataSetOpen,
                                  prompt(101, QStringLiteral("Stock #")));
    actFindAssignmentID->setShortcut(Qt::Key_F4);
    // Repeats the last stock number without asking, and falls back to the prompt of "Stock #..."
    // while none is known. The number is shared by all vehicle lists, so one looked up on one tab
    // can be repeated on another.
    actFindLastAssignmentID = AddFind(PopMenu, "actFindLastAssignmentID", QStringLiteral("Last Stock #"), R::Always, [this] {
        if (LastStockNumber().isEmpty())
            itmCarIDClick(101, QStringLiteral("Stock #"));
        else
            ApplyMenuFilter(101, LastStockNumber());
    });
    actFindLastAssignmentID->setShortcut(Qt::Key_F3);
    actMultipleStockNumbers = AddFind(PopMenu, "actMultipleStockNumbers", QStringLiteral("Multiple Stock #s..."), R::Always, [this] {
        FindTypedList(QStringLiteral("Ctrl_Num"), CarFilter::InTypedList, false,
                      QStringLiteral("Enter Stock Numbers (each from new line or comma separated)"), QStringLiteral("Enter Stock #s"));
    });
    // The same column and prompt as the multiple stock numbers, with the comparison turned round.
    // ExcludeFindEnabled is read at each test, so a tab may change it after construction.
    actExcludeStockNumbers = AddFind(PopMenu, "actExcludeStockNumbers", QStringLiteral("Exclude Stock #s..."), R::Custom, [this] {
        FindTypedList(QStringLiteral("Ctrl_Num"), CarFilter::NotInTypedList, false,
                      QStringLiteral("Enter Stock Numbers (each from new line or comma separated)"), QStringLiteral("Enter Stock #s"));
    }, [this] { return ExcludeFindEnabled; });
    // Active is tested as well because ListHasField also answers for a closed list, from
    // FilterFields; the column alone would enable this find with no rows to search.
    actFindAltStockNum = AddFind(PopMenu, "actFindAltStockNum", QStringLiteral("Alt.Stock #..."), R::Custom,
                                 prompt(109, QStringLiteral("Alt.Stock #")),
                                 [this] { return adsMaster->Active() && ListHasField(QStringLiteral("alt_stock_num")); });
    actFindAltStockNum->setShortcut(Qt::Key_F6);
    actFindLastAltStockNum = AddFind(PopMenu, "actFindLastAltStockNum", QStringLiteral("Last Alt.Stock #"), R::Always, [this] {
        if (LastAltStockNumber().isEmpty())
            itmCarIDClick(109, QStringLiteral("Alt.Stock #"));
        else
            ApplyMenuFilter(109, LastAltStockNumber());
    });
    actFindLastAltStockNum->setShortcut(Qt::SHIFT | Qt::Key_F6);
    actMultipeAltStockNumbers = AddFind(PopMenu, "actMultipeAltStockNumbers", QStringLiteral("Multiple Alt.Stock #s..."), R::Always, [this] {
        FindTypedList(QStringLiteral("Alt_Stock_Num"), CarFilter::InTypedList, true,
                      QStringLiteral("Enter Alt.Stock Numbers (each from new line or comma separated)"),
                      QStringLiteral("Enter Alt.Stock #s"));
    });
    PopMenu->addSeparator();
    actFindCarVIN = AddFind(PopMenu, "actFindCarVIN", QStringLiteral("VIN..."), R::DataSetOpen, prompt(102, QStringLiteral("VIN")));
    actFindCarVIN->setShortcut(Qt::Key_F10);
    actMultipleVINs = AddFind(PopMenu, "actMultipleVINs", QStringLiteral("Multiple VINs..."), R::Always, [this] {
        FindTypedList(QStringLiteral("VIN"), CarFilter::InTypedList, true,
                      QStringLiteral("Enter VINs (each from new line or comma separated)"), QStringLiteral("Enter VIN"));
    });
    actFindClaimNumber = AddFind(PopMenu, "actFindClaimNumber", QStringLiteral("Claim #..."), R::DataSetOpen,
                                 prompt(103, QStringLiteral("Claim #")));
    actFindClaimNumber->setShortcut(Qt::Key_F8);
    // The claim number is copied from the current row before the other tab is selected, because
    // the filter set there may change which row is current. Nothing happens when the list has no
    // claim_num column or when no vehicle list comes back for "Locate".
    actSameClaimNumber = AddFind(PopMenu, "actSameClaimNumber", QStringLiteral("Same Claim #"), R::OnlyOne, [this] {
        TField *claim = adsMaster->FindField(QStringLiteral("claim_num"));
        if (!claim)
            return;
        const QString value = claim->AsString();
        TfrmChildCarData *locate = SelectVehicleTab ? SelectVehicleTab(QStringLiteral("Locate")) : nullptr;
        if (locate)
            locate->SetFieldFilter(QStringLiteral("CLAIM_NUM"), value, QString(), CarFilter::EqualsAnyCase, 0);
    });
    actMultipleClaimNumbers = AddFind(PopMenu, "actMultipleClaimNumbers", QStringLiteral("Multiple Claim #s..."), R::Always, [this] {
        FindTypedList(QStringLiteral("STRIPPED_CLAIM_NUM"), CarFilter::InTypedList, true,
                      QStringLiteral("Enter Claim #s (each from new line or comma separated)"), QStringLiteral("Enter Claim #"));
    });
    actFindVendorName = AddFind(PopMenu, "actFindVendorName", QStringLiteral("Vendor Name..."), R::Custom,
                                prompt(104, QStringLiteral("Vendor Name")), [this] { return NameFindsEnabled(); });
    actFindOfficeName = AddFind(PopMenu, "actFindOfficeName", QStringLiteral("Office Name..."), R::Custom,
                                prompt(110, QStringLiteral("Office Name")), [this] { return NameFindsEnabled(); });
    actFindAdjusterName = AddFind(PopMenu, "actFindAdjusterName", QStringLiteral("Adjuster Name..."), R::Custom,
                                prompt(105, QStringLiteral("Adjuster Name")), [this] { return NameFindsEnabled(); });
    PopMenu->addSeparator();
    // The selected keys travel as one comma-separated value, such as 12,15,40, and are compared
    // with the key column. They are taken at the moment of the find, so a later change of the
    // selection does not alter the filter.
    actFindSelectedItems = AddFind(PopMenu, "actFindSelectedItems", QStringLiteral("Selected Items"), R::AtLeastOne, [this] {
        SetFieldFilter(GetKeyFieldName(), GetSelectedValues(GetKeyFieldName(), QStringLiteral(",")), QString(),
                       CarFilter::SelectedRows, 1);
    });
    actFindNonSelectedItems = AddFind(PopMenu, "actFindNonSelectedItems", QStringLiteral("Non Selected Items"), R::AtLeastOne, [this] {
        SetFieldFilter(GetKeyFieldName(), GetNonSelectedValues(GetKeyFieldName(), QStringLiteral(",")), QString(),
                       CarFilter::NonSelectedRows, 1);
    });
    // The remembered keys belong to no single list: rows remembered on one tab can be found on
    // another, which is why the test looks at the shared keys and not at this list's selection.
    actFindRememberedItems = AddFind(PopMenu, "actFindRememberedItems", QStringLiteral("Remembered Items"), R::Custom, [this] {
        SetFieldFilter(GetKeyFieldName(), RememberedItems().join(QLatin1Char(',')), QString(), CarFilter::RememberedRows, 1);
    }, [] { return !RememberedItems().isEmpty(); });
    PopMenu->addSeparator();
    // isHidden is asked rather than isVisible: it is true only when the button itself was hidden,
    // while isVisible would also be false whenever the whole tab is in the background.
    actLoadFilter = AddFind(PopMenu, "actLoadFilter", QStringLiteral("Load Filter..."), R::Custom, [this] {
        const QString path = promptFilterFile(false);
        if (!path.isEmpty())
            LoadFilterFromFile(path);
    }, [this] { return !btnAddFilter->isHidden(); });
    // Needs at least one filter to save. The chosen path passes through SavedFilterFileName with
    // the window title before it is written, so the file may be named differently from what was
    // typed.
    actSaveFilter = AddFind(PopMenu, "actSaveFilter", QStringLiteral("Save Current Filter..."), R::Custom, [this] {
        const QString path = promptFilterFile(true);
        if (!path.isEmpty())
            SaveFilterToFile(CarFilter::SavedFilterFileName(path, windowTitle()));
    }, [this] { return !btnAddFilter->isHidden() && FilterCount() > 0; });
    // Enabled from two filters on, so this entry does not take away the last remaining one.
    actRemoveLastFilter = AddFind(PopMenu, "actRemoveLastFilter", QStringLiteral("Remove Last Filter"), R::Custom,
                                  [this] { RemoveLastFilter(); }, [this] { return FilterCount() > 1; });
    PopMenu->addSeparator();
    mnuStatus = PopMenu->addMenu(QStringLiteral("Status"));
    mnuStatus->setObjectName(QStringLiteral("mnuStatus"));
    // Builds the handler for a find that needs no prompt. The value is copied, but the field is
    // kept as a pointer and must be a literal. Finds for an empty or filled column have no value
    // to compare, so they pass an empty text with a minimum length of 0; finds for a flag pass "1"
    // or "0" with a minimum of 1.
    const auto flagFind = [this](const char *field, const QString &value, int kind, int minLength) {
        return [this, field, value, kind, minLength] { SetFieldFilter(QLatin1String(field), value, QString(), kind, minLength); };
    };
    actFindNewNotes = AddFind(mnuStatus, "actFindNewNotes", QStringLiteral("New Notes"), R::Custom,
                              flagFind("NEW_NOTES", QStringLiteral("1"), CarFilter::Equals, 1), has("new_notes"));
    actFindNeedsAttention = AddFind(mnuStatus, "actFindNeedsAttention", QStringLiteral("Needs Attention"), R::Custom,
                                    flagFind("NEEDS_ATTENTION", QStringLiteral("1"), CarFilter::Equals, 1), has("needs_attention"));
    actFindDeliveryNeeded = AddFind(mnuStatus, "actFindDeliveryNeeded", QStringLiteral("Delivery Needed"), R::Custom,
                                    flagFind("DELIVERY_NEEDED", QStringLiteral("1"), CarFilter::Equals, 1), has("delivery_needed"));
    QMenu *legal = mnuStatus->addMenu(QStringLiteral("Legal Hold"));
    actFindLegalHold = AddFind(legal, "actFindLegalHold", QStringLiteral("On Legal Hold"), R::Custom,
                               flagFind("Legal_Hold", QStringLiteral("1"), CarFilter::Equals, 1), has("legal_hold"));
    // Asked as "differs from 1", unlike the arbitration, item type and missing parts pairs, whose
    // negative half looks for a stored 0.
    actFindNotLegalHold = AddFind(legal, "actFindNotLegalHold", QStringLiteral("Not On Legal Hold"), R::Custom,
                                  flagFind("Legal_Hold", QStringLiteral("1"), CarFilter::Differs, 1), has("legal_hold"));
    // Pairs of finds over one column, each pair in a sub menu of its own.
    struct TPairedFind
    {
        // The texts are bare pointers that live on in the actions' handlers, so entries have to be
        // written with string literals.
        const char *Name;
        const char *Caption;
        const char *Field;
        // Left empty for the comparisons Empty and NotEmpty, which look at the column alone.
        const char *Value;
        int Kind;
        int MinLength;
    };
    // The helpers are captured by reference, which holds because this is called only while the
    // constructor runs; the handlers and tests they return carry their own copies. The column
    // decides whether both entries of the pair are enabled, while each entry names its own field
    // to filter on.
    const auto pairedFinds = [this, &flagFind, &has](const QString &title, const char *column, std::initializer_list<TPairedFind> finds) {
        QMenu *menu = mnuStatus->addMenu(title);
        for (const TPairedFind &find : finds)
            AddFind(menu, find.Name, QLatin1String(find.Caption), R::Custom,
                    flagFind(find.Field, QLatin1String(find.Value), find.Kind, find.MinLength), has(column));
    };
    pairedFinds(QStringLiteral("Arbitration"), "arbitration_flag",
                {{"actFindArbitration", "On Arbitration", "Arbitration_Flag", "1", CarFilter::Equals, 1},
                 {"actFindNoArbitration", "Not On Arbitration", "Arbitration_Flag", "0", CarFilter::Equals, 1}});
    pairedFinds(QStringLiteral("Sale Status"), "sale_date",
                {{"actFindSoldVehicles", "Sold Vehicles", "SALE_DATE", "", CarFilter::NotEmpty, 0},
                 {"actFindNotSoldVehicles", "Not Sold Vehicles", "SALE_DATE", "", CarFilter::Empty, 0}});
    pairedFinds(QStringLiteral("Item Type"), "not_vehicle",
                {{"actFindVehicleItems", "Vehicle Items", "not_vehicle", "0", CarFilter::Equals, 1},
                 {"actFindNonVehicleItems", "Non-Vehicle Items", "not_vehicle", "1", CarFilter::Equals, 1}});
    pairedFinds(QStringLiteral("Missing Parts Status"), "missing_parts",
                {{"actFindMissParts", "Missing Parts", "missing_parts", "1", CarFilter::Equals, 1},
                 {"actFindNotMissParts", "No Missing Parts", "missing_parts", "0", CarFilter::Equals, 1}});
    // An action of every list that no Status menu shows.
    mnuStatus->removeAction(AddFind(mnuStatus, "actFindEarlyTowing", QStringLiteral("Early Towing"), R::Custom,
                                    flagFind("early_towing", QStringLiteral("1"), CarFilter::Equals, 1), has("early_towing")));
    // Only the tabs that deal with photos (Inventory, Auctions) put it in their Status menu.
    actFindNeedPhotos = AddFind(mnuStatus, "actFindNeedPhotos", QStringLiteral("Need Photos"), R::Custom,
                                flagFind("PICTURE1", QString(), CarFilter::Empty, 0), has("picture1"));
    // Taking an action out of a menu does not delete it: the pointer stays valid, and a tab that
    // wants the entry can add it to its menu again.
    mnuStatus->removeAction(actFindNeedPhotos);
    PopMenu->addSeparator();
    mnuSpecial = PopMenu->addMenu(QStringLiteral("Special"));
    mnuSpecial->setObjectName(QStringLiteral("mnuSpecial"));
    actFindInternalStatus = AddFind(mnuSpecial, "actFindInternalStatus", QStringLiteral("Internal Status..."), R::Custom,
                                    [this] { FindByInternalStatus(); }, [this] { return InternalStatusFindEnabled(); });
    actFindRow = AddFind(mnuSpecial, "actFindRow", QStringLiteral("Row..."), R::DataSetOpen, prompt(107, QStringLiteral("Row")));

    // ---- Selections and the attention flag (the "&Action" menu) ----
    const QList<QAction *> actions = AddListActions({
        TListAction("itmRememberSelectedItems", QStringLiteral("Remember Selected Items"), R::Always, [this] {
            // Empty parts are dropped so that no selection gives an empty list, which keeps
            // "Remembered Items" disabled, instead of a list with one blank key. The keys are
            // sorted as text, so 9,10 becomes 10,9. The new list replaces the old one; it does not
            // add to it.
            QStringList keys = GetSelectedValues(GetKeyFieldName(), QStringLiteral(",")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            keys.sort();
            RememberedItems() = keys;
        }),
        TListAction("itmCopySelectedItems", QStringLiteral("Copy Selected Items"), R::Always, [this] { copySelectedItems(); }),
        // The flag changes the current row only, so both actions wait for a single selected row.
        TListAction("actAddToWatch", QStringLiteral("Flag Assignment"), R::Custom, [this] { flagExecute(1); })
            .Test([this] {
                // The flag is read from the detail record, not from the list, so the list needs no
                // such column. FindField comes first because a detail without the field must
                // disable the action and not be asked for its value. This action wants 0 and
                // "Clear Flag" wants 1, so the two are not offered together.
                return OneRowWithDetail() && adsDetail->FindField(QStringLiteral("needs_attention"))
                    && adsDetail->FieldByName(QStringLiteral("needs_attention"))->AsInteger() == 0;
            })
            .Button("btnAddWatch"),
        TListAction("actDeleteWatch", QStringLiteral("Clear Flag"), R::Custom, [this] { flagExecute(0); })
            .Test([this] {
                return OneRowWithDetail() && adsDetail->FindField(QStringLiteral("needs_attention"))
                    && adsDetail->FieldByName(QStringLiteral("needs_attention"))->AsInteger() == 1;
            })
            .Button("btnDelWatch"),
        TListAction("actDocManagement", QStringLiteral("Document Manager..."), R::Custom, [this] { DocManagement(); })
            .Test([this] { return RuleHolds(TActionRule::OnlyOne, {}); })
            .Key(QKeySequence(Qt::CTRL | Qt::Key_D)),
    });
    // These positions follow the order of the entries above. An entry put in between shifts the
    // ones after it, and each index here has to move along.
    itmRememberSelectedItems = actions.at(0);
    itmCopySelectedItems = actions.at(1);
    actAddToWatch = actions.at(2);
    actDeleteWatch = actions.at(3);
    actDocManagement = actions.at(4);

    // ---- The barcode readers (the "Check In" menu) ----
    // The check-in readers can be run again by the repeat buttons; the title readers cannot.
    const auto reader = [this](const char *name, const QString &caption, const char *mode, int repeatTag = 0) {
        // The mode text is kept as a pointer until the action runs, so it has to be a literal. A
        // repeat tag of 0, the default, is what the title readers get; the two check-in readers
        // pass 1.
        return TListAction(name, caption, R::Always,
                           [this, mode] {
                               // Asked for at each run, since it holds a reference to the data
                               // module. Without one the reader does not open.
                               const auto place = Place();
                               if (!place)
                                   return;
                               TSeam<TInventoryContract>::Get().BarcodeReader(*place, QString::fromLatin1(mode));
                           })
            .Menu(QStringLiteral("Check In"))
            .Repeat(repeatTag);
    };
    const QList<QAction *> readers = AddListActions({
        reader("actReadOTIBarcode", QStringLiteral("Read Original Title In Barcode..."), "OTI"),
        reader("actReadOTOBarcode", QStringLiteral("Read Original Title Out Barcode..."), "OTO"),
        reader("actReadFTIBarcode", QStringLiteral("Read Final Title In Barcode..."), "FTI"),
        reader("actReadCheckInVINBarcode", QStringLiteral("Read Check-In VIN Barcode..."), "VIN", 1),
        reader("actReadCheckInTitleBarcode", QStringLiteral("Read Check-In Title Barcode..."), "TITLE", 1),
    });
    // As with the selection actions, the index is the position in the list above, so both have to
    // be changed together.
    actReadOTIBarcode = readers.at(0);
    actReadOTOBarcode = readers.at(1);
    actReadFTIBarcode = readers.at(2);
    actReadCheckInVINBarcode = readers.at(3);
    actReadCheckInTitleBarcode = readers.at(4);

    actEditComments->setToolTip(QStringLiteral("Edit Comments"));
    actEditComments->setStatusTip(QStringLiteral("Edit the comments of the vehicle"));

    // Every "edit this vehicle" goes through EditCar.
    connect(actEdit, &QAction::triggered, this, [this] {
        // While an EditForm is set this handler leaves the edit alone, so that two editors are not
        // opened for one click.
        if (EditForm)
            return;
        // An empty list has no usable key, so the editor is not opened for it. The row is read
        // again only when EditCar reports true, which spares a trip to the server after a
        // cancelled edit.
        const QVariant key = CurrentKey();
        if (key.isValid() && !key.isNull() && EditCar(key.toLongLong()))
            RefreshEditedRecord();
    });
    // "Add..." where a tab shows it: the car editor on a new vehicle, and the list read again
    // when the vehicle was saved.
    connect(actAdd, &QAction::triggered, this, [this] {
        // A tab that keeps "Add..." hidden does not offer new vehicles; the visibility is tested
        // here too, so that triggering the action some other way has no effect there.
        if (EditForm || !actAdd->isVisible())
            return;
        const auto place = Place();
        // A new vehicle has no row to refresh yet, so the whole list is read again, where an edit
        // refreshes just its record.
        if (place && TSeam<TInventoryContract>::Get().AddCar(*place) > 0)
            actRefreshDataExecute();
    });

    // ---- The detail panel ----
    buildDetailPages();
    buildVehicleActions();
    // Has to come after buildVehicleActions, so that the entries made there can be put in their
    // places.
    ArrangeActionMenu();
    ArrangeToolbar();

    // Shows the text of the comment that is current in adsTracking and is read-only, as comments
    // are edited through their own action. It goes into the second place of the bottom panel, with
    // a stretch of 2.
    memoCmts = new QPlainTextEdit(pnlBottom);
    memoCmts->setObjectName(QStringLiteral("memoCmts"));
    memoCmts->setReadOnly(true);
    if (auto *bottom = qobject_cast<QHBoxLayout *>(pnlBottom->layout()))
        bottom->insertWidget(1, memoCmts, 2);
    // After a reset the current key may be the same while the data behind it is new, so the detail
    // is marked as stale and not judged by the key alone. adsMasterAfterOpen clears the mark.
    connect(adsMaster, &TAstaClientDataSet::reset, this, [this] { m_detailStale = true; });
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmChildCarData::openDetail);
    connect(adsTracking, &TAstaClientDataSet::afterScroll, this, &TfrmChildCarData::showComment);
    // Opening is connected as well as scrolling, so that the first comment appears without the
    // user having to move through the list.
    connect(adsTracking, &TAstaClientDataSet::afterOpen, this, &TfrmChildCarData::showComment);
    connect(adsDetail, &TAstaClientDataSet::afterOpen, this, &TfrmChildCarData::showDetail);
    // Closing is handled like opening, so that the panel does not go on showing a vehicle whose
    // detail is no longer open.
    connect(adsDetail, &TAstaClientDataSet::afterClose, this, &TfrmChildCarData::showDetail);

    // ---- Prompts ----
    PromptFilterPage = [this](int kind, const QString &caption, const QString &label, const QString &label2, const QString &sql,
                              bool twoValues, TFilterAnswer &answer) {
        // Sends each filter prompt to one of two dialogs: the one for two values also gets the
        // second label, which the other has no use for. It is set after PromptSubFilter, which
        // does no harm, as that function looks at PromptFilterPage when it runs.
        TPrintingContract &dialog = TSeam<TPrintingContract>::Get();
        return twoValues ? dialog.AskFilterTwoValues(this, kind, caption, label, label2, sql, QString(), answer)
                         : dialog.AskFilterValue(this, kind, caption, label, sql, answer);
    };
    // Makes sure the folder promptFilterFile starts in is there; a folder that already exists is
    // left as it is.
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/Settings"));
    // Judges all the rules once now, so that the menus and buttons start in the right state and do
    // not wait for the first change.
    UpdateActions();
}

// An empty result means no file was chosen, and both callers then do nothing. Loading and saving
// start in the same folder, the one the constructor creates.
QString TfrmChildCarData::promptFilterFile(bool save)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Settings");
    const QString filter = QStringLiteral("Filter settings (*.flt);;All files (*)");
    return Interaction().ChooseFile(this, save ? TInteraction::FileChoice::Save : TInteraction::FileChoice::Open,
                                    save ? QStringLiteral("Save filter") : QStringLiteral("Load filter"), folder, filter);
}

namespace {

// Captions may carry a mnemonic mark: "&Reports" has to compare equal to "Reports".
QString plainCaption(const QAction *action)
{
    return QString(action->text()).remove(QLatin1Char('&'));
}

} // namespace

// Entries are found by their captions, so a caption changed where the action is made has to be
// changed here too, dots included, or the entry loses its place and falls in with the others. A
// "-" asks for a separator.
void TfrmChildCarData::ArrangeActionMenu(const QStringList &leading)
{
    // The everyday entries first, in the order every vehicle list shows them (after the entries
    // a tab puts in front); the list's other entries (and those a tab adds later) follow.
    ArrangeMenu(MainMenu1,
                leading + QStringList{QStringLiteral("Edit..."), QStringLiteral("Add..."), QStringLiteral("Delete..."), QStringLiteral("-"),
                 QStringLiteral("Refresh"), QStringLiteral("Clear Grid Layout..."), QStringLiteral("Transfer To"),
                 QStringLiteral("Clear New Notes"), QStringLiteral("Print Label..."), QStringLiteral("Legal Hold"),
                 QStringLiteral("Arbitration"), QStringLiteral("Add Vehicle Comment"), QStringLiteral("Set Vehicle Field Value..."),
                 QStringLiteral("Copy VIN"), QStringLiteral("-"), QStringLiteral("Select All"), QStringLiteral("Unselect All"),
                 QStringLiteral("-"), QStringLiteral("Document Manager..."), QStringLiteral("Comment Manager..."),
                 QStringLiteral("Get Lien Information..."), QStringLiteral("AssureSign Documents..."), QStringLiteral("-"),
                 QStringLiteral("All Lien Documents Status..."), QStringLiteral("All AssureSign Documents Status..."),
                 QStringLiteral("-"), QStringLiteral("Remember Selected Items"), QStringLiteral("Copy Selected Items"),
                 QStringLiteral("-"), QStringLiteral("Reports")});
    // Done after the main menu is in order. The Reports entry is recognised by its caption without
    // the mnemonic mark, and its sub menu is then arranged in the same way.
    for (QAction *entry : MainMenu1->actions()) {
        if (entry->menu() && plainCaption(entry) == QLatin1String("Reports"))
            ArrangeMenu(entry->menu(),
                        {QStringLiteral("Car (Stock #) Sticker"), QStringLiteral("Pick-Up Order"), QStringLiteral("Inventory Sheet"),
                         QStringLiteral("Condition Report"), QStringLiteral("File Label Report"), QStringLiteral("-"),
                         QStringLiteral("Vendor Invoices"), QStringLiteral("-"), QStringLiteral("Buyer Documents"), QStringLiteral("-"),
                         QStringLiteral("Network Documents"), QStringLiteral("-"), QStringLiteral("Special")});
    }
}

// Sorts the top panel by the object names of its widgets, so it can be run again after a tab has
// added buttons. A button has to have its name by then to get its place.
void TfrmChildCarData::ArrangeToolbar()
{
    // Left to right as every vehicle list shows them; what else the top panel holds follows.
    static const QStringList order = {
        QStringLiteral("btnSubFilter"),    QStringLiteral("btnAddFilter"),    QStringLiteral("btnFilter"),
        QStringLiteral("lblFilter"),       QStringLiteral("btnWeb"),          QStringLiteral("btnEMail"),
        QStringLiteral("btnFAX"),          QStringLiteral("btnAddWatch"),     QStringLiteral("btnDelWatch"),
        QStringLiteral("btnComments"),     QStringLiteral("btnTitle"),        QStringLiteral("btnPrintGrid"),
        QStringLiteral("btnChangeStatus"), QStringLiteral("btnMarkComplete"), QStringLiteral("btnShowCarLayout"),
        QStringLiteral("btnDo"),           QStringLiteral("btnScan")};
    QLayout *flow = pnlTopInside->layout();
    QList<QLayoutItem *> items;
    // takeAt hands the items over, so from here until they are added back nothing but this list
    // holds them. An early return in between would lose them and leave the panel empty.
    while (flow->count() > 0)
        items << flow->takeAt(0);
    // The rank is the place in the order above: btnSubFilter gets 0, btnAddFilter 1, btnFilter 2.
    // An unlisted widget or an item without one gets the length of the list, 17, and so lands
    // behind all the named ones.
    const auto rank = [](const QLayoutItem *item) {
        const qsizetype at = item->widget() ? order.indexOf(item->widget()->objectName()) : -1;
        return at < 0 ? order.size() : at;
    };
    // The sort has to be stable: all unlisted items share one rank, and this keeps them in the
    // order in which they were added.
    std::stable_sort(items.begin(), items.end(), [&rank](const QLayoutItem *a, const QLayoutItem *b) { return rank(a) < rank(b); });
    for (QLayoutItem *item : std::as_const(items))
        flow->addItem(item);
}

// Has places for the security condition and the sub-filter but none for :SubLocation, so a list
// that uses this text as it stands has no yard filter.
const QStringList TfrmChildCarData::BaseSQL = {QStringLiteral("select PL_INVENTORY.* "), QStringLiteral("from PL_INVENTORY"),
                                               QStringLiteral("where :Security "), QStringLiteral("and :SubFilter")};

// The shared test of the vendor, office and adjuster name finds. An open list is enough; the
// columns themselves are not checked.
bool TfrmChildCarData::NameFindsEnabled() const
{
    return adsMaster->Active();
}

// Gives null both when there is no data module and when it is of another class, so callers test
// the result before they use it.
TdmMain *TfrmChildCarData::Dm() const
{
    return qobject_cast<TdmMain *>(DataModule());
}

// Made fresh for each call and not kept, as it refers to the data module and to this window. Empty
// when there is no data module, in which case callers give up quietly.
std::optional<TWindowPlace> TfrmChildCarData::Place()
{
    if (TdmMain *dm = Dm())
        return TWindowPlace{*dm, this};
    return std::nullopt;
}

// Held in a variable so that another way of switching tabs can be put in its place; the "Same
// Claim #" action therefore also checks that it is set. This one takes the first main window it
// finds, selects the tab and then asks which child is active, in that order. The result is null
// when there is no main window or the active child is not a vehicle list.
std::function<TfrmChildCarData *(const QString &caption)> TfrmChildCarData::SelectVehicleTab =
    [](const QString &caption) -> TfrmChildCarData * {
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto *frame = qobject_cast<TfrmMainBase *>(w)) {
            frame->SelectTab(caption);
            return qobject_cast<TfrmChildCarData *>(frame->ActiveMDIChild());
        }
    }
    return nullptr;
};

// Registers the find like any other list action, so its rule and test are applied in the same way,
// but keeps it out of the Action menu and puts it into the given one. A find with the Custom rule
// should bring its own test.
QAction *TfrmChildCarData::AddFind(QMenu *menu, const char *name, const QString &caption, TActionRule rule,
                                   std::function<void()> handler, std::function<bool()> test)
{
    TListAction entry(name, caption, rule, std::move(handler));
    entry.NotInMenu();
    if (test)
        entry.Test(std::move(test));
    // One entry goes in, so the first action is the one just made.
    QAction *a = AddListActions({entry}).constFirst();
    menu->addAction(a);
    return a;
}

// The separator belongs to PopMenu, which deletes it, but it is not in the menu yet: the caller
// inserts it where it is needed.
QAction *TfrmChildCarData::FindMenuSeparator()
{
    auto *separator = new QAction(PopMenu);
    separator->setSeparator(true);
    return separator;
}

bool TfrmChildCarData::ListHasField(const QString &fieldName) const
{
    // Names that are not plain identifiers are refused before any lookup.
    if (fieldName.isEmpty() || !TdmMain::IsPlainIdentifier(fieldName))
        return false;
    if (adsMaster->Active())
        return adsMaster->FindField(fieldName) != nullptr;
    // A closed list has no fields to ask, so the declared filter fields answer for it. Case is
    // ignored, because the finds write their columns in both ways, such as needs_attention and
    // NEEDS_ATTENTION.
    return FilterFields.contains(fieldName, Qt::CaseInsensitive);
}

// One list of keys for the whole program, handed out by reference so that callers can replace it.
// What one tab remembers, all the others see at once.
QStringList &TfrmChildCarData::RememberedItems()
{
    static QStringList items;
    return items;
}

// Shared by all lists and changeable through the reference; a comma until something else is set.
QString &TfrmChildCarData::CopySeparator()
{
    static QString separator = QStringLiteral(",");
    return separator;
}

// Kept apart from the alternative stock number, so that F3 and Shift+F6 each repeat their own last
// search. Empty at first, which sends "Last Stock #" to the prompt.
QString &TfrmChildCarData::LastStockNumber()
{
    static QString value;
    return value;
}

QString &TfrmChildCarData::LastAltStockNumber()
{
    static QString value;
    return value;
}

// ---- Opening and re-reading -----------------------------------------------------------------

void TfrmChildCarData::adsMasterBeforeOpen()
{
    // The saved yard is read at the first open and not in the constructor, because it depends on
    // the tab's title and on its SQL, which are not settled there. The mark is set before the
    // reading so that it happens once; later opens keep the yard chosen in the meantime.
    if (!m_yardLoaded) {
        m_yardLoaded = true;
        LoadYardFilter();
    }
    // Comes after the yard is loaded, so that the first query already carries the yard condition.
    TfrmNotCarData::adsMasterBeforeOpen();
    DebugLog(QStringLiteral("Before Open : ") + QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss zzz")));
}

void TfrmChildCarData::adsMasterAfterOpen()
{
    // The key and the connection have to be set before the base is called, as the base reads the
    // detail with them.
    if (TParam *id = adsDetail->FindParam(QStringLiteral("id")))
        id->SetValue(CurrentKey());
    adsDetail->SetConnection(adsMaster->Connection());
    // The base reads the detail of this key afresh: it is not stale for the settling after it.
    m_detailStale = false;
    DebugLog(QStringLiteral("adsMasterAfterOpen"));
    TfrmNotCarData::adsMasterAfterOpen();
    const auto now = [] { return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss zzz")); };
    DebugLog(QStringLiteral("After Open : ") + now());
    // The rows arrive with the open: the count the base just showed is the populated one.
    DebugLog(QStringLiteral("After populate : ") + now());
}

void TfrmChildCarData::CurrentRowSettled()
{
    // The base settles the row first; openDetail then works on the row that is really current.
    TfrmNotCarData::CurrentRowSettled();
    openDetail();
}

void TfrmChildCarData::RefreshEditedRecord()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // With a server find in force the whole list is read again. The key has to be saved before the
    // refresh, and the local filter applied before that key is looked up, so that the row is
    // sought among the rows that will be shown. Settling and the detail come last, once the
    // position is known.
    if (!ServerFindSQL.isEmpty()) {
        SaveCurrentKey();
        RefreshDataSet(adsMaster);
        applyLocalFilter();
        LocateSavedKey();
        SettleCurrentRow();
        RefreshDetail();
        return;
    }
    TfrmNotCarData::RefreshEditedRecord();
}

TArrayOfGridHighlights TfrmChildCarData::GridHighlightRules() const
{
    return HighlightRules;
}

// ---- Yards ----------------------------------------------------------------------------------

bool TfrmChildCarData::HasYardFilter() const
{
    // Judged from the SQL text and not from the declared macro, as the constructor declares that
    // macro for every vehicle list.
    return adsMaster->SQL().contains(QLatin1Char(':') + SubLocationMacro, Qt::CaseInsensitive);
}

namespace {

// These five values together name one setting: program, user, domain, tab and kind. Reading and
// writing both take them from here, so the upper case and the trimming are the same on both sides
// and a saved yard is found again.
ParamList yardSettingKey(const TSession &session, const QString &tab)
{
    ParamList params;
    params.add(QStringLiteral("app"), QApplication::applicationName().toUpper());
    params.add(QStringLiteral("usr"), session.LoginName.toUpper());
    params.add(QStringLiteral("dom"), session.LoginDomain.toUpper());
    params.add(QStringLiteral("tab"), tab.trimmed().toUpper());
    params.add(QStringLiteral("val"), QStringLiteral("SUBLOCATION"));
    return params;
}

// Starts with a space because it is joined directly to the table name or to the set clause. Its
// parameter names have to match those in yardSettingKey.
const QString yardWhere = QStringLiteral(" where app_name=:app and user_name=:usr and domain_name=:dom and tab_name=:tab "
                                         "and value_name=:val");

} // namespace

// Without a data module the result is empty, which LoadYardFilter takes as no saved view.
QString ReadSavedYard(TdmMain *dm, const QString &caption)
{
    return dm ? dm->GetSQLValue(QStringLiteral("select value from app_user_settings") + yardWhere,
                                yardSettingKey(dm->Session, caption))
              : QString();
}

// Needs a data module, unlike ReadSavedYard: the pointer is used at once, so the caller has to
// test it first, as SaveYardFilter does.
bool WriteSavedYard(TdmMain *dm, const QString &caption, int yardId)
{
    ParamList params = yardSettingKey(dm->Session, caption);
    // Asks for value_name and not for value: it is part of the condition and so is filled in any
    // row that is found, while a row whose value is empty would look like no row and lead to a
    // second insert.
    const bool found = !dm->GetSQLValue(QStringLiteral("select value_name from app_user_settings") + yardWhere, params).isEmpty();
    // Added after the lookup, whose statement has no :value; the update and the insert both have
    // one.
    params.add(QStringLiteral("value"), QString::number(yardId));
    return found ? dm->ExecSQL(QStringLiteral("update app_user_settings set value=:value") + yardWhere, params)
                 : dm->ExecSQL(QStringLiteral("insert into app_user_settings (app_name,user_name,domain_name,tab_name,"
                                              "value_name,value) values (:app,:usr,:dom,:tab,:val,:value)"),
                               params);
}

// The window title is part of the key, so a tab whose title changes no longer finds the yard saved
// under the old one.
QString TfrmChildCarData::userSettingValue() const
{
    return ReadSavedYard(Dm(), windowTitle());
}

// The ids 0, -11 and -22 stand for groups of yards and have fixed names, so they cost no query.
// Other ids are looked up in PL_LOCATION, and without a data module their name is empty.
QString TfrmChildCarData::yardName(int yardId) const
{
    switch (yardId) {
    case 0:
        return QStringLiteral("ALL");
    case -11:
        return QStringLiteral("ALL Non-Network");
    case -22:
        return QStringLiteral("ALL Network");
    default:
        break;
    }
    TdmMain *dm = Dm();
    return dm ? dm->GetFieldsById(yardId, QStringLiteral("PL_LOCATION"), QStringLiteral("SHORT_NAME")) : QString();
}

void TfrmChildCarData::FormActivate()
{
    // The text is sent again after the base has run, so that the status panel shows this list's
    // yard when its tab comes to the front.
    TfrmNotCarData::FormActivate();
    showYardText();
}

void TfrmChildCarData::showYardText()
{
    Q_EMIT statusPanelText(4, YardStatusText);
}

void TfrmChildCarData::LoadYardFilter()
{
    // A list whose query has no place for a yard is marked with -1, an id that none of the yard
    // choices uses, and shows the bare word "Yard".
    if (!HasYardFilter()) {
        YardStatusText = QStringLiteral("Yard");
        CurrentYardId = -1;
        showYardText();
        return;
    }
    const QString stored = userSettingValue().trimmed();
    if (stored.isEmpty()) {
        // No view saved: all yards shown, and none is marked as the saved one.
        adsMaster->SetMacro(SubLocationMacro, NoCondition);
        CurrentYardId = 0;
        YardStatusText = QStringLiteral("Yard: %1").arg(QStringLiteral("ALL"));
    } else {
        // A stored "-11" becomes the condition for that group, is noted as both the current and
        // the saved yard, and shows as "Yard: ALL Non-Network".
        adsMaster->SetMacro(SubLocationMacro, CarFilter::YardCondition(stored));
        const int id = stored.toInt();
        CurrentYardId = id;
        SavedYardId = id;
        YardStatusText = QStringLiteral("Yard: %1").arg(yardName(id));
    }
    showYardText();
}

void TfrmChildCarData::ApplyYardFilter(const QString &yardValue, const QString &yardNameText)
{
    // The shown name is not taken from the caller: yardName finds it from the id, so the text and
    // the filter cannot drift apart.
    Q_UNUSED(yardNameText)
    if (!HasYardFilter()) {
        CurrentYardId = -1;
        YardStatusText = QStringLiteral("Yard");
        showYardText();
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("TAB \"%1\" does not support Yard Filterring !!!").arg(windowTitle()));
        return;
    }
    YardStatusText = QStringLiteral("Yard: %1").arg(QStringLiteral("ALL"));
    CurrentYardId = 0;
    // The condition is set whether the list is open or not, but rows are read again only when it
    // is open.
    adsMaster->SetMacro(SubLocationMacro, CarFilter::YardCondition(yardValue));
    if (adsMaster->Active()) {
        // The rows come first, then the local filter on them, then the current row, and the counts
        // last, so that they count what is really shown.
        RefreshDataSet(adsMaster);
        applyLocalFilter();
        SettleCurrentRow();
        showCounts();
    }
    // The yard was set to ALL above, so 0 needs nothing more. For "-22" the id becomes -22 and the
    // text "Yard: ALL Network". SavedYardId stays as it is: applying a yard does not save it.
    if (yardValue.trimmed() != QLatin1String("0")) {
        CurrentYardId = yardValue.trimmed().toInt();
        YardStatusText = QStringLiteral("Yard: %1").arg(yardName(CurrentYardId));
    }
    showYardText();
}

void TfrmChildCarData::SaveYardFilter()
{
    TdmMain *dm = Dm();
    // No yard filter and no data module end in the same message. After this test the data module
    // can be passed on to WriteSavedYard.
    if (!HasYardFilter() || !dm) {
        Interaction().Inform(this, QApplication::applicationName(),
                             QStringLiteral("TAB \"%1\" does not support Yard Filterring !!!").arg(windowTitle()));
        return;
    }
    if (!WriteSavedYard(dm, windowTitle(), CurrentYardId)) {
        Interaction().Warn(this, QApplication::applicationName(), dm->LastSQLError());
        return;
    }
    // Set only after the write has succeeded, so that the tick in the yard menu does not move to a
    // yard that was not stored.
    SavedYardId = CurrentYardId;
}

// Brings a yard menu in line with the list: the saved yard gets the tick and the current one is
// disabled, as choosing it again would change nothing. Each item carries its yard id in its status
// tip.
void TfrmChildCarData::UpdateYardMenu(QMenu *yardMenu)
{
    if (!yardMenu)
        return;
    const QList<QAction *> items = yardMenu->actions();
    for (QAction *item : items) {
        const QString hint = item->statusTip().trimmed();
        // A status tip of -2 marks a sub menu that holds more yards and is no yard itself, so its
        // items are treated in the same way.
        if (item->menu() && hint == QLatin1String("-2")) {
            UpdateYardMenu(item->menu());
            continue;
        }
        // Entries without an id are not yards and are left alone.
        if (item->isSeparator() || hint.isEmpty())
            continue;
        item->setCheckable(true);
        // The ids are compared as text, so a tip has to be the plain number. With yard 7 saved and
        // yard 12 shown, item 7 is ticked and can be chosen, while item 12 is not ticked and is
        // disabled.
        item->setChecked(hint == QString::number(SavedYardId));
        item->setEnabled(hint != QString::number(CurrentYardId));
    }
}
