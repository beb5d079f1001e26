#pragma once

#include "frame/bases/editdata.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TConfigList;
class TDBCheckBox;
class TDBEdit;
class TRadioGroup;

// "Configuration Options": everything configured per pool. The pool row is the editor's master
// record (written on OK, and then only the columns that changed, so that running numbers other
// workstations draw meanwhile are never written back); each list of a page is a dataset of its
// own, read the first time its page shows and written row by row as rows are posted. A caller
// may name the page to open at (StartPage, a page's component name); the editor then stays on
// that page until it closes.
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
    // Opens the license type editor for the current license type and re-reads its row.
    void EditLicenseType();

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

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *addPage(const char *name, const QString &caption);
    TConfigList *addList(QWidget *page, const QString &name, const QString &sql, const QString &table,
                         const QString &sequence, const QList<std::pair<QString, QString>> &columns);
    void buildPoolPages();
    void buildStringPages();
    void buildYardPages();
    void buildUserSettingsPage();
    void buildSalePages();
    void buildPlanPages();
    void buildWebPages();
    // A list of the page whose rows belong to the current row of master (by the detail's
    // parameter): read again whenever the master moves or posts.
    TConfigList *addDetail(TConfigList *master, QWidget *page, const QString &name, const QString &sql,
                           const QString &table, const QString &sequence, const QString &masterKey,
                           const QList<std::pair<QString, QString>> &columns);
    void readUserSettings();
    // Binds a list's parameters by their names (pool, domains, codes) and opens it.
    void openList(TConfigList *list, bool reread = false);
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
