// The configuration editor's string-list pages: which lists each page holds, whose rows each
// list shows, and how the pages are built.
#include "frame/config/configuration.h"

#include "frame/config/configlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/gridlookup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/lookups/eventgroups.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>


namespace {

using Columns = QList<std::pair<QString, QString>>;

using Scope = ConfigStringScope;

// One grid's definition: buildStringPages turns it into a select, a list on a page and the
// defaults for new rows. Much of the special handling further down finds a list by this name or
// tests this type, so a change to either has to be followed there.
struct StringList
{
    // Key for the captions table and for the later Lists lookups, such as "TitleCodes" when its
    // delete guard is set.
    const char *name;
    // The stringtype value that marks this list's rows in qx_string. Types 21, 22 and 42 are also
    // tested by number in the code, and the delete guard of TitleTypes counts rows of types 15 and
    // 22.
    int type;
    // Decides how skey is matched on reading and where a new row's skey comes from, so the two
    // must agree or a new row would drop out of its own list.
    Scope scope;
    // Field name first, heading second. A field must come out of the select in stringListSql,
    // either through S.* or as one of the added license columns.
    Columns columns;
};

// The string-table lists of each page.
struct StringPage
{
    // Object name of the page, used again with Page() to fetch it after the loop, for example
    // "tshTowTrucks".
    const char *page;
    const char *caption;
    QList<StringList> lists;
};

// Table order is build order: pages are added and lists placed on them in the sequence written
// here, so TitleTypes stands ahead of the TitleCodes that refer to it.
const QList<StringPage> &stringPages()
{
    // Built on the first call and kept for the life of the program, which makes the returned
    // reference lasting.
    static const QList<StringPage> pages = {
        {"tshInternalCharges", "Internal Charges",
         {{"InternalCharges", 26, Scope::Login,
           ListColumns({{"sdesc", "Charge Name"}, {"svalue", "Type"}, {"svalue1", "Internal Account"},
                        {"svalue2", "Internal Account Class"}})}}},
        {"tshDrivers", "Drivers", {{"Drivers", 13, Scope::Login, ListColumns({{"sdesc", "Driver Name"}})}}},
        {"tshTitleCodes", "Title/License Codes",
         {{"TitleTypes", 21, Scope::Buyer, ListColumns({{"sdesc", "Title Type"}})},
          {"TitleCodes", 15, Scope::Login, ListColumns({{"sdesc", "Title Code"}, {"svalue", "Title Type"}})},
          {"LicenseTypes", 22, Scope::Buyer,
           ListColumns({{"sdesc", "License Type"}, {"svalue", "Allowed Title Types"}, {"license_color", "Color"},
                        {"license_priority", "Priority"}})}}},
        {"tshComments", "Comments",
         {{"CarComments", 16, Scope::Login, ListColumns({{"sdesc", "Code"}, {"svalue", "Text"}, {"svalue1", "Submenu"}})},
          {"CompanyComments", 19, Scope::Login, ListColumns({{"sdesc", "Code"}, {"svalue", "Text"}, {"svalue1", "Submenu"}})},
          {"TowCallComments", 49, Scope::Login,
           ListColumns({{"sdesc", "Code"}, {"svalue", "Text"}, {"svalue1", "Submenu"}})}}},
        {"tsWEBLinks", "WEB Links",
         {{"WebLinks", 17, Scope::Login, ListColumns({{"sdesc", "Description"}, {"svalue", "WEB Link"}})}}},
        {"tshInternalStatus", "Internal Status",
         {{"InternalStatus", 20, Scope::Login, ListColumns({{"sdesc", "Internal Status Name"}})}}},
        {"tshTitleSentTo", "Title Sent To", {{"TitleSentTo", 31, Scope::Login, ListColumns({{"sdesc", "Title Sent To"}})}}},
        {"tshColors", "Colors",
         {{"ExteriorColors", 36, Scope::Short, ListColumns({{"sdesc", "Exterior Color"}})},
          {"InteriorColors", 37, Scope::Short, ListColumns({{"sdesc", "Interior Color"}})}}},
        {"tshAuctioneers", "Auctioneers",
         {{"Auctioneers", 39, Scope::Short, ListColumns({{"sdesc", "Auctioneers"}})},
          {"BlockClerks", 40, Scope::Short, ListColumns({{"sdesc", "Block Clerks"}})}}},
        {"tshAnnouncements", "Announcements",
         {{"Announcements", 41, Scope::Login, ListColumns({{"sdesc", "Code"}, {"svalue", "Text"}})}}},
        {"tshCarEvents", "Events",
         {{"Events", 42, Scope::Shared,
           ListColumns({{"sdesc", "Event Name"}, {"svalue", "Event Code"}, {"svalue1", "Event Type"}})}}},
        {"tshCRData", "CR Data",
         {{"CRDescriptions", 43, Scope::Short, ListColumns({{"sdesc", "CR Description/Problem Code"}})},
          {"CRConditions", 44, Scope::Short, ListColumns({{"sdesc", "CR Condition Code"}})},
          {"CRSeverities", 45, Scope::Short, ListColumns({{"sdesc", "CR Severity Code"}})}}},
        {"tshTowTrucks", "Tow Trucks",
         {{"TowTrucks", 46, Scope::Login,
           ListColumns({{"sdesc", "Tow Truck"}, {"svalue1", "Truck Type"}, {"svalue2", "Prefered Driver"}})}}},
        {"tshTowCallType", "Tow Call Types", {{"TowCallTypes", 47, Scope::Login, ListColumns({{"sdesc", "Tow Call Type"}})}}},
        {"tshTowTruckType", "Tow Truck Types",
         {{"TowTruckTypes", 48, Scope::Login, ListColumns({{"sdesc", "Tow Truck Type"}})}}},
        {"tshCauseOfLoss", "Cause Of Loss",
         {{"CausesOfLoss", 52, Scope::Shared, ListColumns({{"sdesc", "Cause Of Loss Name"}})}}},
        {"tshAssureSignEnvelopes", "AssureSign",
         {{"StatePackages", 51, Scope::Pool,
           ListColumns({{"sdesc", "Package Name"}, {"svalue", "PDF Forms"}, {"svalue1", "State"}})},
          {"OwnerForms", 53, Scope::Pool, ListColumns({{"sdesc", "Form Name"}, {"svalue", "# of Owners"}})}}},
    };
    return pages;
}

// Gives the skey part of the where clause. It relies on the enclosing select naming the table S
// and leaves :skey to be bound before the list opens.
QString scopeCondition(Scope scope)
{
    // Login and Short ignore case, so 'abc' finds rows stored as 'ABC'; Buyer and Pool need an
    // exact match. Buyer keys are numbers written as text, as the TitleTypes guard shows.
    switch (scope) {
    case Scope::Login:
    case Scope::Short:
        return QStringLiteral("upper(S.skey) = upper(:skey)");
    case Scope::Buyer:
    case Scope::Pool:
        return QStringLiteral("S.skey = :skey");
    case Scope::Shared:
        break;
    }
    // The parentheses matter because the caller joins this with "and", which binds tighter than
    // "or". Without them, rows with the pool's key would come back whatever their stringtype.
    return QStringLiteral("(S.skey = '*' or upper(S.skey) = upper(:skey))");
}

// The select of one string list; the license types and title codes carry their lookups.
QString stringListSql(const StringList &list)
{
    // A license type's color and priority live in a companion row of type 23 whose skey is the
    // license type's id as text: id 345 looks for skey '345'. With no companion both are null, and
    // the subselects allow at most one companion for each license type.
    QString extra;
    if (list.type == 22)
        extra = QStringLiteral(", (select C.sdesc from qx_string C where C.stringtype = 23 and C.skey = S.id::text) as license_color"
                               ", (select C.svalue from qx_string C where C.stringtype = 23 and C.skey = S.id::text) as license_priority");
    // License types sort by the priority fetched above, then by name. Title types sort by the name
    // as stored, and the remaining lists by the name in upper case.
    const QString order = list.type == 22 ? QStringLiteral("license_priority, upper(S.sdesc)")
                          : list.type == 21 ? QStringLiteral("S.sdesc")
                                            : QStringLiteral("upper(S.sdesc)");
    // For Drivers this yields "select S.* from qx_string S where S.stringtype = 13 and
    // upper(S.skey) = upper(:skey) order by upper(S.sdesc)". Each arg fills the lowest marker
    // left, so the calls must stay in this order.
    return QStringLiteral("select S.*%1 from qx_string S where S.stringtype = %2 and %3 order by %4")
        .arg(extra)
        .arg(list.type)
        .arg(scopeCondition(list.scope), order);
}

} // namespace

