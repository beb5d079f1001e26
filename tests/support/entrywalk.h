#pragma once

// Works every entry of a window as a user does, against the program logged in to a test's
// application server (programclient.h): the entries of its menus (the tab's Action and Find
// menus), its buttons, its grid and panel pop-ups and its hot keys, each run on the list's first
// row, and every window an entry opens looked at and worked the same way (each class once; the
// windows those open only looked at and closed). The user answers through the interaction
// service as a user would: a sample value typed into a prompt, the first listed value for a pick,
// today for a date, No to a question that deletes, sends or leaves; the filter dialog and the
// small value dialogs are filled in and confirmed, every other window is left with Cancel.
//
// What it finds, each line "<where>: <what>":
// - faults: a text that says an entry has no window yet; a database error shown to the user or
//   logged by the server for the entry's statements (not a routine's own message); an exception
//   that escaped an entry; a find that asked for a value and then filtered on something else; a
//   document refused for its own caller's arguments; a key that does not run its entry; a window
//   that stayed open after Cancel;
// - noOps: the entries that changed nothing the user sees (no window, no question or message,
//   no print, mail or address, the window and the list as they were).
#include "scriptedinteraction.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class AppServerProcess;
class ProgramClient;
class QAbstractButton;
class QAction;
class QDialog;
class QMenu;
class QWidget;
class TfrmMDIChildBase;

class EntryWalker : public QObject
{
public:
    // The server's log is read for the database errors of each entry's statements (none: not read).
    EntryWalker(ProgramClient &program, const AppServerProcess *server);
    ~EntryWalker() override;

    // Every enabled entry of the tab of that caption on the list's first row; then, when a find
    // of the tab can empty the list, every entry still enabled on the empty list (where an entry
    // that changes nothing is one its rule should have disabled).
    void WalkTab(const QString &caption);
    // Every enabled entry of a window the test opened (shown modal or not); it is closed after.
    void WalkWindow(QWidget *window, const QString &where);
    // Runs one step as an entry of the window root (a scan, a key, a click the test makes), with
    // typed what the user types into its line prompts (empty: the sample), and judges it like one.
    struct StepResult
    {
        bool changed = false;  // the user sees something change
        QStringList windows;   // the classes of the windows it opened
        QStringList lines;     // what it asked and told, as the interaction service recorded it
    };
    StepResult RunStep(const QString &where, QWidget *root, const std::function<void()> &step, const QString &typed = QString());

    QStringList faults;
    QStringList noOps;
    // The classes of the windows the entries opened, and those whose entries were worked.
    QStringList opened;
    QStringList walked;
    // Entries run, each "<where>" once.
    QStringList ran;
    // Entries of the tabs not run again, by "<tab>: <path>" (those another login's walk ran the
    // same: the clerk's walk runs what the administrator's did not).
    QSet<QString> alreadyRun;
    // Whether the windows the entries open are worked too (else looked at and closed: another
    // login's walk worked them).
    bool workWindows = true;
    // Tabs whose list no find of theirs could empty.
    QStringList notEmptied;

    // Windows of these classes are filled in as a user fills them (each empty input given a
    // sample value, the first entry of each list chosen) and confirmed, not worked and cancelled:
    // the prompts whose answer is what their caller goes on with.
    QSet<QString> fillIn;
    // Entries not run, by "<tab or window class>: <path>" or a path's end ("> Exit"), with the
    // test's reason; a line of faults or noOps starts with the tab or window class.
    QHash<QString, QString> notRun;
    // The entry that fills a tab's list before its entries are worked (a list that opens empty),
    // by its path, and what the user types into its prompt.
    QHash<QString, QPair<QString, QString>> fill;
    // Of the entries under each of these menu paths (where their path starts so, in any window)
    // only the first runs: the others do the same with another name (a scan of another kind of
    // document), with the test's reason.
    QHash<QString, QString> firstOnly;
    // Windows of these classes are closed at once, neither worked nor filled in (windows whose
    // entries another program works).
    QSet<QString> closeOnly;

