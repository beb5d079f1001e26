#include "frame/bases/childcardata.h"
#include "frame/bases/listfilter.h"
#include "frame/bases/dateprompt.h"
#include "frame/bases/notavailable.h"

#include "common/money.h"
#include "common/paramlist.h"
#include "common/zexception.h"
#include "frame/capture/dropfiles.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/flowlayout.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/dialogs/smalldialogs.h"
#include "frame/mainwindow/mainbase.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>

using CarFilter::TFilterRec;

namespace {

const QString SubLocationMacro = QStringLiteral("SubLocation");
const QString NoCondition = QStringLiteral("(1=1)");

// Colours as the yard's lists have always shown them.
QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

} // namespace

TfrmChildCarData::TfrmChildCarData(QWidget *parent)
    : TfrmNotCarData(parent)
    , btnAddFilter(new QToolButton(pnlTopInside))
{
    setObjectName(QStringLiteral("frmChildCarData"));
    TableName = QStringLiteral("PL_INVENTORY");
    KeyFieldName = QStringLiteral("ID");
    // Vehicle lists are long: one left in the background is read again only after hours.
    tmrRefresh->setInterval(VehicleListRefreshMs);
    // A company's documents are not a vehicle's; the change history is the vehicle's own.
    for (QAction *a : {actDownloadCompanyDocs, actDownloadOrgboxDocs})
        a->setVisible(false);

    // Each vehicle tab gives its own query (BaseSQL or its view); a tab still without one reads
    // nothing rather than every vehicle of the pool.
    adsMaster->DeclareMacro(SubLocationMacro);
    adsMaster->SetMacro(SubLocationMacro, NoCondition);
    adsDetail->SetSQL(QStringList{QStringLiteral("select V_PL_DETAIL.*"), QStringLiteral("from V_PL_DETAIL "),
                                  QStringLiteral("where V_PL_DETAIL.id=:id ")});
    // The panel's amounts read as the grids and editors show amounts, exact to the cent.
    adsDetail->SetDisplayFormat({QStringLiteral("ACV"), QStringLiteral("MINIMUM_BID"), QStringLiteral("BID_PAID"),
                                 QStringLiteral("TOTAL_CHARGES"), QStringLiteral("POOL_CHARGES"), QStringLiteral("ADV_CHARGES"),
                                 QStringLiteral("ADV_CHARGES_PAID"), QStringLiteral("PROCEED_RESULT"),
                                 QStringLiteral("NETWORK_TOTAL_CHARGES"), QStringLiteral("NETWORK_POOL_CHARGES"),
                                 QStringLiteral("NETWORK_ADV_CHARGES"), QStringLiteral("NETWORK_ADV_CHARGES_PAID"),
                                 QStringLiteral("NETWORK_PROCEED_RESULT"), QStringLiteral("FIN_RESULT")},
                                QStringLiteral("#,##0.00"));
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
    const std::pair<const char *, QColor> rules[] = {
        {"ACCEPTED", rgb(0xFF, 0xFF, 0xB7)},
        {"LEGAL_HOLD", rgb(0xFF, 0xB7, 0xB7)},
        {"ARBITRATION_FLAG", rgb(0xFB, 0x78, 0xFE)},
        {"NEEDS_ATTENTION", rgb(0xA8, 0xD3, 0xFF)},
    };
    for (const auto &[field, colour] : rules) {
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
    static_cast<TFlowLayout *>(pnlTopInside->layout())->insertWidget(1, btnAddFilter);
    lblFilter->installEventFilter(this);
    lblFilter->setCursor(Qt::PointingHandCursor);

    // ---- The Find menu ----
    using R = TActionRule;
    const auto has = [this](const char *field) { return [this, field] { return ListHasField(QLatin1String(field)); }; };
    const auto prompt = [this](int tag, const QString &caption) {
        return [this, tag, caption] { itmCarIDClick(tag, caption); };
    };
    actFindAssignmentID = AddFind(PopMenu, "actFindAssignmentID", QStringLiteral("Stock #..."), R::DataSetOpen,
                                  prompt(101, QStringLiteral("Stock #")));
    actFindAssignmentID->setShortcut(Qt::Key_F4);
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
    actExcludeStockNumbers = AddFind(PopMenu, "actExcludeStockNumbers", QStringLiteral("Exclude Stock #s..."), R::Custom, [this] {
        FindTypedList(QStringLiteral("Ctrl_Num"), CarFilter::NotInTypedList, false,
                      QStringLiteral("Enter Stock Numbers (each from new line or comma separated)"), QStringLiteral("Enter Stock #s"));
    }, [this] { return ExcludeFindEnabled; });
    actFindAltStockNum = AddFind(PopMenu, "actFindAltStockNum", QStringLiteral("Alt.Stock #..."), R::DataSetOpen,
                                 prompt(109, QStringLiteral("Alt.Stock #")));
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
    actFindSelectedItems = AddFind(PopMenu, "actFindSelectedItems", QStringLiteral("Selected Items"), R::AtLeastOne, [this] {
        SetFieldFilter(GetKeyFieldName(), GetSelectedValues(GetKeyFieldName(), QStringLiteral(",")), QString(),
                       CarFilter::SelectedRows, 1);
    });
    actFindNonSelectedItems = AddFind(PopMenu, "actFindNonSelectedItems", QStringLiteral("Non Selected Items"), R::AtLeastOne, [this] {
        SetFieldFilter(GetKeyFieldName(), GetNonSelectedValues(GetKeyFieldName(), QStringLiteral(",")), QString(),
                       CarFilter::NonSelectedRows, 1);
    });
    actFindRememberedItems = AddFind(PopMenu, "actFindRememberedItems", QStringLiteral("Remembered Items"), R::Custom, [this] {
        SetFieldFilter(GetKeyFieldName(), RememberedItems().join(QLatin1Char(',')), QString(), CarFilter::RememberedRows, 1);
    }, [] { return !RememberedItems().isEmpty(); });
    PopMenu->addSeparator();
    actLoadFilter = AddFind(PopMenu, "actLoadFilter", QStringLiteral("Load Filter..."), R::Custom, [this] {
        const QString path = PromptFilterFile ? PromptFilterFile(false) : QString();
        if (!path.isEmpty())
            LoadFilterFromFile(path);
    }, [this] { return !btnAddFilter->isHidden(); });
    actSaveFilter = AddFind(PopMenu, "actSaveFilter", QStringLiteral("Save Current Filter..."), R::Custom, [this] {
        const QString path = PromptFilterFile ? PromptFilterFile(true) : QString();
        if (!path.isEmpty())
            SaveFilterToFile(CarFilter::SavedFilterFileName(path, windowTitle()));
    }, [this] { return !btnAddFilter->isHidden() && FilterCount() > 0; });
    actRemoveLastFilter = AddFind(PopMenu, "actRemoveLastFilter", QStringLiteral("Remove Last Filter"), R::Custom,
                                  [this] { RemoveLastFilter(); }, [this] { return FilterCount() > 1; });
    PopMenu->addSeparator();
    mnuStatus = PopMenu->addMenu(QStringLiteral("Status"));
    mnuStatus->setObjectName(QStringLiteral("mnuStatus"));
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
    actFindNotLegalHold = AddFind(legal, "actFindNotLegalHold", QStringLiteral("Not On Legal Hold"), R::Custom,
                                  flagFind("Legal_Hold", QStringLiteral("1"), CarFilter::Differs, 1), has("legal_hold"));
    // Pairs of finds over one column, each pair in a sub menu of its own.
    struct TPairedFind
    {
        const char *Name;
        const char *Caption;
        const char *Field;
        const char *Value;
        int Kind;
        int MinLength;
    };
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
    actFindNeedPhotos = AddFind(mnuStatus, "actFindNeedPhotos", QStringLiteral("Need Photos"), R::Custom,
                                flagFind("PICTURE1", QString(), CarFilter::Empty, 0), has("picture1"));
    PopMenu->addSeparator();
    mnuSpecial = PopMenu->addMenu(QStringLiteral("Special"));
    mnuSpecial->setObjectName(QStringLiteral("mnuSpecial"));
    actFindInternalStatus = AddFind(mnuSpecial, "actFindInternalStatus", QStringLiteral("Internal Status..."), R::Custom,
                                    [this] { FindByInternalStatus(); }, [this] { return InternalStatusFindEnabled(); });
    actFindRow = AddFind(mnuSpecial, "actFindRow", QStringLiteral("Row..."), R::DataSetOpen, prompt(107, QStringLiteral("Row")));

    // ---- Selections and the attention flag (the "&Action" menu) ----
    const QList<QAction *> actions = AddListActions({
        TListAction("itmRememberSelectedItems", QStringLiteral("Remember Selected Items"), R::Always, [this] {
            QStringList keys = GetSelectedValues(GetKeyFieldName(), QStringLiteral(",")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            keys.sort();
            RememberedItems() = keys;
        }).Menu(QStringLiteral("Selection")),
        TListAction("itmCopySelectedItems", QStringLiteral("Copy Selected Items"), R::Always, [this] { copySelectedItems(); })
            .Menu(QStringLiteral("Selection")),
        // The flag changes the current row only, so both actions wait for a single selected row.
        TListAction("actAddToWatch", QStringLiteral("Flag Assignment"), R::Custom, [this] { flagExecute(1); })
            .Test([this] {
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
            .Test([this] { return OpenDocuments && RuleHolds(TActionRule::OnlyOne, {}); })
            .Key(QKeySequence(Qt::CTRL | Qt::Key_D)),
    });
    itmRememberSelectedItems = actions.at(0);
    itmCopySelectedItems = actions.at(1);
    actAddToWatch = actions.at(2);
    actDeleteWatch = actions.at(3);
    actDocManagement = actions.at(4);

    // ---- The barcode readers (the "Check In" menu) ----
    const auto reader = [this](const char *name, const QString &caption, const char *mode) {
        return TListAction(name, caption, R::Always, [this, mode] {
                   if (OpenBarcodeReader)
                       OpenBarcodeReader(*this, QString::fromLatin1(mode));
                   else
                       QMessageBox::information(this, windowTitle(), NotAvailableHint(QStringLiteral("reading barcodes")));
               })
            .Menu(QStringLiteral("Check In"));
    };
    const QList<QAction *> readers = AddListActions({
        reader("actReadOTIBarcode", QStringLiteral("Read Original Title In Barcode..."), "OTI"),
        reader("actReadOTOBarcode", QStringLiteral("Read Original Title Out Barcode..."), "OTO"),
        reader("actReadFTIBarcode", QStringLiteral("Read Final Title In Barcode..."), "FTI"),
        reader("actReadCheckInVINBarcode", QStringLiteral("Read Check-In VIN Barcode..."), "VIN"),
        reader("actReadCheckInTitleBarcode", QStringLiteral("Read Check-In Title Barcode..."), "TITLE"),
    });
    actReadOTIBarcode = readers.at(0);
    actReadOTOBarcode = readers.at(1);
    actReadFTIBarcode = readers.at(2);
    actReadCheckInVINBarcode = readers.at(3);
    actReadCheckInTitleBarcode = readers.at(4);

    if (OpenCarComments) {
        actEditComments->setToolTip(QStringLiteral("Edit Comments"));
        actEditComments->setStatusTip(QStringLiteral("Edit the comments of the vehicle"));
    }

    // Every "edit this vehicle" goes through EditCar.
    connect(actEdit, &QAction::triggered, this, [this] {
        if (EditForm)
            return;
        const QVariant key = CurrentKey();
        if (key.isValid() && !key.isNull() && EditCar(key.toLongLong()))
            RefreshEditedRecord();
    });

    // ---- The detail panel ----
    buildDetailPages();
    buildVehicleActions();

    memoCmts = new QPlainTextEdit(pnlBottom);
    memoCmts->setObjectName(QStringLiteral("memoCmts"));
    memoCmts->setReadOnly(true);
    if (auto *bottom = qobject_cast<QHBoxLayout *>(pnlBottom->layout()))
        bottom->insertWidget(1, memoCmts, 2);
    connect(adsMaster, &TAstaClientDataSet::reset, this, [this] { m_detailStale = true; });
    connect(adsMaster, &TAstaClientDataSet::afterScroll, this, &TfrmChildCarData::openDetail);
    connect(adsTracking, &TAstaClientDataSet::afterScroll, this, &TfrmChildCarData::showComment);
    connect(adsTracking, &TAstaClientDataSet::afterOpen, this, &TfrmChildCarData::showComment);
    connect(adsDetail, &TAstaClientDataSet::afterOpen, this, &TfrmChildCarData::showDetail);
    connect(adsDetail, &TAstaClientDataSet::afterClose, this, &TfrmChildCarData::showDetail);

    // ---- Prompts ----
    PromptMemo = [this](const QString &promptText, const QString &caption) -> std::optional<QString> {
        QString text;
        if (!TfrmMemoEdit::EditMemoText(promptText, caption, text, this))
            return std::nullopt;
        return text;
    };
    PromptLine = [this](const QString &caption, const QString &label, const QString &value) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, label, QLineEdit::Normal, value, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
    PromptDate = [this](const QString &caption) { return PromptFilterDate(this, caption); };
    PromptFilterPage = [this](int kind, const QString &caption, const QString &label, const QString &label2, const QString &sql,
                              bool twoValues, TFilterAnswer &answer) {
        return FilterDialog() && FilterDialog()(this, kind, caption, label, label2, sql, QString(), twoValues, answer);
    };
    PromptFilterFile = [this](bool save) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Settings");
        const QString filter = QStringLiteral("Filter settings (*.flt);;All files (*)");
        return save ? QFileDialog::getSaveFileName(this, QStringLiteral("Save filter"), folder, filter)
                    : QFileDialog::getOpenFileName(this, QStringLiteral("Load filter"), folder, filter);
    };
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/Settings"));
    UpdateActions();
}

const QStringList TfrmChildCarData::BaseSQL = {QStringLiteral("select PL_INVENTORY.* "), QStringLiteral("from PL_INVENTORY"),
                                               QStringLiteral("where :Security "), QStringLiteral("and :SubFilter")};

bool TfrmChildCarData::NameFindsEnabled() const
{
    return adsMaster->Active();
}

TdmMain *TfrmChildCarData::Dm() const
{
    return qobject_cast<TdmMain *>(DataModule());
}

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

QAction *TfrmChildCarData::AddFind(QMenu *menu, const char *name, const QString &caption, TActionRule rule,
                                   std::function<void()> handler, std::function<bool()> test)
{
    TListAction entry(name, caption, rule, std::move(handler));
    entry.NotInMenu();
    if (test)
        entry.Test(std::move(test));
    QAction *a = AddListActions({entry}).constFirst();
    menu->addAction(a);
    return a;
}

bool TfrmChildCarData::ListHasField(const QString &fieldName) const
{
    if (fieldName.isEmpty() || !TdmMain::IsPlainIdentifier(fieldName))
        return false;
    if (adsMaster->Active())
        return adsMaster->FindField(fieldName) != nullptr;
    return FilterFields.contains(fieldName, Qt::CaseInsensitive);
}

QStringList &TfrmChildCarData::RememberedItems()
{
    static QStringList items;
    return items;
}

QString &TfrmChildCarData::CopySeparator()
{
    static QString separator = QStringLiteral(",");
    return separator;
}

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

// ---- Find filters ---------------------------------------------------------------------------

int TfrmChildCarData::FindFilter(const QString &fieldName, int kind) const
{
    for (int i = 0; i < FilterRecords.size(); ++i) {
        if (FilterRecords.at(i).Field == fieldName && FilterRecords.at(i).Kind == kind)
            return i;
    }
    return -1;
}

void TfrmChildCarData::ClearFilter()
{
    SetFieldFilter(QString(), QString(), QString(), CarFilter::Clear, 0);
}

QString TfrmChildCarData::filterRefusal(const TFilterRec &f) const
{
    if (CarFilter::NamesColumn(f.Kind) && !ListHasField(f.Field))
        return QStringLiteral("The list has no field \"%1\".").arg(f.Field);
    if (f.Kind == CarFilter::EitherColumn && (!ListHasField(f.Value) || !ListHasField(f.Value2)))
        return QStringLiteral("The list has no field \"%1\" or \"%2\".").arg(f.Value, f.Value2);
    if (CarFilter::IsKeyListKind(f.Kind) && !CarFilter::IsKeyList(f.Value))
        return QStringLiteral("The rows of \"%1\" are not a list of numbers.").arg(CarFilter::FilterText(f));
    if ((f.Kind == CarFilter::InTypedList || f.Kind == CarFilter::NotInTypedList) && CarFilter::TypedListItems(f.Value).isEmpty())
        return QStringLiteral("The list of \"%1\" is empty.").arg(f.Field);
    if (f.Kind == CarFilter::NumberRange) {
        bool ok1 = false;
        bool ok2 = false;
        f.Value.trimmed().toDouble(&ok1);
        f.Value2.trimmed().toDouble(&ok2);
        if (!ok1 || !ok2)
            return QStringLiteral("\"%1\" and \"%2\" must be numbers.").arg(f.Value, f.Value2);
    }
    return QString();
}

bool TfrmChildCarData::SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind,
                                      int minLength, const QString &caption)
{
    Q_UNUSED(caption)
    LastFilterError.clear();
    gridMain->clearSelection();
    bool accepted = true;
    if (value.size() < minLength || (kind == CarFilter::EitherColumn && fieldName.size() < minLength)) {
        LastFilterError = QStringLiteral("Filter String Too Short!  Minimum Size is %1").arg(minLength);
        if (!m_quietFilterErrors)
            QMessageBox::warning(this, QApplication::applicationName(), LastFilterError);
        kind = CarFilter::Clear;
        accepted = false;
    }
    TFilterRec rec{kind, fieldName, value, value2};
    if (kind == CarFilter::Contains && rec.Value.startsWith(QLatin1Char('~'))) {
        rec.Kind = CarFilter::NotContains;
        rec.Value.remove(0, 1);
    }
    if (rec.Kind == CarFilter::Clear) {
        // "All" after a find the server ran reads every row again, not only the ones the find returned.
        const bool serverFind = !ServerFindSQL.isEmpty() && !FilterRecords.isEmpty();
        FilterRecords.clear();
        if (serverFind)
            runServerQuery(QString(), {});
    } else {
        const QString refusal = filterRefusal(rec);
        if (!refusal.isEmpty()) {
            LastFilterError = refusal;
            DebugLog(QStringLiteral("Filter refused"), refusal);
            if (!m_quietFilterErrors)
                QMessageBox::warning(this, QApplication::applicationName(), refusal);
            return false;
        }
        int index = 0;
        if (btnAddFilter->isChecked()) {
            if (rec.Kind == CarFilter::RawAlone && !FilterRecords.isEmpty()) {
                LastFilterError = QStringLiteral("Cannot add this filter to existing.");
                if (!m_quietFilterErrors)
                    QMessageBox::critical(this, QApplication::applicationName(), LastFilterError);
                return false;
            }
            index = FindFilter(rec.Field, rec.Kind);
            if (index < 0) {
                FilterRecords.append(rec);
                index = int(FilterRecords.size()) - 1;
            }
        } else {
            FilterRecords = {rec};
        }
        FilterRecords[index] = rec;
        if (index == 0 && !ServerFindSQL.isEmpty())
            runServerFind(rec); // a failing query reaches the caller; the entry stays
    }
    applyLocalFilter();
    if (adsMaster->Active() && !adsMaster->IsEmpty() && gridMain->isRowHidden(adsMaster->RecNo() - 1)) {
        // The current row is now hidden: the first row the filter keeps becomes current.
        for (int row = 0; row < adsMaster->RecordCount(); ++row) {
            if (!gridMain->isRowHidden(row)) {
                adsMaster->SetRecNo(row + 1);
                break;
            }
        }
    }
    SettleCurrentRow();
    UpdateFilterLabel();
    return accepted;
}

void TfrmChildCarData::runServerFind(const TFilterRec &filter)
{
    const CarFilter::TServerCondition condition = CarFilter::FilterSQL(filter);
    if (!condition.Error.isEmpty())
        throw EDatabaseError(condition.Error);
    runServerQuery(condition.Sql, condition.Params);
}

void TfrmChildCarData::runServerQuery(const QString &condition, const QVariantMap &params)
{
    adsMaster->Close();
    adsMaster->ClearParams();
    QString sql = ServerFindSQL + QStringLiteral(" Where ") + GetServerFilterCondition();
    if (!condition.isEmpty())
        sql += QStringLiteral(" and (") + condition + QStringLiteral(")");
    adsMaster->SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (TParam *p = adsMaster->FindParam(it.key()))
            p->SetValue(it.value());
    }
    if (!DataAccessEnabled())
        return;
    OpenMaster();
    // The find's query gives new fields: the list's titles and the user's layout again.
    ApplyListColumns(adsMaster, gridMain, Columns());
    LoadGridLayout(gridMain);
}

void TfrmChildCarData::BeginRowTests()
{
    m_testColumns.clear();
    for (const TFilterRec &filter : std::as_const(FilterRecords)) {
        for (const QString &name : {filter.Field, filter.Value, filter.Value2}) {
            if (!name.isEmpty() && !m_testColumns.contains(name)) {
                const TField *field = adsMaster->FindField(name);
                m_testColumns.insert(name, field ? field->Index() : -1);
            }
        }
    }
}

void TfrmChildCarData::EndRowTests()
{
    m_testColumns.clear();
}

bool TfrmChildCarData::RowPassesFilter(int row) const
{
    const int first = ServerFindSQL.isEmpty() ? 0 : 1;
    if (FilterRecords.size() <= first)
        return true;
    const auto value = [this, row](const QString &name) -> QVariant {
        const auto known = m_testColumns.constFind(name);
        if (known != m_testColumns.constEnd())
            return *known >= 0 ? adsMaster->CellValue(row, *known) : QVariant();
        TField *field = adsMaster->FindField(name);
        return field ? adsMaster->CellValue(row, field->Index()) : QVariant();
    };
    for (int i = first; i < FilterRecords.size(); ++i) {
        if (!CarFilter::Accepts(FilterRecords.at(i), value))
            return false;
    }
    return true;
}

bool TfrmChildCarData::HasLocalFilter() const
{
    return FilterRecords.size() > (ServerFindSQL.isEmpty() ? 0 : 1);
}

void TfrmChildCarData::showCounts()
{
    if (!adsMaster->Active())
        return;
    if (HasLocalFilter())
        Q_EMIT rowCount(FilteredCount, adsMaster->RecordCount());
    else
        Q_EMIT rowCount(adsMaster->RecordCount(), -1);
}

void TfrmChildCarData::UpdateFilterLabel()
{
    QStringList texts;
    for (TFilterRec f : std::as_const(FilterRecords)) {
        if (CarFilter::NamesColumn(f.Kind))
            f.Field = ListFilter::ColumnCaption(gridMain, f.Field);
        texts << CarFilter::FilterText(f);
    }
    const QString text = FilterRecords.isEmpty() ? QStringLiteral("All") : texts.join(QStringLiteral(", "));
    lblFilter->setText(text);
    lblFilter->setToolTip(text);
    QFont font = lblFilter->font();
    font.setPointSize(text.size() <= 44 ? 8 : text.size() < 60 ? 7 : 5);
    lblFilter->setFont(font);
    showCounts();
}

bool TfrmChildCarData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblFilter && event->type() == QEvent::MouseButtonRelease) {
        ClearFilter();
        return true;
    }
    return TfrmNotCarData::eventFilter(watched, event);
}

