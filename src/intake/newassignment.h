#pragma once

#include "frame/bases/childcardata.h"

#include <functional>

class QMenu;

// The "Assignments" tab window: the intake desk's list of the pool's vehicles not yet picked
// up. Besides the vehicle list's own, it releases, dispatches and picks up vehicles, mails
// pickup orders to the tow companies and moves an assignment to another pool of the vendors.
class TfrmNewAssignment : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmNewAssignment(QWidget *parent = nullptr);

    QAction *actMarkDispatched;
    QAction *actMarkNotDispatched;
    QAction *actMarkPickedUp;
    QAction *actMarkReleased;
    QAction *actCarDispatchAndEmail;
    QAction *actEMailPickupOrderAndStickers;
    QMenu *mnuTransferTo = nullptr;

    void AddSubFilters() override;
    void ApplyMenuFilter(int code, const QString &value, const QString &value2 = QString()) override;

    // Moves the current assignment to the pool after asking; the row leaves the list only when
    // the server moved it.
    void TransferToPool(int poolId, const QString &poolName);
    // "Mark Car Released...": sets (or clears) the release date with the typed comment.
    void MarkReleased();
    void ClearDispatch();

    // The dispatch editor and the pickup dialog on a vehicle (1 when saved); tests replace them.
    std::function<int(qint64 inventoryId)> EditDispatch;
    std::function<int(qint64 inventoryId)> MarkPickedUp;

protected:
    void InitAfterFirstOpen() override;

private:
    void buildActions();
    // The address of the tow company named like the row's driver in the vendor domain; empty
    // when there is none.
    QString towCompanyEmail(const QString &driver) const;
    // The document name of the current row: prefix, stock number and "_Claim_" with the claim.
    QString documentName(const QString &prefix) const;
    void dispatchAndEmail();
    void emailPickupOrderAndStickers();
    // Shows the database's message of a failed statement; true when it succeeded.
    bool reportFailure(bool succeeded);
};
