#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class TRadioGroup;
class TdmMain;

// "Select a Hand Held Mode": which fast check-in the hand-held scanner runs, for the session of
// the data module (none: the dialog opens no reader).
class TfrmHandHeldMode : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHandHeldMode(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TRadioGroup *rgJobs;
    QPushButton *OKButton;

    void OKButtonClick();

Q_SIGNALS:
    // "VIN" or "TITLE": the check-in barcode reader to open.
    void checkInReaderRequested(const QString &mode);

private:
    QPointer<TdmMain> m_dataModule;
};
