#pragma once

#include <QGroupBox>

class QButtonGroup;

// A captioned group of radio buttons chosen by index, as the windows' option groups need.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRadioGroup(const QString &caption, QWidget *parent = nullptr);

    void SetItems(const QStringList &items);
    // The buttons fill this many columns, row by row (one by default).
    void SetColumns(int columns);
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);

Q_SIGNALS:
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_group;
    int m_columns = 1;
};
