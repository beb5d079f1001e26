#pragma once

// What the programs that work every entry of a subsystem's windows share: the demo database
// behind a server of their own, the program logged in as a demo user, and the comparison of what
// a walk found with the test's reviewed tables. Header-only, over entrywalk.h.
#include "appserverprocess.h"
#include "entrywalk.h"
#include "programclient.h"
#include "testdb.h"

#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The demo database, its server and the program logged in as one of the demo's users.
class EntryFixture
{
public:
    QTemporaryDir dir;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<AppServerProcess> server;
    std::unique_ptr<ProgramClient> program;
    QString login;

    // Empty when the database and the server are up, else why not; without a database the
    // caller's REQUIRE_TESTDB(*db) says why.
    QString start()
    {
        QStandardPaths::setTestModeEnabled(true);
        db = std::make_unique<TestDb>(TestDb::demoTemplate());
        if (!db->isValid())
            return QString();
        const QString hash = AppServerProcess::hashPassword(kPassword);
        if (hash.isEmpty()
            || !db->exec(QStringLiteral("UPDATE quendrix.app_users SET password_hash = '%1' "
                                        "WHERE logindomain = 'DEMO' AND username IN ('admin', 'clerk')")
                             .arg(hash)))
            return QStringLiteral("the demo users' passwords were not set");
        server = std::make_unique<AppServerProcess>(*db);
        if (!server->start())
            return server->error();
        return QString();
    }

    // The program logged in as that demo user (the one before logs out first); null when the
    // login failed.
    ProgramClient *as(const QString &user)
    {
        if (program && login == user)
            return program.get();
        program.reset();
        login = user;
        program = std::make_unique<ProgramClient>(*server, QStringLiteral("DEMO"), user, kPassword,
                                                  dir.filePath(user));
        if (!program->loggedIn()) {
            program.reset();
            login.clear();
        }
        return program.get();
    }

    ~EntryFixture()
    {
        program.reset();
        ForgetTestServer();
    }
};

// Fails the test when what a walk found and the test's reviewed table differ: a line the table
// does not name (a new fault, a new entry that does nothing) or a line of the table nothing
// found any more (mended: it leaves the table). A table key names a line as it starts.
// A key that starts with "~" is a regular expression a line contains (one reason for the same
// entry in every window: "~ > nav\\w+ > First$").
inline bool NamesLine(const QString &key, const QString &line)
{
    if (key.startsWith(u'~'))
        return QRegularExpression(key.mid(1)).match(line).hasMatch();
    return line.startsWith(key);
}

// foundBefore: what earlier walks of the same windows found (another login's), which keeps a line
// of the table as found.
// keepsLines: a line of the table nothing found does not fail (an entry that changes nothing on
// the rows the walk meets may change something on others).
inline QString FindingsDiffer(const QStringList &found, const QMap<QString, QString> &table, const QString &what,
                              const QStringList &foundBefore = {}, bool keepsLines = false)
{
    QStringList unreviewed;
    QStringList gone;
    for (const QString &line : found) {
        bool named = false;
        for (auto it = table.constBegin(); it != table.constEnd() && !named; ++it)
            named = NamesLine(it.key(), line);
        if (!named)
            unreviewed << line;
    }
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        bool seen = false;
        for (const QString &line : found + foundBefore)
            seen = seen || NamesLine(it.key(), line);
        if (!seen && !it.key().startsWith(u'~') && !keepsLines)
            gone << it.key();
    }
    unreviewed.removeDuplicates();
    // The whole list goes to the output: a failure's own message is cut short.
    for (const QString &line : std::as_const(unreviewed))
        qInfo().noquote() << what << "not reviewed:" << line;
    for (const QString &key : std::as_const(gone))
        qInfo().noquote() << what << "no longer found:" << key;
    QString message;
    if (!unreviewed.isEmpty())
        message += QStringLiteral("\n%1 not in the reviewed table:\n  ").arg(what) + unreviewed.join(QStringLiteral("\n  "));
    if (!gone.isEmpty())
        message += QStringLiteral("\nin the reviewed table of %1 but not found any more:\n  ").arg(what) + gone.join(QStringLiteral("\n  "));
    return message;
}

// Runs the test object with every line of what a walk found in the output (a long walk writes
// more lines than the test library's default keeps).
inline int RunEntryTests(QObject *test, int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!arguments.contains(QStringLiteral("-maxwarnings")))
        arguments << QStringLiteral("-maxwarnings") << QStringLiteral("0");
    return QTest::qExec(test, arguments);
}

// The windows every program fills in as a user does rather than working them: the prompts whose
// answer their caller goes on with.
inline void FillInThePrompts(EntryWalker &walker)
{
    walker.fillIn << QStringLiteral("TdlgFilter") << QStringLiteral("TfrmYearMakeModel");
}

