#pragma once

#include <QString>
#include <QWidget>

// With ZELTO_SHOTS set to a folder, a picture of the window (name.png) for a look by eye; a test
// run without it writes nothing.
inline void SaveWindowShot(QWidget &window, const char *name)
{
    const QString folder = qEnvironmentVariable("ZELTO_SHOTS");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
