// Who may change, delete or mark a stored comment: the author on the day it was written;
// administrators may also delete (never edit) other users' and old comments; marking private or
// public is open to everybody.
#include "inventory/commentrules.h"

#include <QTest>

namespace tst_commentrules {

// Runs CommentRefusal over a table of cases and compares its answer, where an empty string means
// the action is allowed and anything else is the message refusing it. The function gets all it
// needs as arguments, so the rows do not depend on each other or on a date.
class TestCommentRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        // Held as int, a type that test columns take without registration; rules() casts it back
        // to TCommentAction.
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("admin");
        // Whether the comment's text was changed. It decides only for the author's own old
        // comment, where edit and post are refused with it and allowed without.
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("refusal");

        const QString otherChange = QStringLiteral("You Can Not Change Anyone Else's Comments...");
        const QString oldChange = QStringLiteral("You Can Not Change Old Comments...");
        const QString otherDelete = QStringLiteral("You Can Not Delete Anyone Else's Comments...");
        const QString oldDelete = QStringLiteral("You Can Not Delete Old Comments...");
        const int edit = int(TCommentAction::Edit), post = int(TCommentAction::Post);
        const int del = int(TCommentAction::Delete), mark = int(TCommentAction::Mark);

        // Both kinds of user go through the same expectations, which pins down that being an
        // administrator gives no further right to edit, post or mark.
        for (const bool admin : {false, true}) {
            const char *who = admin ? "admin" : "user";
            for (const int action : {edit, post}) {
                const char *what = action == edit ? "edit" : "post";
                QTest::addRow("%s %s own today", who, what) << action << true << false << admin << true << QString();
                QTest::addRow("%s %s own old typed", who, what) << action << true << true << admin << true << oldChange;
                // Only the text is protected by age: the private box of an old comment may change.
                QTest::addRow("%s %s own old untyped", who, what) << action << true << true << admin << false << QString();
                QTest::addRow("%s %s other today", who, what) << action << false << false << admin << true << otherChange;
                // Someone else's comment is refused even with its text untouched, and with the
                // message about the author, not about age: ownership is asked first.
                QTest::addRow("%s %s other old untyped", who, what) << action << false << true << admin << false << otherChange;
            }
            // Marking passes in the case that fails for edit and post: another's old comment, with
            // typed set.
            QTest::addRow("%s mark other old", who) << mark << false << true << admin << true << QString();
            QTest::addRow("%s mark own old", who) << mark << true << true << admin << false << QString();
        }
        // Deleting is listed by hand because here the administrator's answers differ. For a user
        // the author again comes before age, so another's old comment gets the message about other
        // people's comments.
        QTest::newRow("user delete own today") << del << true << false << false << false << QString();
        QTest::newRow("user delete own old") << del << true << true << false << false << oldDelete;
        QTest::newRow("user delete other today") << del << false << false << false << false << otherDelete;
        QTest::newRow("user delete other old") << del << false << true << false << false << otherDelete;
        QTest::newRow("admin delete own old") << del << true << true << true << false << QString();
        QTest::newRow("admin delete other today") << del << false << false << true << false << QString();
        QTest::newRow("admin delete other old") << del << false << true << true << false << QString();
    }

    void rules()
    {
        QFETCH(int, action);
        QFETCH(bool, own);
        QFETCH(bool, old);
        QFETCH(bool, admin);
        QFETCH(bool, typed);
        QFETCH(QString, refusal);
        QCOMPARE(CommentRefusal(TCommentAction(action), own, old, admin, typed), refusal);
    }
};

} // namespace tst_commentrules

QTEST_GUILESS_MAIN(tst_commentrules::TestCommentRules)
#include "tst_commentrules.moc"
