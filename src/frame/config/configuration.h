#pragma once

#include "contracts/parties.h"
#include "frame/bases/editdata.h"
#include "frame/controls/dbgrid.h"

#include <QAction>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// A fee plan window of the parties subsystem as a value a button keeps: it opens for a key.
using TFeePlanWindow = void (TPartiesContract::*)(const TWindowPlace &place, qint64 key);

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TConfigList;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupCombo;
class TRadioGroup;

// An entry of the field-placeholder menu: the name of one field of the placeholder query.
class TFieldMenuItem : public QAction
{
    Q_OBJECT

public:
    TFieldMenuItem(const QString &fieldName, QObject *parent);
    const QString FieldName;
};

// "Configuration Options": everything configured per pool. The pool row is the editor's master
// record (written on OK, and then only the columns that changed, so that running numbers other
// workstations draw meanwhile are never written back); each list of a page is a dataset of its
// own, read the first time its page shows and written row by row as rows are posted. A caller
// may name the page to open at (StartPage, a page's component name); the editor then stays on
// that page until it closes.
// Whose list a string type is: the login domain, the pool's short domain code, the buyer
// domain, the pool, or the shared rows ('*') with the pool's own.
enum class ConfigStringScope { Login, Short, Buyer, Pool, Shared };

class TfrmConfiguration : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmConfiguration(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QTabWidget *PageControl;
    // The lists by their component name ("Zones", "Drivers", "TitleCodes", ...).
    QMap<QString, TConfigList *> Lists;

    QString StartPage;
    int StartYardId = -1;
    // The fee plan the Fee Plans page selects when it shows.
    int StartPlanId = -1;

    // The plan a new fee plan or tow plan copies its rows from (0: none). The rows are written
    // with the new plan, in its transaction, so a cancelled plan leaves nothing behind.
    qint64 FeePlanCopySource = 0;
    qint64 TowPlanCopySource = 0;
    // Web Editor: the domain whose pages "Get Data" reads.
    QLineEdit *edtDomainId = nullptr;
    QPushButton *btnGetData = nullptr;
    void btnGetDataClick();
    // "Domain Documents" of Web Content (the pool's web domain) and of Web Editor (the current
    // page's domain when it serves pools): the documents window for that domain (0: none).
    QPushButton *btnDomainDocs = nullptr;
    QPushButton *btnWebEditDomainDocs = nullptr;
    void btnDomainDocsClick();
    void btnWebEditDomainDocsClick();
    // Opens the license type editor for the current license type and re-reads its row.
    void EditLicenseType();

    // The sort keys the form's grids were sorted by: "GRID:FIELD" keys with their last direction.
    QList<TmyCustomSortField> SortList;

    // General: the pool's printers, offered from the workstation's network printers (the
    // group is not shown).
    QStringList NetworkPrinters;
    QList<TDBComboBox *> PrinterCombos;

    // DPV: the buyer, representative and filing office picked from lookups; the password is
    // only ever sent to the server, never read back.
    TAstaClientDataSet *adsDPVBuyers;
    TAstaClientDataSet *adsDPVAdjusters;
    TAstaClientDataSet *adsDPVFilings;
    TDBLookupCombo *cmbDPVBuyer;
    TDBLookupCombo *cmbDPVAdjuster;
    TDBLookupCombo *cmbDPVFiling;
    QLineEdit *edtDPVPassword;
    QPushButton *btnSetDPVPassword;
    QLabel *lblDPVPassword;

    // WEB Links: the edit under the grid, and the placeholder menu of the link controls.
    TDBEdit *edtWebLink;
    QMenu *popInventoryFields;

    // Events.
    QPushButton *btnEventGroups;

    // Hidden Settings: the running numbers are shown only; their buttons draw the next one.
    TDBEdit *edtCtrlNum;
    TDBEdit *edtCheckNum;
    TDBEdit *edtWireNum;
    QPushButton *btnNextCtrlNum;
    QPushButton *btnNextCheckNum;
    QPushButton *btnNextWireNum;

    // User Settings.
    QLineEdit *edtGotCars;
    QPushButton *btnFindGotCars;
    QPushButton *btnSetGotCars;
    QPushButton *btnPlayGotCars;
    QMap<QString, QCheckBox *> UserFlags;
    TRadioGroup *rgVBScreen;

    // The page with this component name; null when none has it.
    QWidget *Page(const QString &name) const;
    // Opens what the active page shows (lists read once, some every time).
    void PageControlChange();
    // Draws the next number of the kind ("CtrlNum", "CheckNum", "WireNum"), shows it and
    // re-reads the pool row; 0 when nothing was drawn.
    qint64 NextNumber(const QString &kind);
    void btnPlayGotCarsClick();

    // After a title click has sorted one of the form's grids: records the grid's sort keys and
    // their directions in SortList.
    void GridTitleClick(TDBGrid *grid);
    // Offers the placeholder menu on a line edit or a grid of the form.
    void AttachFieldPlaceholders(QWidget *control);
    // Fills the placeholder menu from the placeholder query the first time; false when it
    // could not be read (it is tried again at the next pop-up).
    bool FillFieldPlaceholders();
    // Types "[field]" into the control the menu was opened for (in the link grid only into the
    // WEB Link column); false, with a beep, where it cannot go.
    bool InsertFieldPlaceholder(QWidget *target, const QString &fieldName);
    // Sends the typed DPV password to the server and clears the box; false with the message
    // shown when the server refused it.
    bool SetDPVPassword();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *addPage(const char *name, const QString &caption);
    void orderPages();
    void showTitleTypesText();
    TConfigList *addList(QWidget *page, const QString &name, const QString &sql, const QString &table,
                         const QString &sequence, const QList<std::pair<QString, QString>> &columns);
    void buildPoolPages();
    void buildStringPages();
    void buildYardPages();
    void buildUserSettingsPage();
    void buildDpvPage();
    void buildPrinterCombos(QWidget *general);
    void showDpvPassword();
    void openDpvFilings();
    void buildSalePages();
    // "Details" above a page's list: opens the window of the list's current row.
    void addDetailsButton(QWidget *page, const char *name, TConfigList *list, TFeePlanWindow details);
    void buildPlanPages();
    void buildWebPages();
    // A list of the page whose rows belong to the current row of master (by the detail's
    // parameter): read again whenever the master moves or posts.
    TConfigList *addDetail(TConfigList *master, QWidget *page, const QString &name, const QString &sql,
                           const QString &table, const QString &sequence, const QString &masterKey,
                           const QList<std::pair<QString, QString>> &columns);
    void readUserSettings();
    // Binds a dataset's parameters by their names (pool, domains, codes, string keys).
    void bindParams(TAstaClientDataSet *data) const;
    // Binds a list's parameters and opens it.
    void openList(TConfigList *list, bool reread = false);
    // A lookup of a page over the editor's connection; openLookup binds its parameters and reads
    // it (again, with reread), showing a failure; false when it could not be read.
    TAstaClientDataSet *addLookup(const QString &name, const QString &sql);
    bool openLookup(TAstaClientDataSet *data, bool reread = true);
    QVariant paramValue(const QString &name) const;
    QString poolText(const QString &field) const;

    // Per page: the lists it opens, and which of them are read again at every showing.
    QMap<QWidget *, QList<TConfigList *>> m_pageLists;
    QMap<QWidget *, QList<TConfigList *>> m_pageRereads;
    QMap<QWidget *, std::function<void()>> m_pageSteps;
    QWidget *m_hiddenPage = nullptr;
    QWidget *m_dpvPage = nullptr;
    bool m_locked = false;
};
