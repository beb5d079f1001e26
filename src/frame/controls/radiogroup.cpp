/*
 * Keeps a set of radio buttons in a QButtonGroup whose ids are the item positions, so the checked
 * id is the item index. SetColumns rebuilds the buttons through SetItems, so an index is to be set
 * after both.
 */
#include "frame/controls/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QGridLayout>

TRadioGroup::TRadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_group(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, &TRadioGroup::itemIndexChanged);
}

void TRadioGroup::SetItems(const QStringList &items)
{
    const auto old = m_group->buttons();
    for (QAbstractButton *button : old) {
        m_group->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        m_group->addButton(button, i);
        static_cast<QGridLayout *>(layout())->addWidget(button, i / m_columns, i % m_columns);
    }
}

void TRadioGroup::SetColumns(int columns)
{
    m_columns = qMax(1, columns);
    SetItems(Items());
}

QStringList TRadioGroup::Items() const
{
    QStringList items;
    const auto buttons = m_group->buttons();
    for (const QAbstractButton *button : buttons)
        items << button->text();
    return items;
}

int TRadioGroup::ItemIndex() const
{
    // This is -1 while no button is checked.
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // An index without a button changes nothing. idClicked comes from clicks alone, so
    // itemIndexChanged stays silent here.
    if (QAbstractButton *button = m_group->button(index))
        button->setChecked(true);
}
