#pragma once

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QString>

class QPushButton;
class QToolButton;
class TAstaClientDataSet;

// One way to build a form in code: controls carry their component names (the security model
// finds them by name), labelled rows put a caption beside each control, and a form's buttons
// sit in one row with its closing buttons on the right.

// Gives the control its component name and returns it.
template<class T>
T *Named(const char *name, T *control)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = QString());
QToolButton *NamedToolButton(QWidget *parent, const char *name, const QString &caption,
                             const QString &hint = QString());

// The buttons of left from the left edge, then those of right against the right edge.
QHBoxLayout *ButtonRow(const QList<QWidget *> &left, const QList<QWidget *> &right = {});

// Marks the control as one that must be filled in: its caption (the label whose buddy it is)
// is bold and ends in "*", and both carry the hint.
void MarkRequired(QWidget *control, const QString &hint = QStringLiteral("Required"));

// Labelled rows: the caption in the first column (the label's buddy is the control, so its
// accelerator reaches it), the control in the second.
class TFormRows : public QGridLayout
{
public:
    // Labels and bound controls are made as children of owner.
    explicit TFormRows(QWidget *owner)
        : m_owner(owner)
    {
    }

    // A row of a caption and a control; no label for an empty caption. Returns the control.
    template<class T>
    T *Add(const QString &caption, T *control)
    {
        const int row = m_rows++;
        if (!caption.isEmpty()) {
            auto *label = new QLabel(caption, m_owner);
            label->setBuddy(control);
            addWidget(label, row, 0);
        }
        addWidget(control, row, 1);
        return control;
    }

    // A data-aware control named name, bound to field of dataSet, in a row with its caption.
    template<class T>
    T *AddField(const QString &caption, const char *name, TAstaClientDataSet *dataSet, const QString &field)
    {
        T *control = Named(name, new T(m_owner));
        control->SetDataSource(dataSet, field);
        return Add(caption, control);
    }

    QWidget *Owner() const { return m_owner; }

private:
    QWidget *m_owner;
    int m_rows = 0;
};
