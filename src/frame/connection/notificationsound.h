#pragma once

#include <QString>

class QObject;

// Plays a sound file without waiting, when the build has the multimedia module; otherwise the
// call does nothing and returns false. The player lives as a child of owner.
bool PlayNotificationSound(const QString &fileName, QObject *owner);