// The entries that change nothing the user sees in any window where the walk meets them, and why
// that is right there (keys are regular expressions a line contains).
inline QMap<QString, QString> NothingToSeeAnywhere()
{
    return {
        {QStringLiteral("~(Action > Unselect All|key Ctrl\\+U \\(Action > Unselect All\\))( \\(empty list\\))?$"),
         QStringLiteral("only the current row is selected, and Unselect All keeps it")},
        {QStringLiteral("~(Action > Select All|key Ctrl\\+A \\(Action > Select All\\))( \\(empty list\\))?$"),
         QStringLiteral("enabled while the list is open: a list of one row or none has nothing more to select")},
        {QStringLiteral("~Action > Remember Selected Items( \\(empty list\\))?$"),
         QStringLiteral("keeps the selected ids for a later find; nothing shows until that find")},
        {QStringLiteral("~(> Refresh( \\w+)?|key F5 \\([^)]*> Refresh( \\w+)?\\))( \\(empty list\\))?$"),
         QStringLiteral("reads the rows again, and nobody changed them meanwhile")},
        {QStringLiteral("~: (dbNavigator|nav\\w+) > (First|Prior)$"), QStringLiteral("the grid is on its first row already")},
        {QStringLiteral("~: (dbNavigator|nav\\w+) > (Next|Last)$"), QStringLiteral("the grid holds one row or none")},
        {QStringLiteral("~\\[Scan\\] > Prompt For E-Fax/E-Mail after Scan$"),
         QStringLiteral("a check mark in the Scan menu: it changes what the next scan asks")},
        {QStringLiteral("~ > \\w+: \\[Apply\\]$"), QStringLiteral("nothing was changed: Apply has nothing to save")},
        {QStringLiteral("~: (popup lbEstimates > View File|popup lstFiles > .*|\\[View File\\]|\\[Erase File \\.\\.\\.\\])$"),
         QStringLiteral("the file list is empty: there is no file to act on")},
        {QStringLiteral("~: \\[Clear Barcode Data\\]$"), QStringLiteral("the barcode fields are still empty when it runs")},
        {QStringLiteral("~: popup \\w+ > (Un)?[Ss]elect All\\b[^>]*$"), QStringLiteral("the grid holds one row or none")},
        {QStringLiteral("~: \\[Find\\.\\.\\.\\] > All$"), QStringLiteral("the list shows all its rows already")},
        {QStringLiteral("~: \\[Send Email\\] > Other \\(empty list\\)$"),
         QStringLiteral("no rule turns it off; the mailing makes one e-mail per selected row, and the empty list has none")},
        {QStringLiteral("~: \\[A/R Charges\\] \\(empty list\\)$"),
         QStringLiteral("on whenever it is visible; it opens the charges of the row's vendor, and the empty list has no row")},
        {QStringLiteral("~ > TfrmEditCarAssignment: \\[btnCalculateDamage\\]$"),
         QStringLiteral("sets the primary damage the damage boxes give, which is what the field holds already")},
        {QStringLiteral("~ > TfrmFRPreview: \\[Find\\]$"), QStringLiteral("the preview's find box is empty: Find looks for what is typed there")},
        {QStringLiteral("~ > TfrmNetworkCarsPayment: popup Grid > Vehicle (Edit|Charges|Checks)\\.\\.\\.$"),
         QStringLiteral("the window lists no vehicle until a search finds some: the entries act on the row, and there is none")},
        {QStringLiteral("~: (\\[Find\\.\\.\\.\\] > Last (Alt\\.)?Stock #|key [^ ]+ \\(\\[Find\\.\\.\\.\\] > Last (Alt\\.)?Stock #\\))$"),
         QStringLiteral("to be looked at: finds again by the last stock number looked for, which the list may show already")},
    };
}

// The faults found in every program's vehicle lists and not mended yet, each with its cause (keys
// are regular expressions a line contains).
inline QMap<QString, QString> KnownEverywhere()
{
    return {};
}

// A program's reviewed tables: the faults being mended elsewhere and the entries that change
// nothing, each line with its reason (keys name a line as it starts: "<tab>: <entry path>" or
// "<tab> > <window class>: <entry path>"), and how its walker works the lists.
struct EntryTables
{
    QMap<QString, QString> known;
    QMap<QString, QString> nothingToSee;
    QHash<QString, QString> notRun;
    QHash<QString, QString> firstOnly;
    QHash<QString, QPair<QString, QString>> fill;
    QSet<QString> fillIn;
    QSet<QString> closeOnly;
    // The test's own steps in a window of that class as it shows, before it is worked.
    QHash<QString, std::function<void(QWidget *window, EntryWalker &walker)>> steps;
};

