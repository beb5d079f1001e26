/*
 * Catches exceptions that escape event handlers in notify, which Qt calls to deliver each event,
 * and passes their text to HandleException for the installed handler or, without one, an error
 * box.
 */
#include "frame/startup/zeltoapplication.h"

#include "frame/controls/dateentry.h"
#include "frame/controls/windowplacement.h"
#include "frame/startup/startupsettings.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"


TZeltoApplication::TZeltoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    TWindowPlacement::KeepEveryWindow(this);
    TDateEntry::AttachEveryDateEdit(this);
}

bool TZeltoApplication::notify(QObject *receiver, QEvent *event)
{
    // EAbort is caught first, so a silent cancel stays silent even if a later clause would also
    // match it.
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAbort &) {
        // Told already.
    } catch (const ZException &e) {
        HandleException(e.message());
    } catch (const std::exception &e) {
        HandleException(QString::fromUtf8(e.what()));
    }
    // After an exception the event counts as not handled.
    return false;
}

void TZeltoApplication::SetExceptionHandler(std::function<void(const QString &)> handler)
{
    m_handler = std::move(handler);
}

void TZeltoApplication::HandleException(const QString &message)
{
    if (m_handler) {
        m_handler(message);
        return;
    }
    Interaction().Error(activeWindow(), GetAppName().isEmpty() ? QStringLiteral("Zelto") : GetAppName(), message);
}
