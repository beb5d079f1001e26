#pragma once

#include "frame/bases/editgrid.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TdmMain;

// "Representative, Office and Vendor Selection": every entity of the vendor companies of a
// vendor domain in one grid (representatives first), found by name. Choosing a row answers the
// representative, its office and its company at once; what is missing can be made here: a copy
// of a representative, a representative under one of the pool's catch-all companies with an
// office of its own, a reports-to link, and the office or representative edited.
//
// The callers keep one picker and its rows between runs: the list is read again only for
// another domain or on Refresh.
class TfrmAdjusterVendorSelect : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmAdjusterVendorSelect(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    // In: the representative shown as the current row. Out: the chosen one, -1 when the row is
    // not a representative.
    qint64 SelectedRepresentativeId = -1;
    // Out: the chosen office, or the chosen representative's default office; -1 when neither.
    qint64 SelectedOfficeId = -1;
    qint64 SelectedVendorId = -1;
    // A representative was copied during this run: the caller re-reads its own lists.
    bool ListsChanged = false;

    QLineEdit *edtSearch;
    QPushButton *btnCancel;
    QToolButton *btnAddCopyAs;
    QToolButton *btnAddRepresentativeUnder;
    QMenu *popupGrid;
    QAction *actAddAdjusterAsCopy;
    QAction *actSetReportTo;
    QAction *actAddAdjusterIndividuals;
    QAction *actAddAdjusterNonAuto;
    QAction *actAddAdjusterDealers;
    QAction *actEditOrgbox;

    // The entity a representative is set to report to (0: none); replaced by tests.
    std::function<qint64(const QList<QPair<qint64, QString>> &candidates)> ChooseParent;

    // Modal over the domain's entities; ModalResult::Ok when a row was chosen.
    int PickRepresentative(int vendorDomainId);
    void AddFilters() override;

    // Ok and a double click: the ids of the current row, kept when the close checks pass.
    void Choose();
    // The company and the entity of the current row still exist; otherwise the reasons are
    // shown (both when both are gone) and the picker stays open.
    bool CloseCheck();
    void AddCopyAs();
    // A new representative under the company the pool names in that column, with an office.
    void AddRepresentativeUnder(const QString &poolColumn);
    void SetReportTo();
    void EditOrgbox();
    // Moves to the first shown row whose name starts with the text.
    void Search(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    // Each activation (the first show, and the return from an editor the picker opened) puts
    // the user in the search box with its text selected.
    void changeEvent(QEvent *event) override;

private:
    qint64 rowNumber(const char *field) const;
    QString rowText(const char *field) const;
    qint64 poolGroup(const QString &column) const;
    // The office the current row stands for under the choosing rule.
    qint64 rowOffice() const;
    // The current row shows the entity as it is now, read on its own (nothing is written).
    void rereadRow(qint64 id);
    void updateActions();

    QList<QPair<QAction *, QString>> m_groupActions;
};
