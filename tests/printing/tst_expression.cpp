// The layout expression language on its own: texts with [expressions], fields, variables,
// IIF, arithmetic, number and date masks, and the messages of faulty texts.
#include "printing/engine/expression.h"
#include "printing/engine/layout.h"

#include <QTest>

namespace tst_report_expression {

namespace {

// Stands in for a report's data, with lookups in two tables. Names are put in upper case before
// the search, so the keys must be inserted in upper case or they are never found.
class TableContext : public ExpressionContext
{
public:
    QHash<QString, QVariant> fields;    // "MASTER.FIELD"
    QHash<QString, QString> variables;  // "NAME" -> expression

    bool field(const ExprNode &node, QVariant &value, QString &error) const override
    {
        const QString k = node.dataset.toUpper() + QLatin1Char('.') + node.name.toUpper();
        if (!fields.contains(k)) {
            // The message repeats the name as it was written in the text, not in the upper case
            // used for the search.
            error = QStringLiteral("field \"%1.%2\" does not exist").arg(node.dataset, node.name);
            return false;
        }
        value = fields.value(k);
        return true;
    }
    // A variable holds the source of an expression, which is parsed anew on each use and evaluated
    // in this same context. That is how TOTAL can refer to a field.
    bool variable(const QString &name, QVariant &value, QString &error) const override
    {
        if (!variables.contains(name.toUpper())) {
            error = QStringLiteral("unknown variable \"%1\"").arg(name);
            return false;
        }
        const ExprPtr e = parseExpression(variables.value(name.toUpper()), &error);
        // A failed parse gives a null pointer and has already filled in the error, so the
        // evaluation is skipped and the parser's message stays.
        return e && evaluate(*e, *this, value, error);
    }
    // SUM and COUNT both give 42, whatever field they name. The tests check that the call is
    // recognised and its result formatted, not that anything is added up.
    bool aggregate(const ExprNode &, QVariant &value, QString &) const override
    {
        value = 42.0;
        return true;
    }
    // Fixed values keep the expected texts independent of the clock. The numbers are doubles, yet
    // page 3.0 must print as "3".
    QVariant builtin(ExprNode::Builtin which) const override
    {
        switch (which) {
        case ExprNode::Builtin::Page: return 3.0;
        case ExprNode::Builtin::Pages: return 7.0;
        case ExprNode::Builtin::Date: return QDate(2026, 12, 1);
        case ExprNode::Builtin::Time: return QTime(14, 25, 1);
        case ExprNode::Builtin::Line: return 5.0;
        }
        return QVariant();
    }
};

// The record that all the texts are evaluated against. It has a value of each sort that the
// formatting treats differently: text, fraction, integer, date with and without a time, null, and
// a number held as text.
TableContext carContext()
{
    TableContext c;
    c.fields.insert(QStringLiteral("MASTER.CTRL_NUM"), QStringLiteral("A100"));
    c.fields.insert(QStringLiteral("MASTER.SALE_AMOUNT"), 1234.5);
    c.fields.insert(QStringLiteral("MASTER.LOT"), qint64(17));
    c.fields.insert(QStringLiteral("MASTER.SALE_DATE"), QDateTime(QDate(2026, 1, 31), QTime(14, 25, 1)));
    // Midnight counts as having no time, so this value prints as 01/02/2026 while SALE_DATE prints
    // its time too.
    c.fields.insert(QStringLiteral("MASTER.RECEIVED"), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    c.fields.insert(QStringLiteral("MASTER.REMARKS"), QVariant());
    c.fields.insert(QStringLiteral("MASTER1.CHARGE"), QStringLiteral("25.00"));
    // The inner quotes are needed because the value is an expression; without them jsmith would be
    // read as the name of another variable.
    c.variables.insert(QStringLiteral("USERNAME"), QStringLiteral("'jsmith'"));
    // Too large for 32 bits, and it must come out with all its digits and no exponent.
    c.variables.insert(QStringLiteral("CODE"), QStringLiteral("450000001234"));
    c.variables.insert(QStringLiteral("EMPTY"), QStringLiteral("''"));
    c.variables.insert(QStringLiteral("QUOTE"), QStringLiteral("'it''s'"));
    c.variables.insert(QStringLiteral("TOTAL"), QStringLiteral("[Master.SALE_AMOUNT] + 100"));
    return c;
}

} // namespace

class TestExpression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal only") << "Sale Receipt" << "Sale Receipt";
        QTest::newRow("string field") << "Lot [Master.CTRL_NUM]" << "Lot A100";
        QTest::newRow("field name case") << "[master.ctrl_num]" << "A100";
        QTest::newRow("float field general") << "[Master.SALE_AMOUNT]" << "1234.5";
        QTest::newRow("integer field") << "#[Master.LOT]" << "#17";
        QTest::newRow("null field") << "<[Master.REMARKS]>" << "<>";
        QTest::newRow("number mask") << "[Master.SALE_AMOUNT|#,##0.00]" << "1,234.50";
        QTest::newRow("dollar mask") << "[Master.SALE_AMOUNT|$#,##0.00]" << "$1,234.50";
        // The field holds the text "25.00"; the mask turns it into a number first, which gives
        // 25.0.
        QTest::newRow("number text with mask") << "[Master1.CHARGE|0.0]" << "25.0";
        QTest::newRow("date mask") << "[Master.SALE_DATE|MM/dd/yyyy]" << "01/31/2026";
        QTest::newRow("date time default") << "[Master.SALE_DATE]" << "01/31/2026 2:25:01 PM";
        QTest::newRow("date at midnight default") << "[Master.RECEIVED]" << "01/02/2026";
        QTest::newRow("variable text") << "By [USERNAME]" << "By jsmith";
        QTest::newRow("variable number") << "[CODE]" << "450000001234";
        QTest::newRow("empty variable") << "<[EMPTY]>" << "<>";
        QTest::newRow("doubled quote") << "[QUOTE]" << "it's";
        // The variable adds 100 to the field, 1234.5 + 100 = 1334.5, and the mask then applies to
        // the result.
        QTest::newRow("variable with field") << "[TOTAL|0.00]" << "1334.50";
        QTest::newRow("page of pages") << "Page [PAGE] of [PAGES]" << "Page 3 of 7";
        QTest::newRow("date") << "[DATE]" << "12/01/2026";
        QTest::newRow("date masked") << "[DATE|yyyy-MM-dd]" << "2026-12-01";
        QTest::newRow("time masked") << "[TIME|hh:mm]" << "14:25";
        QTest::newRow("line") << "[LINE]." << "5.";
        QTest::newRow("sum") << "[SUM(Master.SALE_AMOUNT)|0.00]" << "42.00";
        QTest::newRow("count") << "[COUNT] cars" << "42 cars";
        QTest::newRow("iif true") << "[IIF(Master.SALE_AMOUNT > 1000, 'big', 'small')]" << "big";
        QTest::newRow("iif false") << "[IIF(Master.LOT >= 18, 'late', 'early')]" << "early";
        QTest::newRow("iif text equal") << "[IIF(Master.CTRL_NUM = 'A100', 'yes', 'no')]" << "yes";
        QTest::newRow("iif not equal") << "[IIF(Master.CTRL_NUM <> 'A100', 'yes', 'no')]" << "no";
        // A null field equals the empty text, so the first branch is taken.
        QTest::newRow("iif null is empty") << "[IIF(Master.REMARKS = '', 'none', Master.REMARKS)]" << "none";
        QTest::newRow("iif and") << "[IIF(Master.LOT > 10 AND Master.LOT < 20, 'teen', '-')]" << "teen";
        // Both sides of the OR are false: LOT is 17, so the negated comparison fails, and 1 is not
        // 2.
        QTest::newRow("iif or not") << "[IIF(NOT Master.LOT = 17 OR 1 = 2, 'x', 'y')]" << "y";
        // Inside an expression a field may have brackets of its own, so the first "]" does not end
        // the outer one.
        QTest::newRow("iif nested brackets") << "[IIF([Master.LOT] <= 17, [Master.CTRL_NUM], '')]" << "A100";
        QTest::newRow("iif with mask") << "[IIF(1 < 2, Master.SALE_AMOUNT, 0)|0.0]" << "1234.5";
        // Works out as 1234.5 - 34.5 = 1200, times 2 is 2400, divided by 4 is 600, printed without
        // decimals.
        QTest::newRow("arithmetic") << "[(Master.SALE_AMOUNT - 34.5) * 2 / 4]" << "600";
        QTest::newRow("negative") << "[-Master.LOT]" << "-17";
        QTest::newRow("concatenation") << "[Master.CTRL_NUM + '-' + USERNAME]" << "A100-jsmith";
        // Compared as texts, "25.00" would come before "9" and give b; as numbers, 25 is greater
        // than 9.
        QTest::newRow("numeric text compares as number") << "[IIF(Master1.CHARGE > 9, 'a', 'b')]" << "a";
        QTest::newRow("escaped bracket") << "[[not an expression]" << "[not an expression]";
        // literalMemoText() must escape the text so that parsing gives it back unchanged,
        // including a double bracket that was there already.
        QTest::newRow("literal memo text") << literalMemoText(QStringLiteral("Pool [North] [[x]")) << "Pool [North] [[x]";
        QTest::newRow("two expressions") << "[Master.CTRL_NUM]/[Master.LOT]" << "A100/17";
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TextTemplate t;
        QString error;
        QVERIFY2(t.parse(text, &error), qPrintable(error));
        QString out;
        QVERIFY2(t.evaluate(carContext(), out, error), qPrintable(error));
        QCOMPARE(out, expected);
    }

