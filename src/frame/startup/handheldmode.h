#pragma once

#include <QDialog>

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

Q_SIGNALS:
    // "VIN" or "TITLE": the check-in barcode reader to open.
    void checkInReaderRequested(const QString &mode);
};
