#pragma once

#include <QCoreApplication>
#include <QSize>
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

// The same at the two screens the yard's desks have, 1280 x 800 and 1024 x 768
// (name-1280x800.png, name-1024x768.png): the window takes the screen's size, or its own when
// that is smaller (a dialog), and gets its size back afterwards.
inline void SaveWindowShotsAtScreenSizes(QWidget &window, const char *name)
{
    if (qEnvironmentVariable("ZELTO_SHOTS").isEmpty())
        return;
    const QSize kept = window.size();
    for (const QSize screen : {QSize(1280, 800), QSize(1024, 768)}) {
        window.resize(window.isWindow() && window.windowType() == Qt::Dialog ? kept.boundedTo(screen) : screen);
        QCoreApplication::processEvents();
        SaveWindowShot(window, qPrintable(QStringLiteral("%1-%2x%3").arg(QLatin1String(name)).arg(screen.width()).arg(screen.height())));
    }
    window.resize(kept);
    QCoreApplication::processEvents();
}
