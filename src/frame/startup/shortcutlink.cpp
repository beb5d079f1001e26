/*
 * Turns a shortcut's fields into a desktop entry file on the user's desktop. CreateDesktopShortcut
 * maps its arguments onto a TShortcutLink and calls Save, which builds the text line by line,
 * passing command parts through quoteExecArg and free text through entryValue. The finished text
 * replaces the target file in one step and is then marked executable. A file that cannot be
 * written surfaces as EShortcutError, which callers must catch.
 */
#include "frame/startup/shortcutlink.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Quotes one Exec argument as desktop entries require.
QString quoteExecArg(const QString &arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument has to appear as a pair of quotes, or it would vanish from the command
    // line.
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg)
        needsQuotes = needsQuotes || reserved.contains(c);
    // A percent sign introduces a field code in Exec, so a literal one is doubled: "100%" becomes
    // "100%%".
    if (!needsQuotes)
        return QString(arg).replace(QLatin1Char('%'), QLatin1String("%%"));
    QString quoted;
    for (QChar c : arg) {
        // Inside double quotes just these four characters take a backslash; the other reserved
        // ones are covered by the quotes. For example, a $b becomes "a \$b" with its quotes.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Values in a desktop entry are one line each.
QString entryValue(const QString &value)
{
    QString v = value;
    // Backslashes go first. In the other order, the backslash added for a line break would itself
    // be doubled and the break would read as plain text.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return v;
}

} // namespace

void TShortcutLink::SetHotKey(const QString &key)
{
    m_hotKey = key.isEmpty() ? QLatin1Char(' ') : key.at(0).toUpper();
}

void TShortcutLink::Save() const
{
    QStringList exec{quoteExecArg(Target)};
    // Splits at spaces outside double quotes and quotes each part separately, so "/HOST:srv
    // /PORT:9201" reaches the program as two arguments instead of one.
    for (const QString &arg : QProcess::splitCommand(Arguments))
        exec << quoteExecArg(arg);

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    // Only the last suffix is dropped, so "Zelto 5.93.desktop" is shown as "Zelto 5.93".
    text += QStringLiteral("Name=") + entryValue(QFileInfo(ShortcutFile).completeBaseName()) + QLatin1Char('\n');
    if (!Description.isEmpty())
        text += QStringLiteral("Comment=") + entryValue(Description) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + exec.join(QLatin1Char(' ')) + QLatin1Char('\n');
    if (!WorkingDir.isEmpty())
        text += QStringLiteral("Path=") + entryValue(WorkingDir) + QLatin1Char('\n');
    if (!IconLocation.isEmpty())
        text += QStringLiteral("Icon=") + entryValue(IconLocation) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-Quendrix-ShowCmd=") + QString::number(ShowCmd) + QLatin1Char('\n');
    text += QStringLiteral("X-Quendrix-IconNumber=") + QString::number(IconNumber) + QLatin1Char('\n');
    // The blank that stands for no hot key has code 32, so an unset key writes no line.
    if (m_hotKey.unicode() > 32)
        text += QStringLiteral("X-Quendrix-HotKey=Ctrl+Alt+") + m_hotKey + QLatin1Char('\n');

    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves an
    // existing shortcut as it was.
    QSaveFile file(ShortcutFile);
    if (ShortcutFile.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EShortcutError(QStringLiteral("Unable to create .lnk file"));
    // Desktops only start entries that are marked executable.
    QFile::setPermissions(ShortcutFile, QFile::permissions(ShortcutFile) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QString TShortcutLink::GetDesktopFolder()
{
    return GetSpecialFolder(16);
}

QString TShortcutLink::GetSpecialFolder(int folder)
{
    // Desktop entries in the start-up folder (7) start with the session.
    if (folder == 7)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    static const QHash<int, QStandardPaths::StandardLocation> locations{
        {0, QStandardPaths::DesktopLocation},        {16, QStandardPaths::DesktopLocation},
        {2, QStandardPaths::ApplicationsLocation},   {5, QStandardPaths::DocumentsLocation},
        {13, QStandardPaths::MusicLocation},         {14, QStandardPaths::MoviesLocation},
        {26, QStandardPaths::GenericConfigLocation}, {28, QStandardPaths::GenericDataLocation},
        {32, QStandardPaths::GenericCacheLocation},  {39, QStandardPaths::PicturesLocation},
    };
    // An unlisted number gives an empty string, which callers should check before appending a file
    // name.
    const auto location = locations.constFind(folder);
    return location == locations.constEnd() ? QString() : QStandardPaths::writableLocation(*location);
}

void CreateDesktopShortcut(QObject *owner, const QString &linkName, const QString &arguments,
                           const QString &description, const QString &target, const QString &folder,
                           int showCmd, quint16 iconNumber)
{
    Q_UNUSED(folder)
    QString fileName = linkName;
    // "Zelto Live.lnk" loses four characters and becomes "Zelto Live.desktop"; a name without that
    // ending just gains the new one.
    if (fileName.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        fileName.chop(4);
    fileName += QLatin1String(".desktop");

    TShortcutLink link(owner);
    // Save does not create folders, so a desktop folder that does not exist yet has to be made
    // first.
    QDir().mkpath(TShortcutLink::GetDesktopFolder());
    link.ShortcutFile = TShortcutLink::GetDesktopFolder() + QLatin1Char('/') + fileName;
    link.Target = target;
    link.IconLocation = target;
    link.WorkingDir = QFileInfo(target).absolutePath();
    link.Arguments = arguments;
    link.Description = description;
    // Only 3 and 7 are kept; another value such as 1 becomes scShowNormal, which is 9.
    link.ShowCmd = showCmd == 3 ? scShowMaximized : showCmd == 7 ? scShowMinimized : scShowNormal;
    link.IconNumber = iconNumber;
    link.Save();
}
