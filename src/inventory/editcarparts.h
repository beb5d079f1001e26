#pragma once

// Small helpers the car editor's units share: pages of a tab row, values of a dataset's current
// row and the bound prints.
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QList>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <utility>

class QAction;
class QToolButton;
class TDBEdit;
class TDBLookupCombo;

// A look-up combo that runs beforeDropDown each time before its list drops down.
TDBLookupCombo *NewDropDownLookupCombo(QWidget *parent, std::function<void()> beforeDropDown);

namespace EditCarParts {

inline QWidget *page(QTabWidget *tabs, const char *name, const QString &caption)
{
    auto *widget = new QWidget(tabs);
    widget->setObjectName(QLatin1String(name));
    tabs->addTab(widget, caption);
    return widget;
}

// Labelled rows as the page's layout.
inline TFormRows *rowsOn(QWidget *page)
{
    auto *rows = new TFormRows(page);
    page->setLayout(rows);
    return rows;
}

inline qint64 number(const TAstaClientDataSet *dataSet, const char *field)
{
    const TField *f = dataSet->Active() ? dataSet->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->Value().toLongLong() : 0;
}

inline QString text(const TAstaClientDataSet *dataSet, const char *field)
{
    const TField *f = dataSet->Active() ? dataSet->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

// A tool button that shows and runs the action, named after it ("btn" + its name less "act").
QToolButton *actionButton(QWidget *parent, QAction *action);
// A second button of an action shown on another page too, under a name of its own.
QToolButton *namedActionButton(QWidget *parent, QAction *action, const char *name);
// A drop-down list of captions over a column that stores a value for each.
TDBLookupCombo *valueList(TFormRows *rows, const QString &caption, const char *name, TAstaClientDataSet *master,
                          const char *field, const QList<std::pair<const char *, int>> &items);
// Makes a box read-only in the button-face colour, or editable in the window colour.
void ShowReadOnly(TDBEdit *box, bool readOnly);
void ShowReadOnly(TDBLookupCombo *box, bool readOnly);
// The typed-value history of the title approver's box.
inline const QString kTitleApprovedBy = QStringLiteral("TitleApprovedBy");
// The DPV states of DPV_READY_TO_PAY.
extern const QList<std::pair<const char *, int>> kDpvStatus;

} // namespace EditCarParts