// Works in two passes. The loop creates each page and list from the table; the rest fetches them
// by name to add guards, lookups and extra controls, so it has to run after the loop.
void TfrmConfiguration::buildStringPages()
{
    for (const StringPage &spec : stringPages()) {
        QWidget *page = addPage(spec.page, QLatin1String(spec.caption));
        for (const StringList &s : spec.lists) {
            // The table and sequence names are the same for each list here, since they share
            // qx_string and differ only in stringtype and skey.
            TConfigList *list = addList(page, QLatin1String(s.name), stringListSql(s), QStringLiteral("qx_string"),
                                        QStringLiteral("seq_qx_string"), s.columns);
            // Keeps the scope's number with the dataset, the same number that forms the "skey:<n>"
            // parameter name used for new rows below.
            list->Data->setProperty("skeyScope", int(s.scope));
            // The groups the pages name; a list its page names no further shows its columns alone.
            static const QHash<QString, QString> captions = {
                {QStringLiteral("TitleTypes"), QStringLiteral("1. Title Types")},
                {QStringLiteral("TitleCodes"), QStringLiteral("2. Title Codes")},
                {QStringLiteral("LicenseTypes"), QStringLiteral("3. License Types")},
                {QStringLiteral("CarComments"), QStringLiteral("Predefined Car Comments")},
                {QStringLiteral("CompanyComments"), QStringLiteral("Predefined Company Comments")},
                {QStringLiteral("WebLinks"), QStringLiteral("Custom WEB Links")},
                {QStringLiteral("Announcements"), QStringLiteral("Predefined Announcements")},
                {QStringLiteral("Events"), QStringLiteral("Inventory Item Events")},
                {QStringLiteral("StatePackages"), QStringLiteral("State Packages")},
                {QStringLiteral("OwnerForms"), QStringLiteral("Multiple Owner Forms")}};
            // Lists missing from the table, such as Drivers, get an empty caption. StatePackages
            // and OwnerForms need theirs, because it becomes their tab label further down.
            SetListCaption(list, captions.value(QLatin1String(s.name)));
            const int type = s.type;
            const Scope scope = s.scope;
            // Runs for a new row, not while the pages are built, so the domain and parameter
            // values are those current at that moment. Without stringtype and skey the row would
            // not match its own list's select.
            list->NewRowDefaults = [this, list, type, scope] {
                // New rows always belong to the pool's own list, never to the shared '*' rows.
                list->Data->FieldByName(QStringLiteral("stringtype"))->SetValue(type);
                // A shared list takes the login domain in upper case, which the case-insensitive
                // half of its condition finds again. The other scopes use the parameter named for
                // their number.
                list->Data->FieldByName(QStringLiteral("skey"))
                    ->SetValue(scope == Scope::Shared ? DataModule()->LoginDomain().toUpper()
                                                      : paramValue(QStringLiteral("skey:%1").arg(int(scope))));
                // A new event starts with the type VENDOR, which the user sees in the Event Type
                // column.
                if (type == 42)
                    list->Data->FieldByName(QStringLiteral("svalue1"))->SetValue(QStringLiteral("VENDOR"));
            };
            // Both fields come from subselects on companion rows and are not columns of the
            // license type's own row, so an edit in the grid would have nowhere to go. Only
            // LicenseTypes selects them.
            ReadOnlyFields(list, {QStringLiteral("license_color"), QStringLiteral("license_priority")});
            if (scope == Scope::Shared) {
                // Events and CausesOfLoss are the two shared lists, so whatever is not type 42 is
                // a cause of loss. A third shared list would need its own wording here.
                const QString what = type == 42 ? QStringLiteral("Event") : QStringLiteral("Cause Of Loss");
                // Reads the current row each time a guard asks, so the answer follows the cursor.
                // A row with skey '*' is global; one with the pool's own key may be changed.
                const auto shared = [list] { return list->Data->FieldByName(QStringLiteral("skey"))->AsString() == QLatin1String("*"); };
                // Guards answer with text: a message refuses the action and is the reason given,
                // an empty string lets it go ahead.
                list->EditGuard = [shared, what] { return shared() ? QStringLiteral("You cannot EDIT GLOBAL %1!").arg(what) : QString(); };
                list->DeleteGuard = [shared, what] {
                    return shared() ? QStringLiteral("You cannot DELETE GLOBAL %1!").arg(what) : QString();
                };
            }
            // Records which lists belong to the page, in table order. Later code prepends the
            // lists that others on the page draw upon.
            m_pageLists[page] << list;
        }
    }

    // An internal charge's type is one of four kinds, stored as its number.
    SetGridPickList(Lists.value(QStringLiteral("InternalCharges"))->Grid, QStringLiteral("svalue"),
                    {{QStringLiteral("0"), QStringLiteral("All Types")},
                     {QStringLiteral("1"), QStringLiteral("Tow In")},
                     {QStringLiteral("2"), QStringLiteral("Relocation")},
                     {QStringLiteral("3"), QStringLiteral("Tow Out")}});

    // The e-signature lists sit on two inner pages, beside the pool's PDF form codes that a
    // package names.
    QWidget *assureSign = Page(QStringLiteral("tshAssureSignEnvelopes"));
    auto *forms = new QWidget(assureSign);
    forms->setLayout(new QVBoxLayout);
    // This list is for reference only, so it names no table or sequence to write to. A file
    // 'title.pdf' shows as 'TITLE', while the sort still uses the name as stored.
    TConfigList *pdfForms = addList(
        forms, QStringLiteral("PoolPdfForms"),
        QStringLiteral("SELECT a.id, replace(upper(a.filename),'.PDF','') as filename FROM pl_form a, pl_pool_form pf "
                       "where pf.form_id = a.id and pf.pool_id = :pool_id order by a.filename"),
        QString(), QString(), ListColumns({{"filename", "PDF Form Code"}}));
    pdfForms->SetReadOnly(true);
    auto *envelopes = new QTabWidget(assureSign);
    envelopes->setObjectName(QStringLiteral("pgcAssureSign"));
    // The loop above has already put both lists on the page in group boxes. Adding a box as a tab
    // moves it out of the page and into the tab widget, so the lists themselves are not built
    // again.
    for (const char *name : {"StatePackages", "OwnerForms"}) {
        TConfigList *list = Lists.value(QLatin1String(name));
        auto *box = qobject_cast<QGroupBox *>(list->parentWidget());
        // The title must be read before it is cleared; clearing it keeps the same words from
        // showing on both the tab and the box.
        envelopes->addTab(box, box->title());
        box->setTitle(QString());
    }
    auto *assureLayout = new QHBoxLayout;
    // Stretch factors 3 and 1 give the tabs three quarters of the spare width and the form codes
    // one quarter.
    assureLayout->addWidget(envelopes, 3);
    assureLayout->addWidget(forms, 1);
    // The cast is unchecked and relies on addPage giving the page a vertical box layout. The event
    // and web-link pages below depend on the same thing.
    static_cast<QVBoxLayout *>(assureSign->layout())->addLayout(assureLayout);
    // Puts the form codes ahead of the packages that name them in the page's order.
    m_pageLists[assureSign].prepend(pdfForms);

    // In use: a title code by vehicles, a title type by title codes and license types, a
    // license type by licences. A count that cannot be read refuses the delete.
    TConfigList *codes = Lists.value(QStringLiteral("TitleCodes"));
    // CountRows reports a failed read as a negative number. So 0 vehicles allows the delete, 3
    // refuses it with the count in the message, and -1 refuses it because use could not be ruled
    // out.
    codes->DeleteGuard = [codes] {
        const QString name = codes->Data->FieldByName(QStringLiteral("sdesc"))->AsString();
        const qint64 n = CountRows(codes->Data->Connection(),
                                   QStringLiteral("select count(1) as count from pl_inventory where title_code_id = :id"),
                                   {{QStringLiteral("id"), codes->Data->FieldByName(QStringLiteral("id"))->Value()}});
        if (n < 0)
            return UncheckedDeleteMessage(QStringLiteral("Title Code \"%1\"").arg(name));
        return n > 0 ? QStringLiteral("You cannot Delete Title Code \"%1\" as it is assigned to %2 Vehicles!!!").arg(name).arg(n)
                     : QString();
    };
    TConfigList *types = Lists.value(QStringLiteral("TitleTypes"));
    // Checks title codes first, then license types, and stops at the first use found. License
    // types hold several ids in one text, so the value is wrapped in commas and searched for the
    // id in parentheses: id 123 matches 'FL(123),GA(45)', while id 12 does not, as '(12)' is not
    // in it.
    types->DeleteGuard = [this, types] {
        const QString name = types->Data->FieldByName(QStringLiteral("sdesc"))->AsString();
        const QString id = types->Data->FieldByName(QStringLiteral("id"))->AsString();
        // Title codes keep their type's id as text in svalue, hence the id is bound as a string.
        // They are keyed by the login domain, whereas the license types below are keyed by the
        // buyer domain's number.
        qint64 n = CountRows(types->Data->Connection(),
                             QStringLiteral("select count(1) as count from qx_string where stringtype = 15 and "
                                            "upper(skey) = upper(:domain) and svalue = :id"),
                             {{QStringLiteral("domain"), DataModule()->LoginDomain()}, {QStringLiteral("id"), id}});
        if (n < 0)
            return UncheckedDeleteMessage(QStringLiteral("Title Type/Restriction \"%1\"").arg(name));
        if (n > 0)
            return QStringLiteral("You cannot Delete Title Type/Restriction \"%1\" as it is assigned to at least one Title Code!!!")
                .arg(name);
        // License types list their title types as state code and id in parentheses: FL(123).
        n = CountRows(types->Data->Connection(),
                      QStringLiteral("select count(1) as count from qx_string where stringtype = 22 and skey = :domain and "
                                     "(',' || svalue || ',') like :pattern"),
                      {{QStringLiteral("domain"), QString::number(DataModule()->Session.BuyerDomainId)},
                       {QStringLiteral("pattern"), QString(QStringLiteral("%(") + id + QStringLiteral(")%"))}});
        // The count is tested again because the second query can fail on its own; a zero from the
        // first says nothing about license types.
        if (n < 0)
            return UncheckedDeleteMessage(QStringLiteral("Title Type/Restriction \"%1\"").arg(name));
        return n > 0 ? QStringLiteral("You cannot Delete Title Type/Restriction \"%1\" as it is assigned to at least one License Type!!!")
                           .arg(name)
                     : QString();
    };
    showTitleTypesText();
    TConfigList *licenses = Lists.value(QStringLiteral("LicenseTypes"));
    // Runs up to three counts on pl_license and returns at the first that finds a row or fails, so
    // the delete is allowed only when each count is zero.
    licenses->DeleteGuard = [licenses] {
        const QString name = licenses->Data->FieldByName(QStringLiteral("sdesc"))->AsString();
        const QVariant id = licenses->Data->FieldByName(QStringLiteral("id"))->Value();
        // Goes from specific to general. The last entry has no object_type condition, so it
        // catches licenses of other kinds; placed first, it would hide the two more helpful
        // messages.
        const QList<std::pair<QString, QString>> checks = {
            {QStringLiteral("object_type = 1 and "), QStringLiteral("as it is assigned to at least one Buyer Company!!!")},
            {QStringLiteral("object_type = 2 and "), QStringLiteral("as it is assigned to at least one Bidder!!!")},
            {QString(), QStringLiteral("as it is in USE!!!")}};
        for (const auto &[condition, reason] : checks) {
            // The condition is spliced in front of the id test: the first pass reads "where
            // object_type = 1 and license_type = :id", the last just "where license_type = :id".
            const qint64 n = CountRows(licenses->Data->Connection(),
                                       QStringLiteral("select count(1) as count from pl_license where %1license_type = :id").arg(condition),
                                       {{QStringLiteral("id"), id}});
            if (n < 0)
                return UncheckedDeleteMessage(QStringLiteral("License Type \"%1\"").arg(name));
            if (n > 0)
                return QStringLiteral("You cannot Delete License Type \"%1\" %2").arg(name, reason);
        }
        return QString();
    };

    // Drop-downs in the grids: a title code's type by id; a tow truck's type and preferred
    // driver by name, as the trucks store them. Those lists open with the page.
    SetGridLookup(codes->Grid, QStringLiteral("svalue"), types->Data, QStringLiteral("id"), QStringLiteral("sdesc"));
    TConfigList *drivers = Lists.value(QStringLiteral("Drivers"));
    TConfigList *truckTypes = Lists.value(QStringLiteral("TowTruckTypes"));
    TConfigList *trucks = Lists.value(QStringLiteral("TowTrucks"));
    // Key and display are both sdesc here, so the truck row holds the chosen name itself and not
    // an id.
    SetGridLookup(trucks->Grid, QStringLiteral("svalue1"), truckTypes->Data, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    SetGridLookup(trucks->Grid, QStringLiteral("svalue2"), drivers->Data, QStringLiteral("sdesc"), QStringLiteral("sdesc"));
    // Drivers and truck types have pages of their own, but the drop-downs need their rows here
    // too. After both prepends the order is drivers, truck types, trucks.
    m_pageLists[Page(QStringLiteral("tshTowTrucks"))].prepend(truckTypes);
    m_pageLists[Page(QStringLiteral("tshTowTrucks"))].prepend(drivers);

    QWidget *events = Page(QStringLiteral("tshCarEvents"));
    btnEventGroups = NamedButton(events, "btnEventGroups", QStringLiteral("Event Groups"),
                                 QStringLiteral("The pool's groups of inventory events"));
    // Passing this as context ends the connection when the form is destroyed, so the lambda cannot
    // run on a deleted form.
    connect(btnEventGroups, &QPushButton::clicked, this, [this] { ShowEventGroups(DataModule(), this); });
    auto *eventButtons = new QHBoxLayout;
    eventButtons->addStretch(1);
    eventButtons->addWidget(btnEventGroups);
    static_cast<QVBoxLayout *>(events->layout())->addLayout(eventButtons);

    // The web-link page also picks the pool's map and directions sites from the shared lists.
    QWidget *links = Page(QStringLiteral("tsWEBLinks"));
    TConfigList *webLinks = Lists.value(QStringLiteral("WebLinks"));
    edtWebLink = Named("edtWebLink", new TDBEdit(links));
    // The edit shares the grid's dataset, so it shows the link of the current row and changes the
    // same field as the WEB Link column.
    edtWebLink->SetDataSource(webLinks->Data, QStringLiteral("svalue"));
    edtWebLink->setMaxLength(1024);
    edtWebLink->setAccessibleName(QStringLiteral("WEB Link"));
    auto *linkRow = new QHBoxLayout;
    auto *linkLabel = new QLabel(QStringLiteral("WEB Link"), links);
    linkLabel->setBuddy(edtWebLink);
    linkRow->addWidget(linkLabel);
    linkRow->addWidget(edtWebLink, 1);
    static_cast<QVBoxLayout *>(links->layout())->addLayout(linkRow);
    // Attached to both the grid and the edit, since a link can be entered in either.
    AttachFieldPlaceholders(webLinks->Grid);
    AttachFieldPlaceholders(edtWebLink);
    auto *sites = new QWidget(links);
    auto *rows = new TFormRows(sites);
    // These two combo boxes are bound to adsMaster, not to the web-link list, so a choice becomes
    // part of the master record.
    auto *findSite = rows->AddField<TDBComboBox>(QStringLiteral("Find Location Web Site"), "dbe_find_location_web_site",
                                                 adsMaster, QStringLiteral("find_location_web_site"));
    auto *directions = rows->AddField<TDBComboBox>(QStringLiteral("Driving Directions Web Site"),
                                                   "dbe_driving_direction_web_site", adsMaster,
                                                   QStringLiteral("driving_direction_web_site"));
    sites->setLayout(rows);
    // Index 0 places the site choices above the link list, although they are created after it.
    static_cast<QVBoxLayout *>(links->layout())->insertWidget(0, sites);
    // Fills the two combo boxes when the page is shown, so their queries are not run while the
    // form is being built.
    m_pageSteps[links] = [this, findSite, directions] {
        const auto names = [this](int type) {
            // A private dataset on the master's connection, gone when the call returns, so no
            // cursor of the visible lists is moved.
            TAstaClientDataSet q(nullptr, adsMaster->Connection());
            q.SetSQL(QStringLiteral("select sdesc from qx_string where stringtype = %1 and skey = '*' order by upper(sdesc)").arg(type));
            // The leading blank lets the user clear the site. It also means a successful read
            // returns at least one item even with no rows, which is how the count tests below tell
            // a loaded box from a failed one.
            QStringList items{QString()};
            try {
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    items << q.Field(0)->AsString();
            } catch (const ZException &e) {
                // Empty, so that the page asks again the next time it shows.
                Interaction().Warn(this, QStringLiteral("Warning"), e.message());
                return QStringList();
            }
            return items;
        };
        // A filled box is not read again on later visits. After a failed read the count stays 0,
        // and only the box that failed is retried; here type 24 holds the location sites and type
        // 25 the directions sites.
        if (findSite->count() == 0)
            findSite->SetItems(names(24));
        if (directions->count() == 0)
            directions->SetItems(names(25));
    };
}
