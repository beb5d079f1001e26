#pragma once

#include "frame/ucl/formatfloat.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QAction;
class QByteArray;
class QMenu;
class QMenuBar;
class QPainter;
class QPlainTextEdit;
class QSettings;
class QWidget;
class TDataSet;

// The shared utility routines: free functions called by every window, the data module and
// start-up. Everything runs on the user-interface thread.

// ---- Unit start and end -------------------------------------------------------------------

// Creates the run's temporary folder (also created at its first use) and switches the debug
// output on.
void UclInitialize();
// Empties and removes the run's temporary folder, then gives up every held lock file. Safe to
// call more than once; the folder is made anew if it is asked for again.
void UclFinalize();

// The run's private temporary folder with a trailing '/':
// <temp>/Quendrix/<program file name>/<hhmmsszzz>-XXXXXX/.
QString RunTempFolder();
// "Software\Quendrix\" + the program's file name + "\": the root of the per-user registry values.
QString AppRegistryKey();

// ---- Debug log ----------------------------------------------------------------------------

// Remembers the text as LastLogText (message + " " + detail when there is a detail) and, while
// debug logging is on, writes it to the logging category "zelto.debug".
void DebugLog(const QString &message, const QString &detail = QString());
QString LastLogText();
void SetDebugLogging(bool on);
bool DebugLoggingOn();

// ---- Datasets -----------------------------------------------------------------------------

// The datasets an editor registered; the list does not own them.
using TksArrayOfDataSet = QList<TDataSet *>;

// Shows the hourglass for its lifetime (also when an exception ends it); nests.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_active = false;
};

// All of these ignore a null dataset; exceptions of the datasets reach the caller.
void RefreshDataSet(TDataSet *dataSet);
void RefreshDataSets(const TksArrayOfDataSet &dataSets);
void CancelDataSets(const TksArrayOfDataSet &dataSets);
void PostDataSets(const TksArrayOfDataSet &dataSets);
void CloseDataSets(const TksArrayOfDataSet &dataSets);
// Counts by walking the rows with the controls disabled; leaves the cursor on the first row.
int CountRecords(TDataSet *dataSet);

// One colour rule of a list window's grid.
struct TksGridHighLight
{
    TksGridHighLight() = default;
    // Note the order: it differs from the order of the fields.
    TksGridHighLight(const QString &fieldName, const QVariant &value, quint8 kind, const QColor &color,
                     const QColor &highlightColor, const QColor &fontColor, const QColor &highlightFontColor);

    quint8 Kind = 0; // 0 equals, 1 contains, 2 less than, 3 greater than, 4 column list
    QVariant Value;
    QString FieldName;
    QColor Color;
    QColor FontColor;
    QColor HighlightFontColor;
    QColor HighlightColor;
};

// The colour rules of a list window, in priority order (held by value).
using TArrayOfGridHighlights = QList<TksGridHighLight>;

// ---- Classes by name -----------------------------------------------------------------------

// A class's own name, without the namespaces that hold it: moc names a class in full, and a
// test's stand-in for a program class (TfrmX) lives in the test's namespace.
QLatin1StringView OwnClassName(const QMetaObject *meta);
// Whether the object's class, or one it derives from, has that own name (QObject::inherits by
// own names).
bool InheritsByOwnName(const QObject *object, QLatin1StringView name);

// ---- Strings and numbers ------------------------------------------------------------------

// The text between two quote characters, each quote inside doubled; throws EAssertionFailed
// unless quote is one character.
QString QuoteString(const QString &text, const QString &quote);
// 1-based position of subText at or after start, 0 when none; throws EAssertionFailed for start < 1.
int PosFrom(const QString &text, const QString &subText, int start);
// Replaces each placeholder (opening delimiter, name, closing delimiter) by its value, empty for
// an unknown name; values are expanded in turn. Throws EAssertionFailed unless delimiters has two
// characters, and when placeholders keep producing placeholders (a value that names itself).
QString ExpandTemplate(const QString &text, const QMap<QString, QString> &values, const QString &delimiters);
// The same with a list of "name=value" lines; names compare case-insensitively, the first wins.
QString ExpandTemplate(const QString &text, const QStringList &nameValues, const QString &delimiters);
QString KeepAlphaNumeric(const QString &text);
// The text as a number ('.' decimal point, blanks around allowed); def when it is not a finite number.
double StrToFloatDefault(const QString &text, double def);
// A text that reads as a number formatted with the mask (see FormatFloat); any other text unchanged.
QString FormatNumberText(const QString &text, const QString &mask);
// The largest value; throws EAssertionFailed for an empty list.
double MaxValue(const QList<double> &values);
// The request checksum: 7217, then (hash + byte * 39) mod 10000001 for each byte.
int StringHash(const QByteArray &bytes);
// Of the text's UTF-8 bytes.
int StringHash(const QString &text);
// Four dot-separated parts of decimal digits (one trailing dot ignored); no range check.
bool IsIPAddress(const QString &text);
// Whole-text match: '*' any run, '?' any character, "\*" "\?" "\\" literals, "\c" a letter
// (A-Z, a-z), "\d" a digit; a backslash before anything else never matches.
bool WildcardMatch(const QString &text, const QString &pattern);

// ---- Files and folders --------------------------------------------------------------------