// The walk of a program's tabs, one login at a time, compared with its tables.
class EntryWalks
{
public:
    explicit EntryWalks(EntryTables tables) : m_tables(std::move(tables))
    {
        const QMap<QString, QString> anywhere = NothingToSeeAnywhere();
        for (auto it = anywhere.constBegin(); it != anywhere.constEnd(); ++it)
            m_tables.nothingToSee.insert(it.key(), it.value());
        const QMap<QString, QString> everywhere = KnownEverywhere();
        for (auto it = everywhere.constBegin(); it != everywhere.constEnd(); ++it)
            m_tables.known.insert(it.key(), it.value());
        // What every program leaves out or runs once.
        m_tables.firstOnly.insert(QStringLiteral("[Scan] > "), QStringLiteral("each kind of document is scanned alike; the first shows the path"));
        m_tables.notRun.insert(QStringLiteral(">Repeat Group"), QStringLiteral("repeats every entry of the group, each worked on its own"));
    }

    EntryFixture fixture;

    // The walker logged in as the user (the one before goes); null when the login failed.
    EntryWalker *as(const QString &user)
    {
        if (m_walker && m_user == user)
            return m_walker.get();
        m_walker.reset();
        ProgramClient *program = fixture.as(user);
        if (!program)
            return nullptr;
        m_user = user;
        m_walker = std::make_unique<EntryWalker>(*program, fixture.server.get());
        FillInThePrompts(*m_walker);
        m_walker->fillIn += m_tables.fillIn;
        m_walker->closeOnly += m_tables.closeOnly;
        m_walker->notRun = m_tables.notRun;
        m_walker->fill = m_tables.fill;
        m_walker->firstOnly = m_tables.firstOnly;
        EntryWalker *walker = m_walker.get();
        for (auto it = m_tables.steps.constBegin(); it != m_tables.steps.constEnd(); ++it) {
            const auto step = it.value();
            walker->steps.insert(it.key(), [walker, step](QWidget *window) { step(window, *walker); });
        }
        return walker;
    }

    // Walks the tab as the user; empty when what it found is what the tables name for the tab.
    QString walkTab(const QString &user, const QString &tab)
    {
        EntryWalker *walker = as(user);
        if (!walker)
            return QStringLiteral("DEMO\\%1 cannot log in").arg(user);
        const qsizetype faults = walker->faults.size();
        const qsizetype noOps = walker->noOps.size();
        const qsizetype ran = walker->ran.size();
        // Another login walks only what differs from the walks before it: the entries its
        // rights leave it that no walk before ran; the windows they open were worked then.
        walker->alreadyRun = m_ranBefore.value(tab);
        walker->workWindows = !m_ranBefore.contains(tab);
        walker->WalkTab(tab);
        qInfo().noquote() << user << tab << ":" << walker->ran.size() - ran << "entries run";
        for (const QString &line : walker->ran.mid(ran))
            m_ranBefore[tab] << line;
        const QStringList faultsFound = walker->faults.mid(faults);
        const QStringList noOpsFound = walker->noOps.mid(noOps);
        const QString differ =
            FindingsDiffer(faultsFound, ofTab(m_tables.known, tab), QStringLiteral("faults"), m_faultsBefore.value(tab))
            + FindingsDiffer(noOpsFound, ofTab(m_tables.nothingToSee, tab), QStringLiteral("entries that change nothing"),
                             m_noOpsBefore.value(tab), true);
        m_faultsBefore[tab] += faultsFound;
        m_noOpsBefore[tab] += noOpsFound;
        return differ;
    }

    // The lines of the table of known faults that start with the prefix.
    QMap<QString, QString> known(const QString &prefix) const
    {
        QMap<QString, QString> lines;
        for (auto it = m_tables.known.constBegin(); it != m_tables.known.constEnd(); ++it) {
            if (it.key().startsWith(prefix))
                lines.insert(it.key(), it.value());
        }
        return lines;
    }

    void end()
    {
        m_walker.reset();
        fixture.program.reset();
    }

private:
    static QMap<QString, QString> ofTab(const QMap<QString, QString> &table, const QString &tab)
    {
        QMap<QString, QString> lines;
        for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
            if (it.key().startsWith(u'~') || it.key().startsWith(tab + u':') || it.key().startsWith(tab + QStringLiteral(" > ")))
                lines.insert(it.key(), it.value());
        }
        return lines;
    }

    EntryTables m_tables;
    // What each tab's walks found so far, by tab.
    QHash<QString, QStringList> m_faultsBefore;
    QHash<QString, QStringList> m_noOpsBefore;
    // The entries each tab's walks ran so far, by "<tab>: <path>".
    QHash<QString, QSet<QString>> m_ranBefore;
    std::unique_ptr<EntryWalker> m_walker;
    QString m_user;
};
