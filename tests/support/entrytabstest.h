#pragma once

// The test of a program that works every entry of some tabs (entrytests.h): each tab walked as
// each of its users, in the order given (another login walks only what the ones before it left),
// its findings compared with the program's reviewed tables.
#include "entrytests.h"

#include <QObject>

#include <utility>

class EntryTabsTest : public QObject
{
    Q_OBJECT

public:
    // walks: the tabs as "<user>" and "<tab caption>", in the order they are walked.
    EntryTabsTest(EntryTables tables, QList<std::pair<QString, QString>> walks);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyEntryAnswers_data();
    void everyEntryAnswers();

private:
    EntryWalks m_walks;
    QList<std::pair<QString, QString>> m_tabs;
};

// Runs the test of those tabs in a program of its own.
int RunEntryTabs(int argc, char *argv[], EntryTables tables, QList<std::pair<QString, QString>> walks);