// The system's temporary folder with a trailing '/'.
QString GetTempDirectory();
// True when a title may become part of a file name as it stands: no folder separator and no
// control character, so the file stays in the folder it is meant for.
bool IsFileNamePart(const QString &text);
// The folder where mailed documents and partner files are kept: [General] CacheFolder of the
// program INI, else "Cache" beside the program when that can be written, else the user's cache
// folder. Created when missing; ends with '/'.
QString GetCacheFolder();
// The whole UTF-8 text file; empty on any error.
QString LoadTextFile(const QString &fileName);
// Copies every file of source into target (created with its parents), overwriting, and recurses
// into sub-folders whose name does not begin with '.'; false when a file could not be copied.
bool CopyDirectoryTree(const QString &source, const QString &target);
// Deletes the folder's files; with subFolders also empties and removes each sub-folder not
// beginning with '.' (one level deep). Refuses "/", the home folder and paths of three
// characters or fewer.
void ClearDirectory(const QString &folder, bool subFolders);
// CRC-32 of the file's content; 0 for an empty or unreadable file.
quint32 FileCrc32(const QString &fileName);
// True when the file starts with the ZIP local-header signature.
bool IsZipFile(const QString &fileName);
// The last-modified time (local) as a DOS date-time, 0 .. 0xFFFFFFFF; -1 when it cannot be read.
qint64 GetFileDosDateTime(const QString &fileName);
// Sets the last-modified time from a DOS date-time; 0 or the system's error number.
int SetFileDosDateTime(const QString &fileName, qint64 dosDateTime);

// Lock files keep two instances off one file: the lock of F is F + ".LCK", held open with an
// exclusive flock() (the protocol is described in uclfiles.cpp).
// Takes the lock (making F's folder); a stale lock file is taken over at once. Without wait,
// false when someone holds it; with wait, retries while processing events until it is free.
// False at once when this process holds it already or the lock file cannot be made.
bool AcquireFileLock(const QString &fileName, bool wait);
// True when someone, this process included, holds the lock; a stale lock file is deleted.
bool IsFileLockedByOther(const QString &fileName);
// Gives up a held lock and deletes its file; for a lock not held, only a "PANIC" DebugLog.
void ReleaseFileLock(const QString &fileName);
// Gives up every held lock, in reverse order of the lock files' names.
void ReleaseAllFileLocks();

// ---- Settings and switches ----------------------------------------------------------------

// The program's INI file: its path with the extension replaced by ".INI" (appended when the
// program has none).
QString AppIniFileName();
std::unique_ptr<QSettings> OpenAppIniFile();
// A value of the per-user profile, at most 255 characters.
QString ReadProfileValue(const QString &section, const QString &key, const QString &def);
bool WriteProfileValue(const QString &section, const QString &key, const QString &value);
// The value of a switch "-NAME=value" or "/NAME:value" (any one separator); args[0], the
// program, is skipped.
QString GetCommandLineSwitch(const QString &name, const QString &def, bool caseInsensitive,
                             const QStringList &args = QCoreApplication::arguments());
// Deletes a registry key with all its values and sub-keys.
bool DeleteRegistryTree(const QString &key);
QString LoadCurrentLocation();
bool SaveCurrentLocation(const QString &name);
// The printer-routing locations as one comma text (MakeCommaText); "Default" when there is none.
QString GetPrinterSettingNames();
// The saved column widths (characters) of a grid, by field name; only widths above 0.
QHash<QString, int> LoadGridColumnWidths(const QString &formName, const QString &gridName);
// Replaces the saved widths of a grid by the given (field name, width) pairs.
bool SaveGridColumnWidths(const QString &formName, const QString &gridName,
                          const QList<QPair<QString, int>> &fieldWidths);

// ---- System -------------------------------------------------------------------------------

QString GetWindowsUserName();
// The hardware addresses of the network interfaces (loopback and address-less ones left out),
// each as 12 upper-case hexadecimal digits, joined with CR LF.
QString GetMacAddresses();
// One address of that list (0-based); empty when there is no such adapter.
QString GetAdapterMacAddress(int adapter);
QDateTime NowUTC();
QString GetServicePackText();
bool IsIdeRunning();
QString GetCallStackText(int maxLength);

// ---- User interface -----------------------------------------------------------------------

// Lays the panel's visible children out left to right in their x order, 4 pixels from the left
// and 1 apart; a bevel (a QFrame shaped as a line) right after another one is hidden.
void ArrangePanelControls(QWidget *panel, bool setWidth, int extra);
void DrawTextCentered(QPainter &painter, const QString &text, const QRect &rect);
// hAlign 0 left, 1 right, 2 centre; vLayout 0 top, 1 centre, 2 bottom; word-wrapped.
void DrawTextAligned(QPainter &painter, const QString &text, const QRect &rect, int hAlign, int vLayout);
QPoint MakePoint(int x, int y);
// Follows the highlighted item down through open sub-menus; the deepest one, or nullptr.
// indexes (when given) receives the item's index in its menu at each level.
QAction *FindHighlightedMenuItem(QMenu *menu, QList<int> *indexes = nullptr);
QAction *FindHighlightedMenuItem(QMenuBar *menuBar, QList<int> *indexes = nullptr);
// The first popup menu of the form (not a sub-menu of another) that has a highlighted item.
QMenu *FindActivePopupMenu(QWidget *form);
// "Parent: Child: Item" without '&' accelerators; parents with an empty caption are skipped.
QString GetMenuItemPath(QAction *item);
// Characters before the token at the caret: back to the previous CR, LF or comma, skipping one
// blank after it; 0 when there is none.
int GetMemoTokenStart(const QString &text, int caretPos);
QString GetMemoCurrentToken(const QString &text, int caretPos);
int GetMemoTokenStart(const QPlainTextEdit *memo);
QString GetMemoCurrentToken(const QPlainTextEdit *memo);
