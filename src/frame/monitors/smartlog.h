#pragma once

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QPlainTextEdit;

// A small thread-safe log-file writer with levels and daily and size-based roll-over; the
// program holds one (SmartLog()), which the server test writes its runs to.
class TSmartLog
{
public:
    enum Level { System, Error, Warning, Information, Timing, Debug, ExtraDebug };

    TSmartLog();
    ~TSmartLog();

    static QString LevelName(int level);

    void Write(const QString &message, int level);
    void SetFileName(const QString &name);
    void SetActive(bool on);
    bool Active() const;
    // BaseName without its extension + the date in DateFormat + (MaxSize set) the opening time
    // as "_hh.mm.ss" + BaseName's extension.
    QString GetFileName() const;
    QString FileName() const;
    QString LastLine() const;
    QStringList History() const;

    // Settings; take them before writing from other threads.
    QString Separator = QStringLiteral(";");
    int MaxLevel = Debug;
    bool ToFile = true;
    bool ToDebugger = false;
    QPointer<QPlainTextEdit> Memo;
    qint64 MaxSize = 2147483647;
    QString DateFormat = QStringLiteral("_yyyy-MM-dd"); // empty: no daily file
    bool ThreadTags = false;
    int HistorySize = 0;
    std::function<void()> OnBeforeOpen;
    std::function<void()> OnAfterOpen;

private:
    // Opens the file the name rule gives; a file started because the last one was full gets a
    // name of its own (a number added) when that name is taken.
    void OpenFile(bool afterFull = false);
    void CloseFile();
    QString FileNameAt(const QDateTime &opened) const;

    mutable QMutex m_lock;
    bool m_active = false;
    QString m_baseName;
    std::unique_ptr<QFile> m_file;
    qint64 m_fileSize = 0;
    QString m_fileName;
    QString m_lastLine;
    QDateTime m_lastWriteTime;
    QStringList m_history;
    int m_historyPos = 0;
};

// The program's one log writer.
TSmartLog &SmartLog();
