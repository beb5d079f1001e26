#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class TRadioGroup;

// "Select a Hand Held Mode": which fast check-in the hand-held scanner runs.
class TfrmHandHeldMode : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHandHeldMode(QWidget *parent = nullptr);

    TRadioGroup *rgJobs;
    QPushButton *OKButton;

    void OKButtonClick();

    // Opens the check-in barcode reader in the mode; the inventory subsystem sets it when it
    // registers its windows. Unset, OK says the reader is not there.
    static std::function<void(const QString &mode, QWidget *parent)> &OpenCheckInReader();

Q_SIGNALS:
    // "VIN" or "TITLE": the check-in barcode reader to open.
    void checkInReaderRequested(const QString &mode);
};
