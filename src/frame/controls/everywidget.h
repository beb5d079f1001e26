#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QCoreApplication;
class QWidget;

// Gives every widget of the program a behaviour as it is first polished or shown: one filter on
// the application per name, which calls Attach for each such widget. Attach decides whether the
// widget is one of its kind and must do nothing the second time it sees the same widget.
class TEveryWidget : public QObject
{
    Q_OBJECT

public:
    using TAttach = std::function<void(QWidget *)>;

    // Installs the filter of that name once (later calls with the same name do nothing).
    static void Install(QCoreApplication *application, const QString &name, TAttach attach);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TEveryWidget(QCoreApplication *application, const QString &name, TAttach attach);

    TAttach m_attach;
};
