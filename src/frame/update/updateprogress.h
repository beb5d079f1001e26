#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The update progress window ("Update process"): borderless, on top of the others, made once
// on demand. It tells the user that nothing needs doing and the program restarts by itself.
class TfrmClientUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmClientUpdate(QWidget *parent = nullptr);

    QLabel *imgPicture;  // the program's picture, as on the splash
    QLabel *lblWaiting;  // status
    QLabel *lblMsg2;     // file line
    QLabel *lblReceived; // byte count
    QLabel *lblMessage;  // message
    QProgressBar *PB;
    QLabel *lblMemo;
};

// Creates the window once, under the splash window when there is one (its width, at its left
// edge), else centred; shows the message.
void ShowUpdateProgress(const QString &message);
// Both 0: only the status and file lines; a total of 0 or less: the received count alone;
// otherwise the total and the gauge.
void UpdateProgressBytes(qint64 received, qint64 total);
void UpdateProgressStatus(const QString &status, const QString &fileLine);
// Sets the message line unless the text is empty.
void SetUpdateProgressMessage(const QString &text);
bool IsUpdateProgressShowing();
void CloseUpdateProgress();
// The window while it exists (tests).
TfrmClientUpdate *UpdateProgressWindow();
