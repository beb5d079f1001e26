#pragma once

#include "frame/bases/editgrid.h"

#include <QList>


class QMenu;
class QToolBar;

// "All Lien Documents Status": the pool's vehicles with lien data, filtered by how far their lien
// paperwork has come, with the paperwork dates marked or cleared for the selected vehicles and
// the lienholder payout report of the selection.
class TfrmAllLienDocs : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmAllLienDocs(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    // The paperwork steps, in the order of the Mark and Clear menus.
    struct TPaperworkStep
    {
        const char *Caption;
        const char *Column;
        const char *Name; // the question's wording
    };
    static const QList<TPaperworkStep> &PaperworkSteps();

    QToolBar *tbLien;
    QMenu *mnuMarkDate;
    QMenu *mnuClearDate;
    QAction *actSelectAll;
    QAction *actUnselectAll;
    QAction *actLienReport;
    QList<QAction *> MarkActions;
    QList<QAction *> ClearActions;


    void AddFilters() override;
    // The selected vehicles' ids in grid order.
    QList<qint64> SelectedVehicles() const;
    // Sets the step's date to today (or clears it) for every selected vehicle after the question;
    // vehicles that could not be written are named afterwards, the others keep their change.
    void SetPaperworkDate(int step, bool mark);

public Q_SLOTS:
    void UpdateActions();
    void actLienReportExecute();
};

void ShowAllLienDocuments(TdmMain &dataModule, QWidget *parent = nullptr);