void TfrmChildCarData::ApplyMenuFilter(int code, const QString &value, const QString &value2)
{
    switch (code) {
    case 101:
        if (SetFieldFilter(QStringLiteral("Ctrl_Num"), value, value2, CarFilter::Equals, 1))
            LastStockNumber() = value;
        break;
    case 102:
        SetFieldFilter(QStringLiteral("VIN"), value.toUpper(), value2, CarFilter::ContainsExact, 3);
        break;
    case 103:
        SetFieldFilter(QStringLiteral("STRIPPED_CLAIM_NUM"), KeepAlphaNumeric(value.toUpper()), value2,
                       CarFilter::ContainsExact, 3);
        break;
    case 104:
        SetFieldFilter(QStringLiteral("VENDOR_NAME"), value, value2, CarFilter::Contains, 3);
        break;
    case 105:
        SetFieldFilter(QStringLiteral("ADJUSTER_NAME"), value, value2, CarFilter::Contains, 3);
        break;
    case 106:
        SetFieldFilter(QStringLiteral("NEEDS_ATTENTION"), value, value2, CarFilter::Equals, 1);
        break;
    case 107:
        SetFieldFilter(QStringLiteral("LOT_ROW"), value, value2, CarFilter::Contains, 1);
        break;
    case 108:
        SetFieldFilter(QStringLiteral("INTERNAL_STATUS"), value, value2, CarFilter::Contains, 1);
        break;
    case 109:
        if (SetFieldFilter(QStringLiteral("ALT_STOCK_NUM"), value, value2, CarFilter::Contains, 1))
            LastAltStockNumber() = value;
        break;
    case 110:
        SetFieldFilter(QStringLiteral("FILING_ENTITY_NAME"), value, value2, CarFilter::Contains, 3);
        break;
    default:
        SetFieldFilter(QString(), value, value2, CarFilter::Clear, 1);
        break;
    }
}

