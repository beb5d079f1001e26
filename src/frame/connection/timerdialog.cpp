/*
 * Shows a message modally above a label that counts down once a second. ShowWithCountdown sets the
 * counter and starts the timer; a tick, a button or the title bar then ends in done, which stops
 * the timer and fixes the result.
 */
#include "frame/connection/timerdialog.h"

#include "frame/connection/modalresult.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Clears itself when the dialog is destroyed, after which the next one constructed takes its
// place.
QPointer<TfrmTimerDialog> g_timerDialog;

} // namespace

TfrmTimerDialog::TfrmTimerDialog(QWidget *parent)
    : QDialog(parent)
    , memText(new QPlainTextEdit(this))
    , lblTimer(new QLabel(this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , btnRetry(new QPushButton(QStringLiteral("Retry"), this))
    , tmrCountDown(new QTimer(this))
{
    setObjectName(QStringLiteral("frmTimerDialog"));
    setWindowTitle(QStringLiteral("Incoming Message "));
    memText->setObjectName(QStringLiteral("memText"));
    memText->setReadOnly(true);
    lblTimer->setObjectName(QStringLiteral("lblTimer"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnRetry->setObjectName(QStringLiteral("btnRetry"));
    btnRetry->hide();
    tmrCountDown->setObjectName(QStringLiteral("tmrCountDown"));
    tmrCountDown->setInterval(1000);
    connect(tmrCountDown, &QTimer::timeout, this, &TfrmTimerDialog::tmrCountDownTimer);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ModalResult::Abort); });
    connect(btnRetry, &QPushButton::clicked, this, [this] { done(ModalResult::Retry); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblTimer, 1);
    buttons->addWidget(btnRetry);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memText, 1);
    layout->addLayout(buttons);
    resize(420, 220);

    if (!g_timerDialog)
        g_timerDialog = this;
}

TfrmTimerDialog::~TfrmTimerDialog() = default;

int TfrmTimerDialog::ShowWithCountdown(const QString &text, int seconds)
{
    m_counter = seconds;
    memText->setPlainText(text);
    // The first tick is painted at once; a count of 0 or less closes at the first real tick.
    lblTimer->setText(QStringLiteral("Close in %1 seconds").arg(seconds));
    // The label already shows the first value, so the counter runs one ahead. With 3 seconds it
    // shows 3, the ticks show 2 and 1, and the third tick closes the box.
    if (m_counter > 0)
        --m_counter;
    tmrCountDown->start();
    return exec();
}

void TfrmTimerDialog::tmrCountDownTimer()
{
    if (m_counter <= 0) {
        done(ModalResult::Ok);
        return;
    }
    lblTimer->setText(QStringLiteral("Close in %1 seconds").arg(m_counter));
    --m_counter;
}

void TfrmTimerDialog::reject()
{
    // The base class would end with 0 here; callers are promised Cancel, which is 2.
    done(ModalResult::Cancel);
}

void TfrmTimerDialog::done(int result)
{
    // The timer repeats, so left running it would keep ticking on the hidden dialog and call done
    // again.
    tmrCountDown->stop();
    QDialog::done(result);
}

TfrmTimerDialog *frmTimerDialog()
{
    return g_timerDialog;
}
