/*
 * Upgrades the running program from a common file named in the INI and starts the new copy. The
 * program file is moved aside and the common file copied into its place; when either step fails,
 * the installed program goes on running. A separate step can wipe the saved grid settings.
 */
#include "frame/startup/filecheck.h"

#include "frame/startup/startupsettings.h"
#include "frame/ucl/ucl.h"
#include "frame/services/executefile.h"
#include "frame/interaction/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

QString CommonFileOnServer()
{
    const auto ini = OpenAppIniFile();
    return QDir::fromNativeSeparators(ini->value(QStringLiteral("General/FileOnServer")).toString().trimmed());
}

bool CheckFileOnServer()
{
    const QString common = CommonFileOnServer();
    if (common.isEmpty())
        return false;
    if (!QFileInfo(common).isFile()) {
        DebugLog(QStringLiteral("Common file for upgrades not found, running the installed copy:"), common);
        qWarning("%s", qPrintable(QStringLiteral("Common file for upgrades not found: %1").arg(common)));
        return false;
    }
    const QString program = QCoreApplication::applicationFilePath();
    const qint64 programDate = GetFileDosDateTime(program);
    const qint64 commonDate = GetFileDosDateTime(common);
    // A negative date counts as unknown and stops the upgrade. Equal dates count as up to date, so
    // a copy that keeps the common file's date does not restart again.
    if (programDate < 0 || commonDate < 0 || programDate >= commonDate)
        return false;

    QString argumentText;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString &arg : args)
        argumentText += QStringLiteral(" \"") + arg + QLatin1Char('"');

    // Restarting after a failed rename or copy would start the same old program, which would find
    // the same newer file and restart again, for ever: it goes on running instead.
    const QString old = program + QStringLiteral(".old");
    // QFile::rename does not overwrite, so the .old file of an earlier upgrade has to go first.
    QFile::remove(old);
    if (!QFile::rename(program, old)) {
        DebugLog(QStringLiteral("Upgrade skipped, the program cannot be renamed:"), program);
        return false;
    }
    if (!QFile::copy(common, program)) {
        // Puts the program back under its own name, so that the next start still finds it.
        QFile::rename(old, program);
        DebugLog(QStringLiteral("Upgrade skipped, the common file cannot be copied:"), common);
        return false;
    }
    // The copy carries the common file's permissions, which may lack the right to execute.
    QFile::setPermissions(program, QFile::permissions(old));
    DebugLog(QStringLiteral("Restarting with Command Line"), argumentText);
    ExecuteFile(program, argumentText, false, 1, 0);
    return true;
}

void OfferGridSettingsReset(bool shiftDown)
{
    if (!shiftDown)
        return;
    if (Interaction().ConfirmYesNo(nullptr, QStringLiteral("Remove Grid Settings"),
                                   QStringLiteral("Do you want to remove previous Saved Grid Information?")))
        DeleteRegistryTree(GetAppRegistryKey() + QStringLiteral("\\GridSettings"));
}
