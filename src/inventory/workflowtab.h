#pragma once

#include "frame/bases/childcardata.h"
#include "inventory/savedsearches.h"

// The "User Items" tab window: the pool's vehicles by the saved searches the administrator
// allowed the user (string type 34, user setting ALLOWED_USER_SEARCHES). It opens empty.
class TfrmWorkflow : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmWorkflow(QWidget *parent = nullptr);

    QAction *actUserItemsConfig;
    QAction *ApplyNewUserConfigSettings1;

    void AddSubFilters() override;
    // Reads the user's saved searches again and rebuilds the sub-filters.
    void ApplyNewUserConfigSettings1Click();
    // "Edit Workflow" for the session's pool.
    void UserItemsConfiguration();

protected:
    void InitAfterFirstOpen() override;

private:
    void addSavedSearches();
};
