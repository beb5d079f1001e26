/*
 * Builds the one application object on first call and stamps log lines with local time.
 */
#include "frame/connection/qxapplication.h"

#include <QTime>

void TqxApplication::AddLog(const QString &text)
{
    StartLog << QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + text;
}

TqxApplication &qxApplication()
{
    static TqxApplication app;
    return app;
}
