// The car editor's activation, focus and keys: the open mode's preset title date or page, the
// highlighted control with the focus, and F12, Esc and Enter.
#include "inventory/editcar.h"

#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>

bool TfrmEditCar::event(QEvent *event)
{
    // The base class handles the event first and its answer is returned unchanged, so the steps
    // below never alter whether the event counts as handled.
    const bool handled = TfrmEditData::event(event);
    // Every activation of the visible window runs FormActivate, not just the first, so its steps
    // must bear being repeated.
    if (event->type() == QEvent::WindowActivate && isVisible())
        FormActivate();
    // A filter on the application object sees the events of every widget in the program, so the
    // editor drops out of that path once it is hidden.
    if (event->type() == QEvent::Hide)
        qApp->removeEventFilter(this);
    return handled;
}

void TfrmEditCar::FormActivate()
{
    gbCollision->setEnabled(cbxCollision->isChecked());
    gbFire->setEnabled(cbxFire->isChecked());
    gbFlood->setEnabled(cbxWater->isChecked());
    applyOpenMode();
}

void TfrmEditCar::applyOpenMode()
{
    if (OpenMode < 1 || !adsMaster->Active())
        return;
    // The page comes to the front before the box gets the focus, as a box on a hidden page could
    // not take keys. The date is today at 00:00, so the value carries no time of day.
    const auto titleDate = [this](const char *field, QWidget *focus) {
        pcCarInfo->setCurrentWidget(tsTitle);
        adsMaster->Edit();
        adsMaster->FieldByName(QLatin1String(field))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        focus->setFocus();
    };
    switch (OpenMode) {
    case 1: titleDate("TITLE_VENDOR_RECEIVED_DATE", txtTitleNum); break;
    case 2: titleDate("TITLE_STATE_SENT_DATE", dtpTitleStateSent); break;
    case 3: titleDate("TITLE_STATE_RECEIVED_DATE", dtpTitleStateReceived); break;
    case 4: titleDate("TITLE_BUYER_SENT_DATE", dtpTitleBuyerSent); break;
    case 5:
        // The tab is made visible first so that it can be selected even when it was hidden.
        pcCarInfo->setTabVisible(pcCarInfo->indexOf(tsDPV), true);
        pcCarInfo->setCurrentWidget(tsDPV);
        txtDPVPoolPrice->setFocus();
        break;
    case 6:
        pcCarInfo->setCurrentWidget(tsLocation);
        txtTowFee->setFocus();
        txtTowFee->selectAll();
        break;
    case 7: pcCarInfo->setCurrentWidget(tsDamage); break;
    default: break;
    }
}

void TfrmEditCar::WatchFocus(QWidget *control)
{
    m_focusWatched.insert(control);
}

bool TfrmEditCar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only widgets of this window count: a dialog opened over the editor is a window of its
        // own and keeps its keys.
        if (widget && widget->window() == this) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The title code may be cleared, and its id goes with it; a read-only list takes no
            // focus, so no key reaches it.
            if (widget == cmbTitleCode && key->modifiers() == Qt::NoModifier
                && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && adsMaster->Active() && !adsMaster->IsEmpty()) {
                setMaster("TITLE_CODE", QVariant());
                setMaster("TITLE_CODE_ID", QVariant());
                lblTitleCode->setToolTip(QStringLiteral("Title Code ID: "));
                return true;
            }
            // F12 counts with any modifier, the other four keys only without one, so Alt+F4 is
            // left alone.
            if (key->key() == Qt::Key_F12 || (key->modifiers() == Qt::NoModifier
                                              && (key->key() == Qt::Key_F4 || key->key() == Qt::Key_F6
                                                  || key->key() == Qt::Key_F8 || key->key() == Qt::Key_F10))) {
                // The handler is virtual and is called directly, so a derived editor can take the
                // four other function keys. A key it accepts stops here; one it ignores goes on to
                // the focused control, as F4 does with the keyPressEvent below.
                keyPressEvent(key);
                return key->isAccepted();
            }
        }
        return false;
    }
    if (watched == cmbTitleCode && event->type() == QEvent::FocusOut)
        titleCodeLeft();
    if (auto *control = qobject_cast<QWidget *>(watched); control && m_focusWatched.contains(control)) {
        if (event->type() == QEvent::FocusIn) {
            // One saved colour serves all watched controls because only one has the focus at a
            // time, and the old control's FocusOut comes before the new one's FocusIn.
            SavedControlColor = control->palette().color(QPalette::Base);
            QPalette palette = control->palette();
            palette.setColor(QPalette::Base, QColor(255, 255, 0));
            control->setPalette(palette);
        } else if (event->type() == QEvent::FocusOut && SavedControlColor.isValid()) {
            QPalette palette = control->palette();
            palette.setColor(QPalette::Base, SavedControlColor);
            control->setPalette(palette);
        }
    }
    return TfrmEditData::eventFilter(watched, event);
}

void TfrmEditCar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        event->accept();
        // OK from the keyboard takes what is typed in the focused box, as a click on OK would.
        CommitFocusedEdit();
        btnOkClick();
        return;
    }
    // Neither OK nor Cancel is the default or the cancel button: Enter and Esc press neither.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    event->ignore();
}
