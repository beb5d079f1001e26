#pragma once

#include "frame/bases/listprompts.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;
class TAstaClientDataSet;
class TdmMain;

// FilterDateText: dates as prompts, parameters and report SQL pass them ("05-JAN-2026").
// A date given to a prompt in the workstation's short date format ("MM/dd/yyyy"; "DD-MMM-YYYY"
// is taken too); today for an empty text. Throws for a text that is not a date.
QDate ParseFilterDate(const QString &text);

// The one prompt dialog of filters, reports and exports: fifteen pages, one per prompt kind;
// a call shows only its kind's page and hands the values back in the caller's variables.
// Lookup lists are the caller's SQL with the columns KEY and DISPLAY.
class TdlgFilter : public QDialog
{
    Q_OBJECT

public:
    enum Kind {
        fkLookupValue = 0,
        fkLookupRange = 1,
        fkValue = 2,
        fkRange = 3,
        fkDate = 4,
        fkDateRange = 5,
        fkDateAndSort = 6,
        fkLookupAndDateRange = 7,
        fkTwoLookups = 8,
        fkDateAndText = 9,
        fkFieldValue = 10,
        fkLookupAndDate = 11,
        fkPlainValue = 12,
        fkLookupAndText = 13,
        fkDropdown = 14,
        KindCount = 15
    };

    explicit TdlgFilter(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
    void SetDataModule(TdmMain *dataModule);

    QTabWidget *PageControl;
    QList<QWidget *> Pages;
    QWidget *pnlExport;
    QCheckBox *chkExport;
    // Page 0, 7, 11, 13: one lookup; page 8 two.
    QLabel *lblLookup0;
    QComboBox *cmbLookup0;
    QComboBox *cmbFrom1;
    QComboBox *cmbTo1;
    QLabel *lblValue2;
    QComboBox *cboValue2;
    QLabel *lblRange3From;
    QLabel *lblRange3To;
    QLineEdit *edtRange3From;
    QLineEdit *edtRange3To;
    QDateEdit *dtpDate4;
    QDateEdit *dtpFrom5;
    QDateEdit *dtpTo5;
    QDateEdit *dtpDate6;
    QComboBox *cmbSort6;
    QLabel *lblLookup7;
    QComboBox *cmbLookup7;
    QDateEdit *dtpFrom7;
    QDateEdit *dtpTo7;
    QLabel *lblLookup8a;
    QComboBox *cmbLookup8a;
    QLabel *lblLookup8b;
    QComboBox *cmbLookup8b;
    QLabel *lblDate9;
    QDateEdit *dtpDate9;
    QLabel *lblText9;
    QComboBox *cboText9;
    QComboBox *cmbField10;
    QComboBox *cboValue10;
    QDateEdit *dtpValue10;
    QLabel *lblLookup11;
    QComboBox *cmbLookup11;
    QDateEdit *dtpDate11;
    QLabel *lblValue12;
    QLineEdit *edtValue12;
    QLabel *lblLookup13;
    QComboBox *cmbLookup13;
    QLabel *lblText13;
    QLineEdit *edtText13;
    QLabel *lblPick14;
    QComboBox *cmbPick14;

    TAstaClientDataSet *adsLookupValue;
    TAstaClientDataSet *adsLookupValue2;
    TAstaClientDataSet *adsUpdateFields;

    bool ExportRequested = false;
    QDate FirstDate;
    QDate SecondDate;
    QString LookupKey;
    // Entries of pages 6 and 14: the shown text, a tab and the value.
    QStringList PickList;

    // The modal result (1 OK, 2 Cancel); see the kinds for what the variables carry.
    int Execute(int kind, QString &value1, QString &value2, QString &label, const QString &caption,
                const QString &sql = QString(), bool reopen = false);
    int ExecuteTwoValues(int kind, QString &value1, QString &display1, QString &label1, QString &value2,
                         QString &display2, QString &label2, const QString &caption, const QString &sql1,
                         const QString &sql2, bool reopen = false);

    // Kind 10: the chosen column of the fixed list and its value as a SQL assignment; a text
    // value is quoted, a number stays a number only when it reads as one, an empty value is
    // "null". Empty when no column is chosen.
    QString FieldValueAssignment() const;
    // Kind 10: shows the editor that fits the chosen column's type.
    void cmbField10Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare(int kind, const QString &caption);
    // Closes and reopens the lookup list when reopen is set or its SQL changed, then fills the
    // combo with its DISPLAY texts.
    void openLookup(TAstaClientDataSet *dataSet, QComboBox *combo, const QString &sql, bool reopen);
    QString keyOf(TAstaClientDataSet *dataSet, const QComboBox *combo) const;
    int run();
    void notImplemented(const QString &text);
    void fillPickList(QComboBox *combo);
    QString pickValue(const QComboBox *combo) const;
};

// The shared instance, made at start; null before.
TdlgFilter *dlgFilter();
void SetFilterDialog(TdlgFilter *dialog);

// The filter dialog as the lists and windows prompt through it (the printing contract's
// AskFilterValue and AskFilterTwoValues): a dialog of its own for each prompt, whose lookups run
// over the owner's data module when the owner is a list, else without lookups.
bool AskFilterValue(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &sql,
                    TFilterAnswer &answer);
bool AskFilterTwoValues(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &label2,
                        const QString &sql, const QString &sql2, TFilterAnswer &answer);
