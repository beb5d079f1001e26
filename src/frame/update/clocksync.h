#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Setting the workstation's clock by the time server named in [General] TimeServer. The
// commands that do it are [Tools] TimeSync (default "chronyc makestep") and, to configure a
// server, [Tools] TimeConfigure (default "chronyc add server", the server's name appended).

// With a time server configured: runs the time tool and waits for it; otherwise shows the
// time dialog. A tool that fails says so with its exit status.
void SynchronizeWorkstationTime();

// Seconds between the two clocks, both UTC.
qint64 ClockDifferenceSeconds(const QDateTime &serverUtc, const QDateTime &workstationUtc);
// More than five minutes apart.
bool ClocksNeedSync(const QDateTime &serverUtc, const QDateTime &workstationUtc);

// A host name or address (letters, digits, '.', '-', ':', at most 253 characters): what may
// be handed to the time tool as its argument.
bool IsTimeServerName(const QString &text);

class TdlgTimeSynchronize : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgTimeSynchronize(QWidget *parent = nullptr);

    QLabel *lblServer;
    QPushButton *btnConfigure;
    QPushButton *btnSynchronize;

    void btnConfigureClick();
    void btnSynchronizeClick();
    // Configures the server (written to the INI first, then the configure command runs).
    void ConfigureServer(const QString &server);

    static void ShowTimeSyncDialog();

protected:
    void showEvent(QShowEvent *event) override;
};
