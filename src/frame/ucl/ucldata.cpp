// Dataset routines of the shared utility routines.

#include "frame/ucl/ucl.h"

#include "frame/ucl/dataset.h"

#include <QGuiApplication>

// Setting an override cursor needs a GUI application, so the cast leaves the cursor alone in a
// console program or before an application object exists. m_active keeps the outcome, so the
// destructor pops just what was pushed.
WaitCursor::WaitCursor()
    : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
{
    if (m_active)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
}

void RefreshDataSet(TDataSet *dataSet)
{
    if (!dataSet)
        return;
    const WaitCursor wait;
    dataSet->close();
    dataSet->open();
}

void RefreshDataSets(const TksArrayOfDataSet &dataSets)
{
    // Override cursors stack in Qt, so the one RefreshDataSet adds nests inside this one and the
    // wait cursor stays up between data sets.
    const WaitCursor wait;
    for (TDataSet *dataSet : dataSets)
        RefreshDataSet(dataSet);
}

void CancelDataSets(const TksArrayOfDataSet &dataSets)
{
    for (TDataSet *dataSet : dataSets) {
        if (dataSet && dataSet->isEditing())
            dataSet->cancel();
    }
}

void PostDataSets(const TksArrayOfDataSet &dataSets)
{
    for (TDataSet *dataSet : dataSets) {
        if (dataSet && dataSet->isEditing())
            dataSet->post();
    }
}

void CloseDataSets(const TksArrayOfDataSet &dataSets)
{
    for (TDataSet *dataSet : dataSets) {
        if (dataSet && dataSet->isEditing())
            dataSet->close();
    }
}

namespace {

// Keeps bound views still while the cursor walks, also when the walk throws.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(TDataSet &dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.disableControls();
    }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    // A copy would call enableControls a second time for a single disableControls.
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    TDataSet &m_dataSet;
};

} // namespace

// Counts by walking from the first record to the end. The caller's position is lost: the cursor is
// left on the first record. A null data set counts as 0.
int CountRecords(TDataSet *dataSet)
{
    if (!dataSet)
        return 0;
    const ControlsDisabled still(*dataSet);
    int count = 0;
    dataSet->first();
    while (!dataSet->eof()) {
        ++count;
        dataSet->next();
    }
    dataSet->first();
    return count;
}
