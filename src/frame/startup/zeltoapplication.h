#pragma once

#include <QApplication>

#include <functional>

// The application object: an exception that escapes an event handler ends up here and is
// shown to the user instead of ending the program.
class TZeltoApplication : public QApplication
{
    Q_OBJECT

public:
    TZeltoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Replaces how an escaped exception is handled (the error report joins here later).
    void SetExceptionHandler(std::function<void(const QString &message)> handler);

    void HandleException(const QString &message);

private:
    std::function<void(const QString &)> m_handler;
};
