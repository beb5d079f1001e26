#pragma once

#include "frame/bases/mdichilddata.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"

// Small pieces the fee plan windows share: a dataset written back by id to one table, a grid
// that shows a dataset's columns each time it opens, and the current row's value.

inline TAstaClientDataSet *FeePlanData(QObject *owner, const char *name, const QString &sql, const QString &table)
{
    auto *data = new TAstaClientDataSet(owner);
    data->setObjectName(QLatin1String(name));
    data->SetSQL(sql);
    data->UpdateTableName = table;
    data->PrimeFields = {QStringLiteral("id")};
    return data;
}

inline TDBGrid *FeePlanGrid(QWidget *parent, const char *name, TAstaClientDataSet *data, const QList<TListColumn> &columns)
{
    auto *grid = Named(name, new TDBGrid(parent));
    grid->SetDataSet(data);
    grid->SetEditable(!data->UpdateTableName.isEmpty());
    QObject::connect(data, &TAstaClientDataSet::afterOpen, grid, [data, grid, columns] { ApplyListColumns(data, grid, columns); });
    return grid;
}

// The current row's value of the field; invalid when the dataset is closed or empty.
inline QVariant CurrentValue(TAstaClientDataSet *data, const char *field)
{
    return data->Active() && !data->IsEmpty() ? data->FieldByName(QLatin1String(field))->Value() : QVariant();
}

// One value of what a server function of the plans answers, with its parameters bound; throws
// the server's refusal or failure (ZException).
inline QVariant ServerValue(TAstaClientDataSet *connectionOf, const QString &sql, const QList<std::pair<QString, QVariant>> &params,
                            const QString &field)
{
    TAstaClientDataSet step;
    step.SetConnection(connectionOf->Connection());
    step.SetSQL(sql);
    for (const auto &[name, value] : params)
        step.ParamByName(name)->SetValue(value);
    step.Open();
    return step.IsEmpty() ? QVariant() : step.FieldByName(field)->Value();
}

// Fee plans are written by administrators only (the server refuses anyone else). For others a
// plan window shows its rows read only: every field of its datasets is read only as they open
// (grids and edits follow the fields) and its navigators add, delete, post and cancel nothing.
inline void ShowFeePlansReadOnly(QWidget *window, const QList<TAstaClientDataSet *> &datasets)
{
    if (window->property("feePlansReadOnly").toBool())
        return;
    window->setProperty("feePlansReadOnly", true);
    for (TAstaClientDataSet *data : datasets) {
        const auto lock = [data] {
            for (int i = 0; i < data->FieldCount(); ++i)
                data->Field(i)->ReadOnly = true;
        };
        // Before the controls show the opened rows, so that they show them read only.
        QObject::connect(data, &TAstaClientDataSet::fetchEnded, window, lock);
        QObject::connect(data, &TAstaClientDataSet::afterOpen, window, lock);
        if (data->Active())
            lock();
    }
    for (TDBNavigator *navigator : window->findChildren<TDBNavigator *>())
        for (QAction *button : {navigator->nbInsert, navigator->nbDelete, navigator->nbPost, navigator->nbCancel})
            button->setVisible(false);
}
