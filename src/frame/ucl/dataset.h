#pragma once

#include <QObject>

// The dataset contract that windows, bases and the shared routines work against: a cursor over
// rows with the browse, edit and insert states. The client dataset implements it over the
// server connection; tests use small in-memory ones. Failing operations throw EDatabaseError.
class TDataSet : public QObject
{
    Q_OBJECT

public:
    enum State { dsInactive, dsBrowse, dsEdit, dsInsert };
    Q_ENUM(State)

    using QObject::QObject;

    virtual State state() const = 0;
    bool active() const { return state() != dsInactive; }
    bool isEditing() const { return state() == dsEdit || state() == dsInsert; }

    virtual void open() = 0;
    virtual void close() = 0;
    virtual void post() = 0;
    virtual void cancel() = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // While controls are disabled, bound views do not follow the cursor (calls nest).
    void disableControls() { ++m_disableCount; }
    void enableControls()
    {
        if (m_disableCount > 0 && --m_disableCount == 0)
            Q_EMIT controlsEnabled();
    }
    bool controlsDisabled() const { return m_disableCount > 0; }

Q_SIGNALS:
    void controlsEnabled();

private:
    int m_disableCount = 0;
};
