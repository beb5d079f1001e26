#pragma once

#include "printing/host/frbase.h"

class QCheckBox;
class QLineEdit;
class TDBGrid;

// "Car Comments Report": the comments of chosen vehicles, all of them or only those of the
// users picked in the list, narrowed by a keyword, one vehicle after another or one per page.
class TfrmFRCarComments : public TfrmFRBase
{
    Q_OBJECT

public:
    explicit TfrmFRCarComments(TdmMain *dataModule, QWidget *parent = nullptr);

    TDBGrid *grdUsers;
    QPushButton *btnSelectAll;
    QCheckBox *chkDisplayAll;
    QCheckBox *chkOnePerPage;
    QLineEdit *edtKeyword;
    TAstaClientDataSet *adsDetail;

    // The vehicles to report on: a comma list of ids; anything that is not a whole number is
    // left out.
    void SetCarIds(const QString &ids);
    QString CarIds() const { return m_carIds; }
    // The program's folder, where Shared/Reports is (default: the executable's folder).
    QString ProgramDir;

    // Reads the comments and shows the report; false, after saying why, when there was nothing
    // to report or the choice is incomplete.
    bool RunCommentsReport();

public Q_SLOTS:
    void btnSelectAllClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    TAstaClientDataSet *ReportDataSet(const QString &name) const override;

private:
    QString m_carIds;
};

// Shows the report window for the vehicles (comma list of ids) modally.
void ShowCarCommentsReport(TdmMain &dataModule, const QString &carIds);