void TfrmChildCarData::itmCarIDClick(int code, const QString &caption)
{
    if (!PromptValue)
        return;
    const QString plain = QString(caption).remove(QLatin1Char('&'));
    const std::optional<QString> value = PromptValue(QString::number(code), QStringLiteral("Enter ") + plain, plain, {});
    if (value)
        ApplyMenuFilter(code, value->trimmed());
}

void TfrmChildCarData::FindTypedList(const QString &fieldName, int kind, bool quoted, const QString &prompt,
                                     const QString &caption)
{
    if (!PromptMemo)
        return;
    const std::optional<QString> text = PromptMemo(prompt, caption);
    if (!text)
        return;
    SetFieldFilter(fieldName, CarFilter::TypedList(*text, quoted), QString(), kind, 1);
}

void TfrmChildCarData::RemoveLastFilter()
{
    if (FilterRecords.size() < 2)
        return;
    FilterRecords.removeLast();
    applyLocalFilter();
    SettleCurrentRow();
    UpdateFilterLabel();
}

void TfrmChildCarData::SaveFilterToFile(const QString &path)
{
    CarFilter::TSavedFilters saved;
    saved.AppName = QApplication::applicationName();
    saved.Tab = windowTitle().trimmed();
    saved.Filters = FilterRecords;
    if (!CarFilter::WriteSavedFilters(path, saved))
        QMessageBox::warning(this, QApplication::applicationName(), QStringLiteral("Cannot write the filter file %1.").arg(path));
}