    // Two sorts of fault share this table. Those found while parsing give a column counted from 1
    // and quote the source; those found while evaluating, such as a missing field or a division by
    // zero, give the bare message.
    void faults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing field") << "[Master.NO_SUCH]" << "field \"Master.NO_SUCH\" does not exist";
        QTest::newRow("unknown variable") << "[NOBODY]" << "unknown variable \"NOBODY\"";
        // "Total " takes up six characters, so the open bracket is at column 7.
        QTest::newRow("unclosed bracket") << "Total [Master.LOT" << "\"[\" without \"]\" at column 7 of \"Total [Master.LOT\"";
        QTest::newRow("unclosed parenthesis")
            << "[IIF(1 = 1, 'a', 'b']" << "in [IIF(1 = 1, 'a', 'b']: expected \")\" at column 20 of \"IIF(1 = 1, 'a', 'b'\"";
        QTest::newRow("iif arguments") << "[IIF(1, 2)]" << "in [IIF(1, 2)]: IIF needs three arguments at column 1 of \"IIF(1, 2)\"";
        QTest::newRow("unknown function") << "[FOO(1)]" << "in [FOO(1)]: unknown function FOO at column 1 of \"FOO(1)\"";
        QTest::newRow("sum without field") << "[SUM(3)]" << "in [SUM(3)]: SUM needs a field of a dataset at column 1 of \"SUM(3)\"";
        // The quotes pair up as 'a,' and then open again before the last ")", so the closing
        // bracket falls inside a text that never ends and does not count.
        QTest::newRow("unterminated text") << "[IIF(1=1,'a,'b')]" << "\"[\" without \"]\" at column 1 of \"[IIF(1=1,'a,'b')]\"";
        // Here the quotes do pair up: 'a,' is a whole text, and the b after it at column 13 stands
        // where a parenthesis is expected.
        QTest::newRow("misplaced quote") << "[IIF(1=1,'a,'b]" << "in [IIF(1=1,'a,'b]: expected \")\" at column 13 of \"IIF(1=1,'a,'b\"";
        QTest::newRow("trailing token") << "[Master.LOT Master.LOT]" << "in [Master.LOT Master.LOT]: unexpected \"Master.LOT\" at column 12 of \"Master.LOT Master.LOT\"";
        QTest::newRow("division by zero") << "[Master.LOT / 0]" << "division by zero";
        QTest::newRow("text arithmetic") << "[Master.CTRL_NUM * 2]" << "cannot calculate with \"A100\" and \"2\"";
    }

    void faults()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        TextTemplate t;
        QString why;
        QString out;
        // Parsing and evaluating write to the same variable, so one comparison covers both. A text
        // that parses has to fail when evaluated.
        if (t.parse(text, &why))
            QVERIFY(!t.evaluate(carContext(), out, why));
        QCOMPARE(why, error);
    }
};

} // namespace tst_report_expression

QTEST_GUILESS_MAIN(tst_report_expression::TestExpression)
#include "tst_expression.moc"
