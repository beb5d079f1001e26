#pragma once

#include "frame/bases/childcardata.h"
#include "frame/bases/listeditor.h"

#include <functional>

class QMenu;

// The "Tow Inventory" tab window: the vehicles towed in for outside callers and kept in
// storage, with their charges, balance and lien progress. Its record editor is "Edit Car
// Stored"; it also brings a vehicle back as a repossession.
class TfrmTowInventory : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmTowInventory(QWidget *parent = nullptr);

    QAction *actRepossession;
    QAction *actQBSync;
    QMenu *mnuScannedDocuments = nullptr;
    // "Tow/Storage": the current vehicle's description, vendor, key dates, charges and balance.
    QWidget *tshTowStorage;

    void AddSubFilters() override;
    // "Execute Repossession...": a new stock number for the current vehicle after asking.
    void Repossession();

protected:
    void InitAfterFirstOpen() override;
    // Each show opens on the "Tow/Storage" page.
    void showEvent(QShowEvent *event) override;

private:
    void buildTowStoragePage();
    void showTowStorage();

    // Opens the stored-vehicle editor with the list's data module.
    class TStoredCarDoor : public TListEditor
    {
    public:
        explicit TStoredCarDoor(TfrmTowInventory &list) : m_list(list) {}
        int Execute(const QVariant &key, bool insert) override;

    private:
        TfrmTowInventory &m_list;
    };
    TStoredCarDoor m_storedCarDoor{*this};
};