bool TfrmChildCarData::LoadFilterFromFile(const QString &path)
{
    CarFilter::TSavedFilters saved;
    if (!CarFilter::ReadSavedFilters(path, saved)) {
        QMessageBox::warning(this, QApplication::applicationName(), QStringLiteral("Cannot read the filter file %1.").arg(path));
        return false;
    }
    if (saved.AppName.compare(QApplication::applicationName(), Qt::CaseInsensitive) != 0
        && saved.Tab.compare(windowTitle().trimmed(), Qt::CaseInsensitive) != 0
        && QMessageBox::question(this, QApplication::applicationName(),
                                 QStringLiteral("This filter was not created for the current screen. Do you really want apply it?"),
                                 QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    FilterRecords.clear();
    btnAddFilter->setChecked(true);
    for (int i = 0; i < saved.Filters.size(); ++i) {
        const TFilterRec &f = saved.Filters.at(i);
        QString reason;
        // A file holds values, never SQL: the conditions of the raw kinds are the program's own.
        if (CarFilter::IsRawKind(f.Kind)) {
            reason = QStringLiteral("a condition of its own, which a filter file may not carry");
        } else {
            try {
                QScopedValueRollback quiet(m_quietFilterErrors, true);
                if (!SetFieldFilter(f.Field, f.Value, f.Value2, f.Kind, 0))
                    reason = LastFilterError;
            } catch (const ZException &e) {
                reason = e.message();
            } catch (const std::exception &e) {
                reason = QString::fromUtf8(e.what());
            }
        }
        if (!reason.isEmpty()) {
            FilterRecords.clear();
            applyLocalFilter();
            SettleCurrentRow();
            UpdateFilterLabel();
            QMessageBox::warning(this, QApplication::applicationName(),
                                 QStringLiteral("Filter %1 of the file (%2) cannot be applied: %3\nNo filter is set.")
                                     .arg(i + 1)
                                     .arg(f.Field, reason));
            return false;
        }
    }
    return true;
}

// ---- Selections -----------------------------------------------------------------------------

QString TfrmChildCarData::GetSelectedValues(const QString &fieldName, const QString &separator) const
{
    TField *field = adsMaster->Active() ? adsMaster->FindField(fieldName) : nullptr;
    if (!field)
        return QString();
    QStringList values;
    const QList<int> rows = gridMain->SelectedRows();
    for (const int row : rows)
        values << TField::ValueText(adsMaster->CellValue(row, field->Index()));
    return values.join(separator);
}

QString TfrmChildCarData::GetNonSelectedValues(const QString &fieldName, const QString &separator) const
{
    TField *field = adsMaster->Active() ? adsMaster->FindField(fieldName) : nullptr;
    if (!field)
        return QString();
    const QString selected = QStringLiteral(",") + GetSelectedValues(fieldName, separator).split(separator).join(QLatin1Char(','))
                           + QStringLiteral(",");
    QStringList values;
    for (int row = 0; row < adsMaster->RecordCount(); ++row) {
        if (gridMain->isRowHidden(row))
            continue;
        const QString value = TField::ValueText(adsMaster->CellValue(row, field->Index()));
        if (!selected.contains(QStringLiteral(",") + value + QStringLiteral(",")))
            values << value;
    }
    return values.join(QLatin1Char(','));
}

void TfrmChildCarData::copySelectedItems()
{
    if (!PromptLine)
        return;
    const std::optional<QString> separator =
        PromptLine(QStringLiteral("Copy Items to Clipboard"), QStringLiteral("Separator (blank means RETURN)"), CopySeparator());
    if (!separator)
        return;
    CopySeparator() = *separator;
    const QString joint = separator->isEmpty() ? QStringLiteral("\r\n") : *separator;
    QGuiApplication::clipboard()->setText(GetSelectedValues(QStringLiteral("CTRL_NUM"), joint));
}

bool TfrmChildCarData::SetNeedsAttention(int flag, const QString &comment)
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || !adsMaster->Connection() || key.isNull())
        return false;
    ParamList params;
    params.add(QStringLiteral("id"), key);
    {
        // The flag and the comment that says why land together or not at all.
        TScopedTransaction transaction(*adsMaster->Connection());
        if (!dm->ExecSQL(QStringLiteral("update pl_inventory set needs_attention=%1 where id=:id").arg(flag ? 1 : 0), params)
            || !dm->AddInventoryComment(key.toInt(), QStringLiteral("ATTENTION : ") + comment, 0)) {
            QMessageBox::critical(this, QApplication::applicationName(), dm->LastSQLError());
            return false;
        }
        transaction.commit();
    }
    RefreshEditedRecord();
    return true;
}

