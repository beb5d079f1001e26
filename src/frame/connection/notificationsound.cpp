/*
 * Each owner gets one player that is reused for later sounds; without the multimedia module the
 * function is only a stub.
 */
#include "frame/connection/notificationsound.h"

#include <QObject>
#include <QUrl>

#ifdef ZELTO_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

bool PlayNotificationSound(const QString &fileName, QObject *owner)
{
#ifdef ZELTO_HAVE_MULTIMEDIA
    auto *effect = owner->findChild<QSoundEffect *>(QStringLiteral("notificationSound"), Qt::FindDirectChildrenOnly);
    if (!effect) {
        effect = new QSoundEffect(owner);
        effect->setObjectName(QStringLiteral("notificationSound"));
    }
    effect->setSource(QUrl::fromLocalFile(fileName));
    effect->play();
    // Reports that playback was requested, not that the file could be loaded.
    return true;
#else
    Q_UNUSED(fileName)
    Q_UNUSED(owner)
    return false;
#endif
}
