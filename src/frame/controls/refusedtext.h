#pragma once

#include "frame/controls/dbcontrols.h"

#include <QWidget>

#include <algorithm>

// A visible box of the form still holds text its field refused: the user typed something that
// was never stored, so leaving the form without saving would drop it unasked.
inline bool HoldsRefusedText(const QWidget &form)
{
    const QList<QWidget *> controls = form.findChildren<QWidget *>();
    return std::any_of(controls.cbegin(), controls.cend(),
                       [](const QWidget *control) { return control->isVisible() && !RefusedText(control).isEmpty(); });
}