void TfrmChildCarData::flagExecute(int flag)
{
    if (!PromptLine)
        return;
    const std::optional<QString> comment =
        PromptLine(flag ? QStringLiteral("Flag Car") : QStringLiteral("Clear Flag"), QStringLiteral("Please enter you comment"), QString());
    if (comment)
        SetNeedsAttention(flag, *comment);
}

void TfrmChildCarData::AddCarComment(const QString &text)
{
    const QVariant key = CurrentKey();
    if (TdmMain *dm = Dm(); dm && !key.isNull())
        dm->AddInventoryComment(key.toInt(), text, 0);
}

// ---- Sub-filters and locating ----------------------------------------------------------------

QMenu *TfrmChildCarData::AddScannedDocumentSubFilters(const QString &categoryTest)
{
    QMenu *group = popSubFilter->addMenu(QStringLiteral("Scanned Documents"));
    group->setToolTip(QStringLiteral("To Find Vehicles with/without Scanned Documents..."));
    group->setToolTipsVisible(true);
    const auto condition = [this, &categoryTest](const char *in) {
        return QStringLiteral("(id %1 (SELECT a.object_id FROM s3file a         WHERE upper(a.application)='ZELTO'         "
                              "and upper(a.object_type)  ='CARPHOTOS'         and a.pool_id=%2         and %3))")
            .arg(QLatin1String(in))
            .arg(PoolId())
            .arg(categoryTest);
    };
    AddSubFilter(QStringLiteral("Items have Scanned Document..."), condition("in"), group,
                 QStringLiteral("To Find Vehicles with Specific Scanned Document..."));
    AddSubFilter(QStringLiteral("Items have NO Scanned Document..."), condition("not in"), group,
                 QStringLiteral("To Find Vehicles without Specific Scanned Document..."));
    return group;
}

