/*
 * Collects a connection, an optional common file and two choices in a dialog, then turns them into
 * a desktop shortcut that passes the connection as command-line switches. RunShortcutSetup builds
 * the dialog and decides from the program's folder whether copying is offered; the constructor has
 * already filled the fields through FormCreate by then. Pressing OK runs btnOkiClick, which copies
 * the program if asked, writes the shortcut, records the common file beside the copy and starts
 * the result. The application name and server settings must be set before the dialog is built,
 * because paths and the fallback connection come from them.
 */
#include "frame/startup/shortcutinfo.h"

#include "frame/startup/shortcutlink.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/services/executefile.h"
#include "frame/interaction/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVBoxLayout>

TfrmShortcutInfo::TfrmShortcutInfo(QWidget *parent)
    : QDialog(parent)
    , cboConn(new QComboBox(this))
    , txtFile(new QLineEdit(this))
    , btnBrowse(new QPushButton(QStringLiteral("..."), this))
    , cbxCopy(new QCheckBox(QStringLiteral("Copy to local drive"), this))
    , cbxRun(new QCheckBox(QStringLiteral("Run program after copy"), this))
    , btnOki(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , ProgramFolder(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QLatin1Char('/'))
{
    setObjectName(QStringLiteral("frmShortcutInfo"));
    setWindowTitle(QStringLiteral("Program Requires Configuration"));
    cboConn->setObjectName(QStringLiteral("cboConn"));
    cboConn->setEditable(true);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setAccessibleName(QStringLiteral("Browse for the common file"));
    cbxCopy->setObjectName(QStringLiteral("cbxCopy"));
    cbxRun->setObjectName(QStringLiteral("cbxRun"));
    btnOki->setObjectName(QStringLiteral("btnOki"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    cbxCopy->setChecked(true);
    cbxRun->setChecked(true);
    btnOki->setDefault(true);

    auto *explanation = new QLabel(
        QStringLiteral("This program must be started from a desktop shortcut that is configured for your "
                       "company's server. Choose the connection below and press OK to create the shortcut."),
        this);
    explanation->setWordWrap(true);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(btnBrowse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Connection:"), cboConn);
    form->addRow(QStringLiteral("Common file for upgrades:"), fileRow);
    form->addRow(QString(), cbxCopy);
    form->addRow(QString(), cbxRun);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOki, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(560, sizeHint().height());

    connect(btnOki, &QPushButton::clicked, this, &TfrmShortcutInfo::btnOkiClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString file = Interaction().ChooseFile(this, TInteraction::FileChoice::Open, QStringLiteral("Common file for upgrades"),
                                                      txtFile->text(), QStringLiteral("Applications (*)"));
        if (!file.isEmpty())
            txtFile->setText(QDir::toNativeSeparators(file));
    });
    // The clicked signal follows user action but not setChecked, so code can set this box without
    // raising the question, and cbxCopyClick can tick it again without calling itself.
    connect(cbxCopy, &QCheckBox::clicked, this, [this] {
        if (m_copyHooked)
            cbxCopyClick();
    });

    FormCreate();
}

// The result ends in a slash because callers append a file name directly and RunShortcutSetup
// compares it with a program folder that also ends in one. With the name "Zelto" it ends in
// "/Programs/Zelto/".
QString TfrmShortcutInfo::LocalTargetFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Programs/")
        + GetAppName() + QLatin1Char('/');
}

// Looks up the name of the file system that holds the folder. A type outside the list, including
// the empty one of a folder that cannot be resolved, counts as local (3).
int TfrmShortcutInfo::DriveType(const QString &folder)
{
    static const QStringList network{QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                     QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
                                     QStringLiteral("9p"), QStringLiteral("afs")};
    const QStorageInfo storage(folder);
    return network.contains(QString::fromLatin1(storage.fileSystemType())) ? 4 : 3;
}

void TfrmShortcutInfo::FormCreate()
{
    // Connections are numbered from 1: a ConnCount of 2 reads Connections/1 and Connections/2. A
    // missing ConnCount reads as 0 and leaves the list to the fallback below.
    const auto ini = OpenAppIniFile();
    const int count = ini->value(QStringLiteral("General/ConnCount"), 0).toInt();
    for (int i = 1; i <= count; ++i)
        cboConn->addItem(ini->value(QStringLiteral("Connections/") + QString::number(i)).toString());
    if (cboConn->count() == 0)
        cboConn->addItem(QStringLiteral("Live /HOST:%1 /PORT:%2").arg(GetServerHost()).arg(GetServerPort()));
    cboConn->setCurrentIndex(0);

    m_driveType = DriveType(ProgramFolder);
    cbxCopy->setEnabled(m_driveType == 3 || m_driveType == 4);
    // When the program runs from a share, that running file is itself proposed as the common file.
    if (m_driveType == 4)
        txtFile->setText(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

void TfrmShortcutInfo::HookCopyClick(bool hooked)
{
    m_copyHooked = hooked;
}

void TfrmShortcutInfo::cbxCopyClick()
{
    // The box has already changed when this runs, so unchecked means the user has just cleared it.
    // Answering No puts the tick back.
    if (cbxCopy->isChecked())
        return;
    const auto answer = Interaction().Box(
        this, QMessageBox::Question, QStringLiteral("Warning"),
        QStringLiteral("It is recomended to copy program on your local drive. Are you sure you do not want copy?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::No)
        cbxCopy->setChecked(true);
}

// Works through the steps in order, and each failure returns before accept(), so the dialog stays
// open with the entries intact for another try.
void TfrmShortcutInfo::btnOkiClick()
{
    const QString connection = cboConn->currentText();
    // The first slash separates label from switches: "Live /HOST:srv /PORT:9201" gives the label
    // "Live" and the arguments "/HOST:srv /PORT:9201". The label therefore never holds a slash and
    // cannot add a folder level to the shortcut's file name.
    const int slash = connection.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        Interaction().Inform(this, GetAppName(), QStringLiteral("Please use the format: XX /HOST:hostname|IP /PORT:####"));
        return;
    }
    const QString label = connection.left(slash).trimmed();
    const QString arguments = connection.mid(slash);
    const QString commonFile = QDir::fromNativeSeparators(txtFile->text().trimmed());
    const QString targetFolder = LocalTargetFolder();
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString targetProgram = QCoreApplication::applicationFilePath();

    if (cbxCopy->isChecked()) {
        const QString localProgram = targetFolder + exeName;
        // The common file is recorded later as FileOnServer next to the local copy, so naming the
        // copy itself would make that entry point back at it. Checking before the copy leaves the
        // disk untouched on refusal.
        if (commonFile.compare(localProgram, Qt::CaseInsensitive) == 0) {
            Interaction().Inform(this, GetAppName(), QStringLiteral("Common file and this application cannot be the same."));
            txtFile->setFocus();
            return;
        }
        // A shortcut to a program that did not arrive would start nothing.
        if (!CopyDirectoryTree(ProgramFolder, targetFolder) || !QFileInfo(localProgram).isFile()) {
            Interaction().Warn(this, GetAppName(), QStringLiteral("The program could not be copied to %1.").arg(targetFolder));
            return;
        }
        // Drops an INI file of this name that came along with the copy, so FileOnServer below is
        // written to a fresh file instead of joining the source's settings.
        QFile::remove(targetFolder + QFileInfo(exeName).completeBaseName() + QStringLiteral(".INI"));
        targetProgram = localProgram;
    }

    // Runs after the copy so the shortcut can point at the local program. If it throws, the copied
    // files stay in place and OK can be pressed again.
    try {
        CreateDesktopShortcut(this, GetAppName() + QLatin1Char(' ') + label + QStringLiteral(".lnk"), arguments,
                              GetAppName() + QStringLiteral(" for: ") + label, targetProgram,
                              QFileInfo(targetProgram).absolutePath(), 3, 0);
    } catch (const ZException &e) {
        Interaction().Error(this, GetAppName(), e.message());
        return;
    }

    // An empty or missing common file is not an error; the entry is just not written.
    if (cbxCopy->isChecked() && (m_driveType == 3 || m_driveType == 4) && QFileInfo(commonFile).isFile()) {
        // QSettings writes its changes when destroyed at the end of this block, so the entry is on
        // disk before the program is started below.
        QSettings targetIni(QFileInfo(targetProgram).absolutePath() + QLatin1Char('/')
                                + QFileInfo(targetProgram).completeBaseName() + QStringLiteral(".INI"),
                            QSettings::IniFormat);
        targetIni.setValue(QStringLiteral("General/FileOnServer"), QDir::toNativeSeparators(commonFile));
    }

    if (cbxRun->isChecked())
        ExecuteFile(targetProgram, arguments, false, 1, 0);
    else
        Interaction().Inform(this, GetAppName(), QStringLiteral("Desktop Link Created, Please Use That"));
    accept();
}

void RunShortcutSetup()
{
    TfrmShortcutInfo dialog;
    const QString programFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QLatin1Char('/');
    // Both paths end in a slash, so equality means the program already runs from its local copy.
    if (programFolder.compare(TfrmShortcutInfo::LocalTargetFolder(), Qt::CaseInsensitive) != 0) {
        dialog.cbxCopy->setEnabled(true);
        dialog.cbxCopy->setChecked(true);
        dialog.HookCopyClick(true);
        dialog.exec();
        return;
    }
    const auto answer = Interaction().Box(
        nullptr, QMessageBox::Question, GetAppName(),
        QStringLiteral("This Program Seems To Be Already INSTALLED!!! Do You Really Want To Create Another Desktop Shortcut?"),
        QMessageBox::Yes | QMessageBox::No);
    // Anything but Yes, including closing the box, creates nothing.
    if (answer != QMessageBox::Yes)
        return;
    // Copying would have the same folder as source and target here. With the box cleared and
    // disabled, btnOkiClick points the shortcut at the running program. This must follow
    // construction, since FormCreate enables the box.
    dialog.HookCopyClick(false);
    dialog.cbxCopy->setEnabled(false);
    dialog.cbxCopy->setChecked(false);
    dialog.exec();
}