    // The test's own steps in a window of that class, run as it shows before it is worked (a
    // step that finds a fault adds it to faults).
    QHash<QString, std::function<void(QWidget *window)>> steps;
    // The entry being run, as the lines of faults name it.
    QString Where() const;

    // The user behind the interaction service while the walker lives.
    ScriptedInteraction user;
    // The text typed into a prompt; a find that empties a list types the other one.
    QString sampleText = QStringLiteral("Zqx");
    QString sampleNumber = QStringLiteral("2");
    QString noMatchText = QStringLiteral("Qq9Qq9Qq9");
    QString noMatchNumber = QStringLiteral("987654321");
    QDate sampleDate = QDate::currentDate();

private:
    struct Entry;
    struct Record;
    struct Look;

    QList<Entry> collect(QWidget *root, const QString &where);
    void collectMenu(QList<Entry> &entries, QSet<QAction *> &seen, QMenu *menu, const QString &prefix,
                     QList<QPointer<QMenu>> chain);
    void collectPopups(QList<Entry> &entries, QSet<QAction *> &seen, QWidget *root, const QString &where);
    // done: the paths of the window's class run so far (each is added as it runs); prepare: the
    // window brought back before each entry (none: its first row chosen).
    void walkEntries(QWidget *root, const QString &where, const QList<Entry> &entries, bool emptyList, QSet<QString> *done,
                     const std::function<void(const Entry &entry)> &prepare);
    // Runs an entry to set the list up, with that typed into its prompts; not judged. Whether it
    // ran (and asked for the typed text).
    bool quietly(const Entry &entry, QWidget *root, const QString &typed);
    // The list's find and sub filter as its labels show them.
    QString listState(TfrmMDIChildBase *tab) const;
    // Runs the entry if it is enabled; whether it ran.
    bool runEntry(QWidget *root, const QString &where, const Entry &entry, bool emptyList);
    void bringUp(const Entry &entry, QWidget *root);
    void settleShown(const Record &record);
    bool run(const Entry &entry, QWidget *root);
    void judge(const Record &record, const Look &before, const Look &after, QWidget *root, bool emptyList);
    Look look(QWidget *root) const;
    void toFirstRow(QWidget *root);
    bool emptyTheList(TfrmMDIChildBase *tab, const QList<Entry> &entries);
    int shownRows(QWidget *root) const;

    // A window was shown while an entry ran.
    void shown(QWidget *window);
    void handleWhenShown(QWidget *window);
    // A modal window found hidden while its loop still runs: a fault unless it leaves the loop
    // within the next turns of it.
    void endedUnseen(QDialog *dialog, int turns = 2);
    void handle(QWidget *window);
    void fillInAndConfirm(QWidget *window);
    void closeWindow(QWidget *window, const QString &where);
    // The answer to the question or prompt just asked.
    QVariant reply();
    QString sampleFor(const QString &label) const;
    void told(const QString &line);
    QString skipReason(const QString &where, const QString &path) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

    ProgramClient &m_program;
    const AppServerProcess *m_server;
    qsizetype m_logRead = 0;
    QList<Record *> m_records;
    QList<QPointer<QWidget>> m_handling;
    QHash<QString, QSet<QString>> m_done;
    // The windows (by "<window>|<menu path>") whose first entry of a firstOnly menu has run.
    QSet<QString> m_firstRun;
    // The tab being walked: the windows its entries open are named under it.
    QString m_tab;
    int m_depth = 0;
    // What the user types into a line prompt instead of the sample (setting a list up).
    QString m_typed;
    // Set while a window is being left with Cancel.
    bool m_closing = false;
    // Set while the walker opens a pop-up itself (to read or run its entries).
    bool m_collecting = false;
    std::unique_ptr<QObject> m_exceptionGuard;
};
