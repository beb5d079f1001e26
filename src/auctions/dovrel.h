#pragma once

#include "frame/bases/childcardata.h"

// The "Network" tab window: the network vehicles that other pools have handed to the pool of
// the login. The vehicles stay rows of their own pools, so the list reads them through the
// network view and changes them only through the network package's server functions.
class TfrmDovrel : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmDovrel(QWidget *parent = nullptr);

    QAction *actMarkReleased;
    QAction *actMarkPickedUp;

    // Both are "the vehicles handed to the pool of the login".
    QString GetSecurityCondition() const override;
    QString GetServerFilterCondition() const override;
    // The handling stages, and the local copy once the vehicle is picked up.
    void AddSubFilters() override;
    // The network vehicle editor of the row.
    bool EditCar(qint64 inventoryId, int openMode = 0) override;

    // "Mark Car Released...": marks or clears the release date of the current vehicle with a
    // comment, both or neither.
    void MarkReleased();
    // "Mark Car Picked Up...": the pickup dialog on the current vehicle; the list is not re-read.
    void MarkPickedUp();

private:
    qint64 currentId() const;
};
