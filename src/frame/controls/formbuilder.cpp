/*
 * Makes named buttons, lines them up and marks required controls, for forms that are built in
 * code. New buttons belong to the parent passed in.
 */
#include "frame/controls/formbuilder.h"

#include <QPushButton>
#include <QToolButton>

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *button = Named(name, new QPushButton(caption, parent));
    button->setToolTip(hint);
    return button;
}

QToolButton *NamedToolButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *button = Named(name, new QToolButton(parent));
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

QHBoxLayout *ButtonRow(const QList<QWidget *> &left, const QList<QWidget *> &right)
{
    // Made without a parent: the caller adds the row to a layout of its own, which then owns it.
    auto *row = new QHBoxLayout;
    for (QWidget *button : left)
        row->addWidget(button);
    row->addStretch();
    for (QWidget *button : right)
        row->addWidget(button);
    return row;
}

void MarkRequired(QWidget *control, const QString &hint)
{
    if (!control)
        return;
    control->setToolTip(hint);
    // The whole window is searched, so the control and its caption must already be in it, with the
    // buddy set, before this call.
    const QList<QLabel *> labels = control->window()->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // The property keeps a second call from adding a second star.
        if (label->buddy() != control || label->property("required").toBool())
            continue;
        label->setProperty("required", true);
        // Plain text, so that an accelerator of the caption still reaches the control.
        label->setText(label->text() + QStringLiteral(" *"));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setToolTip(hint);
    }
}
