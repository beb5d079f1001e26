#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// A warning shown each time a window becomes active while a condition holds (a billed vehicle's
// charges and payments): when it opens and whenever the user comes back to it from another
// window. Coming back from a message box the window itself showed (this warning's own box
// included) is no return, so it warns once, not after every answer.
class TActivationWarning : public QObject
{
public:
    TActivationWarning(QWidget *window, std::function<bool()> when, QString text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_when;
    QString m_text;
    bool m_fromOwnBox = false; // the focus left last for a message box of this window's
    bool m_showing = false;
};
