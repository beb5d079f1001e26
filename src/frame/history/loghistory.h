#pragma once

#include "frame/bases/editdata.h"

#include <QList>
#include <QString>

class QComboBox;
class TDBGrid;

// One choice of a history filter: what the list shows and the labels (upper case, quoted) it
// lets through.
struct THistoryChoice
{
    QString Text;
    QString Values;
};

// "Logging History": the change history of one vehicle, read from the trail the database keeps
// (pl_translog), newest first, filtered by operation and by what was changed.
class TfrmLogHistory : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmLogHistory(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TAstaClientDataSet *adsTransLog;
    QComboBox *cmbOper;
    QComboBox *cmbType;
    TDBGrid *gridHistory;
    QWidget *pnlHeader;

    // Both filters back to All, then the history is read.
    void LoadData() override;
    // The history is closed with the window.
    void AfterFinishEdit() override;
    // Reads the history of the key with the chosen filters.
    virtual void LoadLogHistory();
    // The history statement for the filters chosen now (the key is the parameter "Key").
    QString HistorySql() const;

protected:
    // withVehicleHeader off: the descendant fills pnlHeader's rows with its own record's fields.
    TfrmLogHistory(QWidget *parent, TdmMain *dataModule, bool withVehicleHeader);
    // The part of the statement that differs between viewers: the labelled type and the rows
    // of the trail that belong to the record.
    virtual QString TypeLabel() const;
    virtual QString TrailTypes() const;
    void SetTypeChoices(const QList<THistoryChoice> &choices);

private:
    void addVehicleFields();
};

// "Logging Company History": the same for one company.
class TfrmLogHistoryCompany : public TfrmLogHistory
{
    Q_OBJECT

public:
    explicit TfrmLogHistoryCompany(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

protected:
    QString TypeLabel() const override;
    QString TrailTypes() const override;
};
