#pragma once

#include "frame/bases/editgrid.h"

#include <QList>
#include <QString>

#include <optional>

class QAction;
class QMenu;
class TdmMain;

// "Create Empty Assignment(s)": a dealer's block of placeholder vehicles. Opening makes
// AssignmentCount of them on the server, then lists the dealer's empty assignments of the day;
// the grid's menu makes more, opens a vehicle's editors and deletes selected ones (the server
// keeps any that were filled in meanwhile).
class TfrmCreateEmptyAssignments : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmCreateEmptyAssignments(TdmMain *dataModule = nullptr, QWidget *parent = nullptr);

    QString DealerName;
    int AssignmentCount = 0;

    QMenu *popGrid;
    QAction *actCreateMore;
    QAction *actEditVehicle;
    QAction *actEditEvents;
    QAction *actEditCharges;
    QAction *actDeleteSelected;

    // The dealer company's id is the list's master id.
    int Execute(int dealerId) override;

    // Makes count empty assignments for the dealer; a count of 0 or less does nothing. False
    // (the error shown) when the server refused.
    bool CreateAssignments(int count);
    void CreateMore();
    // Deletes the selected rows after the question; the stock numbers the server kept are
    // reported.
    void DeleteSelected();
    void UpdateActions();
    // Ids of the rows selected in the grid (not the current row alone).
    QList<qint64> SelectedIds() const;

    // The typed count of "Create More" as an answer: a whole number above 0, else nullopt.
    static std::optional<int> ParseCount(const QString &text);

private:
    qint64 currentId() const;
    int m_dealerId = -1;
};
