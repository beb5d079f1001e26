#pragma once

#include <QString>
#include <QStringList>

// The application object: the application id of the session, the product name and the start-up
// log that the sessions monitor shows. Who is logged in is the data module's TSession.
class TqxApplication
{
public:
    // 0 until the first accepted login verdict.
    int AppId = 0;
    QString ProductName;
    QString Title;
    QStringList StartLog;

    // Appends "HH:NN:SS - text".
    void AddLog(const QString &text);
};

TqxApplication &qxApplication();