void TfrmChildCarData::AddFeePlanSubFilters(const QString &viewName)
{
    AddSubFilter(QStringLiteral("Missing Vendor Fee Plan"), QStringLiteral("((nvl(vfp_id,0)=0)or(length(trim(vfp_name))=0))"));
    AddSubFilter(QStringLiteral("Missing Representative Or Office"),
                 QStringLiteral("((adjuster_name is null)or(filing_entity_name is null)or(bad_office>0))"), nullptr,
                 QStringLiteral("To Find Vehicles with Missing Representative or Missing Office OR with Representative and Office "
                                "without proper relations (Reports To)..."));
    const QString wrongHint = QStringLiteral("To Find Vehicles with wrong (not matching Zelto criterias) VFP...");
    QMenu *wrong = popSubFilter->addMenu(QStringLiteral("Wrong Vendor Fee Plan"));
    wrong->setToolTip(wrongHint);
    wrong->setToolTipsVisible(true);
    const QString calculated =
        QStringLiteral("(select IVFP.caclulated_vfp_id from v_pl_inventory_vfp IVFP where IVFP.id=%1.id)").arg(viewName);
    const QString manual =
        QStringLiteral("(select nvl(IVFP.vfp_id_manually_set,0) from v_pl_inventory_vfp IVFP where IVFP.id=%1.id)").arg(viewName);
    const QString manualHint = QStringLiteral("To Find Vehicles with wrong (not matching Zelto criterias) VFP (not filtering yet manually set)...");
    AddSubFilter(QStringLiteral("Wrong VFP except manually set"),
                 QStringLiteral("((vfp_id <> %1) and  (0 = %2))").arg(calculated, manual), wrong, manualHint);
    AddSubFilter(QStringLiteral("Wrong VFP manually set"), QStringLiteral("((vfp_id <> %1) and  (0 <> %2))").arg(calculated, manual),
                 wrong, manualHint);
    AddSubFilter(QStringLiteral("Wrong VFP ALL"), QStringLiteral("(vfp_id <> %1)").arg(calculated), wrong, wrongHint);
}

void TfrmChildCarData::SelectSubFilter(const QString &caption)
{
    const QList<TSubFilterMenuItem *> items = popSubFilter->findChildren<TSubFilterMenuItem *>();
    for (TSubFilterMenuItem *item : items) {
        if (!item->isSeparator() && QString(item->text()).remove(QLatin1Char('&')).trimmed() == caption.trimmed()) {
            item->trigger();
            return;
        }
    }
}

bool TfrmChildCarData::LocateCar(qint64 id)
{
    if (!adsMaster->Active() || !adsMaster->FindField(GetKeyFieldName()))
        return false;
    gridMain->clearSelection();
    adsMaster->Locate(GetKeyFieldName(), id);
    if (!adsMaster->IsEmpty())
        gridMain->selectRow(adsMaster->RecNo() - 1);
    return CurrentKey().toLongLong() == id;
}

void TfrmChildCarData::SetFieldFilter(const QString &fieldName, const QString &value, int kind, int minLength)
{
    SetFieldFilter(fieldName, value, QString(), kind, minLength);
}

QString TfrmChildCarData::SubFilterCaption() const
{
    return btnSubFilter->text();
}

std::optional<qint64> TfrmChildCarData::CurrentId() const
{
    const QVariant key = CurrentKey();
    if (!key.isValid() || key.isNull())
        return std::nullopt;
    return key.toLongLong();
}

void TfrmChildCarData::EditInternalChargePickup(qint64 chargeId)
{
    const std::optional<qint64> car = CurrentId();
    if (!OpenInternalCharges || !car)
        throw ZException(NotAvailableHint(QStringLiteral("the internal charges of a vehicle")));
    OpenInternalCharges(*this, *car, chargeId, TInternalChargeScan::Pickup);
}

void TfrmChildCarData::EditInternalChargeDelivery(qint64 chargeId)
{
    const std::optional<qint64> car = CurrentId();
    if (!OpenInternalCharges || !car)
        throw ZException(NotAvailableHint(QStringLiteral("the internal charges of a vehicle")));
    OpenInternalCharges(*this, *car, chargeId, TInternalChargeScan::Delivery);
}

void TfrmChildCarData::RunAction(const QString &actionName)
{
    UpdateActions();
    QAction *action = findChild<QAction *>(actionName);
    if (!action)
        throw ZException(NotAvailableHint(actionName));
    // The action is there but its conditions do not hold for this vehicle or this user.
    if (!action->isEnabled()) {
        QString caption = action->text().remove(QLatin1Char('&')).trimmed();
        while (caption.endsWith(QLatin1Char('.')))
            caption.chop(1);
        throw ZException(QStringLiteral("\"%1\" is not allowed now.").arg(caption.isEmpty() ? actionName : caption));
    }
    action->trigger();
}

// ---- Opening and re-reading -----------------------------------------------------------------

void TfrmChildCarData::adsMasterBeforeOpen()
{
    if (!m_yardLoaded) {
        m_yardLoaded = true;
        LoadYardFilter();
    }
    TfrmNotCarData::adsMasterBeforeOpen();
}

