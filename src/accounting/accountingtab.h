#pragma once

#include "frame/bases/notcardata.h"

#include <QDate>

#include <functional>
#include <optional>

class QLabel;
class TdmMain;

// The "Accounting" tab: the login pool's accounting journal. It opens on "No Data Selected" (no
// rows); the period sub-filters come after the first open. Its "&Action" menu creates or
// deletes a period's data of the vehicles, the vendors, the buyers or all of them on the server.
// A period of a large pool holds hundreds of thousands of entries: the list reads the first
// FirstRows of them and counts the rest on the server, until something needs every row (the
// "Show All Rows" button, a title sort, a Find filter, a print of the grid).
class TfrmAccounting : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmAccounting(QWidget *parent = nullptr);

    TAstaClientDataSet *adsLastPeriods;
    QAction *actCreateCData;
    QAction *actDeleteCData;
    QAction *actCreateVData;
    QAction *actDeleteVData;
    QAction *actCreateBData;
    QAction *actDeleteBData;
    QAction *actCreateAData;
    QAction *actDeleteAData;
    QAction *actFindSelectedItems;
    QAction *actShowAllRows;
    QLabel *lblFirstRows;

    // How many entries a period's list reads before the user asks for all of them.
    int FirstRows = 1000;
    // Whether the list holds only its first rows, and how many the server counts in all.
    bool ShowsFirstRowsOnly() const { return m_firstRowsOnly; }
    int ServerRowCount() const { return m_serverRows; }
    // Reads every row of the current sub-filter (kept until the sub-filter changes).
    void ShowAllRows();

    // The period date asked (caption, proposed date); nothing on Cancel or a blank answer.
    std::function<std::optional<QDate>(const QString &caption, const QDate &proposed)> AskPeriodDate;
    std::function<void(const QString &text)> ShowError;

    // One period action: asks the date, runs the procedure (a delete as a create: the period is
    // made again from the settled money), shows a refusal and re-reads the list whatever the
    // answer; false when cancelled or refused.
    bool RunPeriodAction(const QString &procedure);
    // The list narrowed to its selected rows.
    void FindSelectedItems();

    bool SetFieldFilter(const QString &fieldName, const QString &value, const QString &value2, int kind, int minLength = 0,
                        const QString &caption = QString()) override;
    void SubFilterClick(TSubFilterMenuItem *item) override;
    void RefreshList(bool keepSort) override;

protected:
    void AddSubFilters() override;
    void InitAfterFirstOpen() override;
    void adsMasterBeforeOpen() override;
    void showCounts() override;

private:
    TdmMain *dataModule() const;
    // The pool's latest accounting date, or today when the journal is empty.
    QDate proposedDate();
    // Counts the rows of the list's conditions on the server.
    int countOnServer();
    void setRowLimit();
    // After each read: the extra row that told of more goes, and the label says what is shown.
    void rowsRead();

    bool m_allRows = false;
    bool m_firstRowsOnly = false;
    int m_serverRows = 0;
};
