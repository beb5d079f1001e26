#pragma once

#include "frame/bases/childcardata.h"
#include "frame/bases/listprompts.h"
#include "common/paramlist.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QLineEdit;

// The year, make and model of a find, remembered for the run and offered again.
struct TYearMakeModel
{
    QString Year1;
    QString Year2;
    QString Make;
    QString Model;
    bool ActiveOnly = true;
};

// The dialog "Filter by Year, Make and Model".
class TfrmYearMakeModel : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmYearMakeModel(QWidget *parent = nullptr);

    QLineEdit *txtYear;
    QLineEdit *txtYear2;
    QLineEdit *txtMake;
    QLineEdit *txtModel;
    QCheckBox *cbxActive;

    // Shows the dialog with the values (withActive: the "Active Only" box too); on OK the
    // trimmed values come back. Returns the modal result.
    static int ShowYearMakeModelDialog(QWidget *parent, TYearMakeModel &values, bool withActive);

    void done(int result) override;
};

// The "Locate" tab window: finds over every vehicle of the pool, open or closed. The list
// starts empty; the first find runs on the server, further finds added with "+" narrow the
// rows on the client.
class TfrmLocate : public TfrmChildCarData
{
    Q_OBJECT

public:
    explicit TfrmLocate(QWidget *parent = nullptr);
    // The Locate tab of the run (null while there is none): its DPV right is the one the car
    // editor asks before it offers the DPV price.
    static TfrmLocate *Current();

    void ApplyMenuFilter(int code, const QString &value, const QString &value2 = QString()) override;
    void itmCarIDClick(int code, const QString &caption) override;

    // The prompt dialog of the finds (one page per kind); false when cancelled.
    std::function<bool(int kind, const QString &caption, const QString &label, const QString &sql, TFilterAnswer &answer)>
        PromptFilter;
    // Its two-value pages (8: two lookups, 9: a date and a text).
    std::function<bool(int kind, const QString &caption, const QString &label1, const QString &label2,
                       const QString &sql1, const QString &sql2, TFilterAnswer &answer)>
        PromptTwoValues;
    std::function<int(TYearMakeModel &values, bool withActive)> PromptYearMakeModel;
    // The year, make and model typed last, for the whole program.
    static TYearMakeModel &LastYearMakeModel();

    // The finds of the tab (also reachable from the menus).
    void FindYearMakeModel(bool sold);
    void FindByDate(int tag);
    void FindVendorCheck();
    void actDecodeVINExecute();
    void actMarkTitleSentExecute();
    // Opens the car editor on the DPV price of the vehicle after the questions.
    void setForcedDPVPrice();
    // "Change Vehicle Yard...": the chosen yard for every selected vehicle, then the list again.
    void changeYard();
    // Copies the photos of the DPV vehicle's first-step vehicle to it; a failed copy is shown.
    // The date column of a date find's tag; empty for an unknown tag.
    static QString DateColumn(int tag);

    QAction *actFindStockNumbersBetween;
    QAction *actFindCheck;
    QAction *actFindByCarComment;
    QAction *actDecodeVIN;
    QAction *actMarkTitleSent;
    QMenu *mnuDates;

protected:
    bool NameFindsEnabled() const override;
    // Here the status find also asks the dates the vehicle came to the lot between.
    void FindByInternalStatus() override;
    bool InternalStatusFindEnabled() const override { return true; }

private:
    void buildFinds();
    void buildActionMenu();
    void rawFind(const QString &text, const QString &condition);
    // Runs the statement for every selected vehicle with its id and the pool bound; the first
    // failure is shown. False when one failed.
    bool execForEach(const QString &status, const QString &sql, const ParamList &values);
    bool prompt(int kind, const QString &caption, const QString &label, const QString &sql, TFilterAnswer &answer);
};
