#pragma once

#include "frame/bases/editdata.h"

#include <QElapsedTimer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

// An administrator's load test of the application server: the ticked tests run in a loop until
// stopped, each timed into the statistics table and logged to the log file. The default tests
// write only to the scratch table and a scratch file-store object.
class TfrmServerTest : public TfrmEditData
{
    Q_OBJECT

public:
    explicit TfrmServerTest(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QSpinBox *speLoopPause;
    QSpinBox *speTestPause;
    QLineEdit *edtLogDir;
    QCheckBox *chkSelect;
    QLineEdit *edtSelectSQL;
    QCheckBox *chkFile;
    QLineEdit *edtCarId;
    QLineEdit *edtFileName;
    QCheckBox *chkZip;
    QLineEdit *edtZip;
    QCheckBox *chkVin;
    QLineEdit *edtVin;
    QCheckBox *chkAnonymous;
    QLineEdit *edtAnonymousSQL;
    QLineEdit *edtRetVal;
    QCheckBox *chkProcedure;
    QCheckBox *chkUpdate;
    QLineEdit *edtUpdateSQL;
    QCheckBox *chkBurner;
    QSpinBox *speBurnerSessions;
    QSpinBox *speBurnerDelay;
    QCheckBox *chkBurner2;
    QSpinBox *speBurner2Sessions;
    QSpinBox *speBurner2Delay;
    QLabel *lblStatus;
    QPushButton *btnRun;
    QTableWidget *grdStats;

    bool Running() const { return m_running; }
    // One pass of the ticked tests and the "Loops" row (without the pause between loops).
    void RunOnePass();
    // Records one run of a test: runs, errors, the elapsed seconds, minimum, maximum and when.
    void RecordResult(const QString &name, qint64 elapsedMs, bool error);

public Q_SLOTS:
    void btnRunClick();
    void btnCancelClick();

private:
    struct TTest
    {
        QCheckBox *check;
        std::function<bool()> run; // false: the test counts an error
    };

    bool TestSelect();
    bool TestFile();
    bool TestAnonymous();
    bool TestProcedure();
    bool TestUpdate();
    bool TestBurner(int number, QSpinBox *sessions, QSpinBox *delay);
    void Pause(int ms, const QString &status);

    QList<TTest> m_tests;
    bool m_running = false;
};
