#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Program Requires Configuration": sets up a desktop shortcut with the company's connection,
// optionally copying the program to the local programs folder first.
class TfrmShortcutInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmShortcutInfo(QWidget *parent = nullptr);

    QComboBox *cboConn;
    QLineEdit *txtFile;
    QPushButton *btnBrowse;
    QCheckBox *cbxCopy;
    QCheckBox *cbxRun;
    QPushButton *btnOki;
    QPushButton *btnCancel;
    // The folder "Copy to local drive" copies: the running program's own (tests point it
    // elsewhere).
    QString ProgramFolder;

    // The folder a copied program goes to.
    static QString LocalTargetFolder();
    // 3 for a local fixed drive, 4 for a network share.
    static int DriveType(const QString &folder);

    void HookCopyClick(bool hooked);
    void btnOkiClick();
    void cbxCopyClick();

private:
    void FormCreate();

    int m_driveType = 3;
    bool m_copyHooked = false;
};

// Shows the shortcut set-up (or asks first when the program already runs from its local copy).
void RunShortcutSetup();
