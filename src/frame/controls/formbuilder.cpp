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
    auto *row = new QHBoxLayout;
    for (QWidget *button : left)
        row->addWidget(button);
    row->addStretch();
    for (QWidget *button : right)
        row->addWidget(button);
    return row;
}