void TfrmChildCarData::adsMasterAfterOpen()
{
    if (TParam *id = adsDetail->FindParam(QStringLiteral("id")))
        id->SetValue(CurrentKey());
    adsDetail->SetConnection(adsMaster->Connection());
    // The base reads the detail of this key afresh: it is not stale for the settling after it.
    m_detailStale = false;
    TfrmNotCarData::adsMasterAfterOpen();
    DebugLog(QStringLiteral("After Open : ") + QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss zzz")));
}

void TfrmChildCarData::CurrentRowSettled()
{
    TfrmNotCarData::CurrentRowSettled();
    openDetail();
}

void TfrmChildCarData::openDetail()
{
    TParam *id = adsDetail->FindParam(QStringLiteral("id"));
    if (!id || !adsMaster->Connection() || !DataAccessEnabled())
        return;
    const QVariant key = CurrentKey();
    if (adsDetail->Active() && id->Value() == key && !m_detailStale)
        return;
    m_detailStale = false;
    adsDetail->Close();
    if (key.isNull())
        return;
    id->SetValue(key);
    try {
        adsDetail->Open();
    } catch (...) {
        // The panel stays empty; the list itself is unaffected.
    }
    UpdateActions();
}

void TfrmChildCarData::showDetail()
{
    const bool row = adsDetail->Active() && !adsDetail->IsEmpty();
    const auto value = [this, row](const char *name) -> QVariant {
        TField *field = row ? adsDetail->FindField(QLatin1String(name)) : nullptr;
        return field ? field->Value() : QVariant();
    };
    const auto number = [&](const char *name) { return value(name).toDouble(); };
    const auto text = [&](const char *name) { return TField::ValueText(value(name)); };
    // What a data-aware label shows: the field through its display format.
    const auto shown = [this, row](const QString &name) {
        const TField *field = row ? adsDetail->FindField(name) : nullptr;
        return field ? field->DisplayText() : QString();
    };
    const QList<QLabel *> labels = pnlBottom->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QString field = label->property("field").toString();
        if (field.isEmpty())
            continue;
        if (field == QLatin1String("LOCATION_CITY_STATE_ZIP"))
            label->setText(row ? QStringLiteral("%1, %2 %3").arg(text("location_city"), text("location_state"), text("location_zip"))
                               : QString());
        else if (field == QLatin1String("LOCATION_PHONE"))
            label->setText(text(number("business_location") == 1 ? "phone_business" : "phone_home"));
        else
            label->setText(shown(field));
    }
    if (auto *caption = findChild<QLabel *>(QStringLiteral("lblBUSINESS_OR_RESIDENTIAL")))
        caption->setText(number("business_location") == 1 ? QStringLiteral("Business:") : QStringLiteral("Residential:"));
    lblClosed->setText(!row ? QString()
                       : number("action_pending") == 1 ? QStringLiteral("Action Pending")
                                                        : QStringLiteral("Closed - %1").arg(text("closed_date")));
    gridDetail->setStyleSheet(row && number("action_pending") != 1 ? QStringLiteral("QTableView { background: #FFFF66; }")
                                                                    : QString());
    lblNeedsAttention->setVisible(row && number("needs_attention") == 1);
    lblAuctionDate->setText(text("last_auction_date"));
    lblAuctionDate->setToolTip(number("auction_id") < 1 ? QString()
                                                        : QStringList{text("last_auction_date"), text("auction_code")}.join(QStringLiteral(": "))
                                                              + QStringLiteral(" - ") + text("sale_line_name")
                                                              + QStringLiteral(" - ") + text("run_number"));
    pnlNetwork->hide();
    pnlDovrel->hide();
    if (row && number("network_vehicle") != 0) {
        if (number("dovrel_inventory_id") != 0) {
            pnlDovrel->show();
            const auto amount = [&](const char *name) { return Money::fromVariant(value(name)).value_or(Money()); };
            const Money charges = amount("dovrel_pool_charges") + amount("dovrel_adv_charges");
            txtDovrelTotalCharges->setText(QLatin1Char(' ') + charges.format());
            const Money paid = amount("bid_paid");
            txtDovrelProceed->setText(!paid.isZero() ? QLatin1Char(' ') + (paid - charges + amount("dovrel_adv_prepaids")).format() : QString());
        } else {
            pnlNetwork->show();
        }
    }
    const bool balance = !Money::fromVariant(value("fin_result")).value_or(Money()).isZero();
    lblProceeds->setToolTip(balance ? QStringLiteral("Current Vehicle Balance is : ") + shown(QStringLiteral("fin_result")) : QString());
    updateDetailLinks();
    UpdateActions();
}

void TfrmChildCarData::showComment()
{
    TField *cmts = adsTracking->Active() && !adsTracking->IsEmpty() ? adsTracking->FindField(QStringLiteral("cmts")) : nullptr;
    memoCmts->setPlainText(cmts ? cmts->AsString() : QString());
}

