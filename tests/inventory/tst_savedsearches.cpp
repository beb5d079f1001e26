// The saved searches of the User Items tab: the allowed ids are whole numbers only, and the
// rows become groups and sub-filters as their headings allow.
#include "inventory/savedsearches.h"

#include <QTest>

namespace tst_savedsearches {

using Row = std::tuple<QString, QString, QString>;

class TestSavedSearches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allowedIdsAreWholeNumbers_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("missing") << QString() << QList<qint64>{};
        QTest::newRow("plain") << "12,7, 9" << QList<qint64>{12, 7, 9};
        QTest::newRow("repeated and empty parts") << "3,,3, ,4" << QList<qint64>{3, 4};
        QTest::newRow("SQL smuggled into the list") << "5) or (1=1,6" << QList<qint64>{6};
        QTest::newRow("decimals and words") << "1.5,abc,8" << QList<qint64>{8};
    }

    void allowedIdsAreWholeNumbers()
    {
        QFETCH(QString, setting);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(ParseAllowedSearchIds(setting), ids);
    }

    void headingsOpenGroupsOfTheirOwnName()
    {
        // Read as the list query orders them: group name, heading first, then order number.
        const QList<TSavedSearchEntry> entries = ArrangeSavedSearches({
            Row{QStringLiteral("A"), QStringLiteral("Group A"), QString()},
            Row{QStringLiteral("A"), QStringLiteral("A first"), QStringLiteral("(1=1)")},
            Row{QStringLiteral("A"), QStringLiteral("A second"), QStringLiteral("(2=2)")},
            Row{QStringLiteral("A"), QStringLiteral("Second heading"), QString()},
            // Group B's heading is not allowed: its search stands at the top level.
            Row{QStringLiteral("B"), QStringLiteral("B alone"), QStringLiteral("(3=3)")},
            Row{QStringLiteral("C"), QStringLiteral("Group C"), QString()},
            Row{QStringLiteral("D"), QStringLiteral("D top"), QStringLiteral("(4=4)")},
        });
        QStringList shown;
        for (const TSavedSearchEntry &entry : entries)
            shown << (entry.condition.isEmpty() ? QStringLiteral("[%1]").arg(entry.caption)
                                                : entry.group + QLatin1Char('/') + entry.caption);
        QCOMPARE(shown, (QStringList{QStringLiteral("[Group A]"), QStringLiteral("Group A/A first"),
                                     QStringLiteral("Group A/A second"), QStringLiteral("/B alone"),
                                     QStringLiteral("[Group C]"), QStringLiteral("/D top")}));
    }
};

} // namespace tst_savedsearches

QTEST_MAIN(tst_savedsearches::TestSavedSearches)
#include "tst_savedsearches.moc"
