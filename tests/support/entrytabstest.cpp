/*
 * Runs the walks of an EntryWalks as a Qt test, one data row for each user and tab in the order
 * given. The rows share that one object, so a later login's row leaves out what earlier rows ran.
 */
#include "entrytabstest.h"

#include "frame/startup/zeltoapplication.h"

EntryTabsTest::EntryTabsTest(EntryTables tables, QList<std::pair<QString, QString>> walks)
    : m_walks(std::move(tables))
    , m_tabs(std::move(walks))
{
}

void EntryTabsTest::initTestCase()
{
    const QString error = m_walks.fixture.start();
    // Asked before the error is checked: start() returns an empty text when the database is not
    // valid.
    REQUIRE_TESTDB(*m_walks.fixture.db);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void EntryTabsTest::cleanupTestCase()
{
    m_walks.end();
}

void EntryTabsTest::everyEntryAnswers_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("tab");
    for (const auto &[user, tab] : std::as_const(m_tabs))
        QTest::newRow(qPrintable(user + u' ' + tab)) << user << tab;
}

void EntryTabsTest::everyEntryAnswers()
{
    QFETCH(QString, user);
    QFETCH(QString, tab);
    const QString differ = m_walks.walkTab(user, tab);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

int RunEntryTabs(int argc, char *argv[], EntryTables tables, QList<std::pair<QString, QString>> walks)
{
    TZeltoApplication app(argc, argv);
    EntryTabsTest test(std::move(tables), std::move(walks));
    return RunEntryTests(&test, argc, argv);
}