void TfrmChildCarData::RefreshEditedRecord()
{
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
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

std::function<bool(TfrmChildCarData &, qint64, int)> TfrmChildCarData::OpenCarEditor;
std::function<void(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenCarComments;
std::function<void(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenEvents;
std::function<void(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenCharges;
std::function<void(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenPayments;
std::function<void(TfrmChildCarData &, qint64, qint64, TfrmChildCarData::TInternalChargeScan)> TfrmChildCarData::OpenInternalCharges;
std::function<bool(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenFloorPlan;
std::function<void(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenAccountingData;
std::function<void(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenSettlementCalculator;
std::function<void(TfrmChildCarData &, const QString &, qint64, const QString &)> TfrmChildCarData::ShowCarsLayout;
std::function<void(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenSignatureDocs;
std::function<void(TfrmChildCarData &)> TfrmChildCarData::OpenAllSignatureDocs;
std::function<void(TfrmChildCarData &)> TfrmChildCarData::OpenAllLienDocs;
std::function<bool(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenLienInformation;
std::function<void(TfrmChildCarData &, const QString &)> TfrmChildCarData::OpenBarcodeReader;
std::function<qint64(TfrmChildCarData &)> TfrmChildCarData::NewAssignmentWizard;
std::function<void(TfrmChildCarData &, qint64, const QString &, int)> TfrmChildCarData::OpenEmptyAssignments;
std::function<bool(TfrmChildCarData &, qint64)> TfrmChildCarData::OpenAcceptAssignment;
std::function<void(TfrmChildCarData &)> TfrmChildCarData::OpenPickupSchedule;
std::function<void(TfrmChildCarData &)> TfrmChildCarData::OpenPickupScheduleSettings;

void TfrmChildCarData::NewCarWizard()
{
    if (NewAssignmentWizard)
        showNewAssignment(NewAssignmentWizard(*this));
}

std::function<qint64(TfrmChildCarData &)> TfrmChildCarData::AddNewAssignment;

void TfrmChildCarData::AddNewAssignment1Click()
{
    if (AddNewAssignment)
        showNewAssignment(AddNewAssignment(*this));
}

void TfrmChildCarData::showNewAssignment(qint64 id)
{
    if (id <= 0 || objectName() != QLatin1String("frmNewAssignment"))
        return;
    RefreshList(true);
    LocateCar(id);
}
std::function<void(TfrmChildCarData &, qint64, qint64, qint64, qint64, const QString &)> TfrmChildCarData::OpenDocuments;

void TfrmChildCarData::DocManagement()
{
    const QVariant key = CurrentKey();
    if (!OpenDocuments || !key.isValid() || key.isNull() || !adsMaster->Active() || adsMaster->IsEmpty())
        return;
    // Each party only when the list has its column; empty or odd values count as unknown.
    const auto number = [this](const char *field) -> qint64 {
        const TField *column = adsMaster->FindField(QLatin1String(field));
        bool ok = false;
        const qint64 value = column ? column->AsString().trimmed().toLongLong(&ok) : 0;
        return ok ? value : 0;
    };
    QStringList photos;
    for (int slot = 1; slot <= 6; ++slot) {
        if (const TField *column = adsMaster->FindField(QStringLiteral("picture%1").arg(slot)))
            photos << column->AsString();
    }
    OpenDocuments(*this, key.toLongLong(), number("adjuster_id"), number("filing_id"), number("buyer_id"),
                  photos.join(QLatin1Char(',')));
}

bool TfrmChildCarData::HasCommentsEditor() const
{
    return bool(OpenCarComments);
}

bool TfrmChildCarData::CommentsEditable() const
{
    return OpenCarComments && RuleHolds(TActionRule::OnlyOne, {});
}

void TfrmChildCarData::EditComments()
{
    const QVariant key = CurrentKey();
    if (!OpenCarComments || !key.isValid() || key.isNull())
        return;
    OpenCarComments(*this, key.toLongLong());
    RefreshEditedRecord();
}

bool TfrmChildCarData::EditCar(qint64 inventoryId, int openMode)
{
    if (OpenCarEditor)
        return OpenCarEditor(*this, inventoryId, openMode);
    QMessageBox::information(this, QApplication::applicationName(), NotAvailableHint(QStringLiteral("the car editor")));
    return false;
}

// ---- Yards ----------------------------------------------------------------------------------

bool TfrmChildCarData::HasYardFilter() const
{
    return adsMaster->SQL().contains(QLatin1Char(':') + SubLocationMacro, Qt::CaseInsensitive);
}

namespace {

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

const QString yardWhere = QStringLiteral(" where app_name=:app and user_name=:usr and domain_name=:dom and tab_name=:tab "
                                         "and value_name=:val");

} // namespace

QString ReadSavedYard(TdmMain *dm, const QString &caption)
{
    return dm ? dm->GetSQLValue(QStringLiteral("select value from app_user_settings") + yardWhere,
                                yardSettingKey(dm->Session, caption))
              : QString();
}

bool WriteSavedYard(TdmMain *dm, const QString &caption, int yardId)
{
    ParamList params = yardSettingKey(dm->Session, caption);
    const bool found = !dm->GetSQLValue(QStringLiteral("select value_name from app_user_settings") + yardWhere, params).isEmpty();
    params.add(QStringLiteral("value"), QString::number(yardId));
    return found ? dm->ExecSQL(QStringLiteral("update app_user_settings set value=:value") + yardWhere, params)
                 : dm->ExecSQL(QStringLiteral("insert into app_user_settings (app_name,user_name,domain_name,tab_name,"
                                              "value_name,value) values (:app,:usr,:dom,:tab,:val,:value)"),
                               params);
}

QString TfrmChildCarData::userSettingValue() const
{
    return ReadSavedYard(Dm(), windowTitle());
}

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

void TfrmChildCarData::showYardText()
{
    Q_EMIT statusPanelText(4, YardStatusText);
}

void TfrmChildCarData::LoadYardFilter()
{
    if (!HasYardFilter()) {
        YardStatusText = QStringLiteral("Yard");
        CurrentYardId = -1;
        showYardText();
        return;
    }
    const QString stored = userSettingValue().trimmed();
    if (stored.isEmpty()) {
        adsMaster->SetMacro(SubLocationMacro, NoCondition);
        CurrentYardId = 0;
        SavedYardId = 0;
        YardStatusText = QStringLiteral("Yard: %1").arg(QStringLiteral("ALL"));
    } else {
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
    Q_UNUSED(yardNameText)
    if (!HasYardFilter()) {
        CurrentYardId = -1;
        YardStatusText = QStringLiteral("Yard");
        showYardText();
        QMessageBox::information(this, QApplication::applicationName(),
                                 QStringLiteral("TAB \"%1\" does not support Yard Filterring !!!").arg(windowTitle()));
        return;
    }
    YardStatusText = QStringLiteral("Yard: %1").arg(QStringLiteral("ALL"));
    CurrentYardId = 0;
    adsMaster->SetMacro(SubLocationMacro, CarFilter::YardCondition(yardValue));
    if (adsMaster->Active()) {
        RefreshDataSet(adsMaster);
        applyLocalFilter();
        SettleCurrentRow();
        showCounts();
    }
    if (yardValue.trimmed() != QLatin1String("0")) {
        CurrentYardId = yardValue.trimmed().toInt();
        YardStatusText = QStringLiteral("Yard: %1").arg(yardName(CurrentYardId));
    }
    showYardText();
}

void TfrmChildCarData::SaveYardFilter()
{
    TdmMain *dm = Dm();
    if (!HasYardFilter() || !dm) {
        QMessageBox::information(this, QApplication::applicationName(),
                                 QStringLiteral("TAB \"%1\" does not support Yard Filterring !!!").arg(windowTitle()));
        return;
    }
    if (!WriteSavedYard(dm, windowTitle(), CurrentYardId)) {
        QMessageBox::warning(this, QApplication::applicationName(), dm->LastSQLError());
        return;
    }
    SavedYardId = CurrentYardId;
}

void TfrmChildCarData::UpdateYardMenu(QMenu *yardMenu)
{
    if (!yardMenu)
        return;
    const QList<QAction *> items = yardMenu->actions();
    for (QAction *item : items) {
        const QString hint = item->statusTip().trimmed();
        if (item->menu() && hint == QLatin1String("-2")) {
            UpdateYardMenu(item->menu());
            continue;
        }
        if (item->isSeparator() || hint.isEmpty())
            continue;
        item->setCheckable(true);
        item->setChecked(hint == QString::number(SavedYardId));
        item->setEnabled(hint != QString::number(CurrentYardId));
    }
}

// ---- Dropped files --------------------------------------------------------------------------

QString TfrmChildCarData::DropDocumentTypes()
{
    return QStringLiteral("AdvanceCharges,OriginalTitles,SalvageTitles,PowerOfAtty,LienRelease,ConditionReport,"
                          "RepoAffadavit,StatementOfFact,SalvTitlePreSale,SalvTitlePostSale,DocTransmitForm,"
                          "CheckInSheet,Settlement,TitleApproval,(P)Enhancement,Enhancement,LetterOfGuarantee,"
                          "Odometer,ProofOfLoss,Donation,(P)Internal,GatePass,FloorPlan,Registration,Bid,Misc,"
                          "TitleOnly,PersonalsRelease,VehicleRelease,Abandonment,TowReceipt,"
                          "ReqOfLetterOfGuarantee");
}

bool TfrmChildCarData::StoreDroppedFiles(const QStringList &files)
{
    return StoreDroppedDocuments(this, files, DropDocumentTypes(), QStringLiteral("Zelto.CarPhotos"));
}
