#pragma once

#include "common/zexception.h"

#include <QObject>
#include <QString>

class EShortcutError : public ZException
{
public:
    using ZException::ZException;
};

enum TShowCmd { scShowMaximized = 3, scShowMinimized = 7, scShowNormal = 9 };

// Writes a desktop shortcut to the program: a desktop entry file with the shortcut's fields.
class TShortcutLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString ShortcutFile;
    QString Target;
    QString WorkingDir;
    QString Description;
    QString Arguments;
    QString IconLocation;
    TShowCmd ShowCmd = scShowNormal;
    quint16 IconNumber = 0;

    QChar HotKey() const { return m_hotKey; }
    // Keeps the first character upper-cased; a blank when none is given.
    void SetHotKey(const QString &key);

    // Writes ShortcutFile; throws EShortcutError "Unable to create .lnk file" when it cannot.
    void Save() const;

    // The desktop: special folder 16.
    static QString GetDesktopFolder();
    // A special folder by its number (0 or 16 desktop, 2 programs, 5 documents, 7 start-up,
    // 26 application data, 28 local application data, 32 cache, 39 pictures, 13 music,
    // 14 videos); empty for a number this platform has no folder for.
    static QString GetSpecialFolder(int folder);

private:
    QChar m_hotKey = QLatin1Char(' ');
};

// Creates "<desktop>/<LinkName>" for Target (a ".lnk" name becomes a ".desktop" entry).
void CreateDesktopShortcut(QObject *owner, const QString &linkName, const QString &arguments,
                           const QString &description, const QString &target, const QString &folder,
                           int showCmd, quint16 iconNumber);
