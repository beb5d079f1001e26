#pragma once

#include "frame/bases/mdichilddata.h"

class QMenu;

// The base of every tab window that lists vehicles. The security model also applies the rules
// stored under "frmChildCarData" to each window that descends from it.
class TfrmChildCarData : public TfrmMDIChildData
{
    Q_OBJECT

public:
    explicit TfrmChildCarData(QWidget *parent = nullptr);

    // Restricts the list to a yard: yardValue 0 all yards, -11 the non-network yards, -22 the
    // network yards, otherwise one pl_location id; yardName is what the yard menu calls it.
    // Until the vehicle lists read their rows, only the status line follows the choice.
    virtual void ApplyYardFilter(const QString &yardValue, const QString &yardName);
    // Run by the yard menu's "Save Current View": the list keeps its current yard as its
    // default. Nothing to keep until the lists read their rows by yard.
    virtual void SaveYardFilter();
    // Run as the yard menu opens, to mark the list's saved and current yards; nothing to mark
    // until the lists read their rows by yard.
    virtual void UpdateYardMenu(QMenu *yardMenu);
    // The dropped files become documents of the one selected vehicle.
    bool StoreDroppedFiles(const QStringList &files) override;
    // The document types a drop on a vehicle list offers.
    static QString DropDocumentTypes();
};
