/*
 * Turns texts with bracketed expressions into printed text in two stages: parsing builds a tree of
 * shared nodes once, and evaluation walks that tree as often as needed. The recursive-descent
 * parser has one method per precedence level, each calling the next tighter one, and signals
 * trouble by a null node plus a recorded message. Evaluation asks the caller's context for fields,
 * variables, built-ins and aggregates and computes the rest itself. Typing is loose: null counts
 * as zero in arithmetic, and text may stand in for a number. Decimals stay exact through negation
 * and printing, and through sums and differences that fit an amount.
 */
#include "printing/engine/expression.h"

#include "common/decimal.h"
#include "common/money.h"
#include "frame/ucl/formatfloat.h"

#include <cmath>
#include <optional>

namespace {

// The kind must be checked along with the text: a quoted '(' and a real parenthesis carry the same
// text, since quotes are removed from String tokens.
struct Token
{
    enum class Kind { End, Number, String, Ident, Symbol };
    Kind kind = Kind::End;
    QString text;
    int column = 0;
};

class Parser
{
public:
    // Reading the first token here sets up the rule the parse methods rely on: m_token is the next
    // token not yet consumed.
    explicit Parser(const QString &text) : m_text(text) { advance(); }

    // A complete tree is not enough for success. Leftover input, as in "1 2", is a fault, and an
    // unterminated text is recorded by the tokenizer while the tree still gets built, so the error
    // text decides.
    ExprPtr parseAll()
    {
        ExprPtr node = parseOr();
        if (node && m_token.kind != Token::Kind::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(m_token.text));
        return m_error.isEmpty() ? node : nullptr;
    }
    QString error() const { return m_error; }

private:
    // Only the first message is kept, because callers further up may fail again as a consequence.
    // The stored column counts from zero and the printed one from one: "1 +" ends too early at
    // column 4.
    void fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at column %2 of \"%3\"").arg(what).arg(m_token.column + 1).arg(m_text);
    }

    // Replaces m_token with the next token and moves m_pos past it. At the end of the text it
    // leaves an End token whose column is the text's length, and further calls change nothing.
    void advance()
    {
        const QString &t = m_text;
        while (m_pos < t.size() && t.at(m_pos).isSpace())
            ++m_pos;
        m_token = Token();
        m_token.column = int(m_pos);
        if (m_pos >= t.size())
            return;
        const QChar c = t.at(m_pos);
        // A dot starts a number only when a digit follows, so ".5" is a number. Exponents are not
        // read: "1e3" becomes the number 1 and the name e3, which is then rejected as unexpected.
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < t.size() && t.at(m_pos + 1).isDigit())) {
            qsizetype end = m_pos;
            // Takes every dot along, so "1.2.3" is one token and is reported whole as a bad number
            // by parsePrimary.
            while (end < t.size() && (t.at(end).isDigit() || t.at(end) == QLatin1Char('.')))
                ++end;
            m_token.kind = Token::Kind::Number;
            m_token.text = t.mid(m_pos, end - m_pos);
            m_pos = end;
        } else if (c == QLatin1Char('\'')) {
            QString s;
            qsizetype i = m_pos + 1;
            bool closed = false;
            while (i < t.size()) {
                // A doubled quote inside a text stands for one quote: 'It''s' yields It's. A
                // single one closes the text.
                if (t.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                s += t.at(i++);
            }
            m_token.kind = Token::Kind::String;
            m_token.text = s;
            m_pos = i;
            if (!closed)
                fail(QStringLiteral("unterminated text"));
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = m_pos;
            // Dots belong to the name, so Dataset.FIELD arrives as one token and is split in
            // parsePrimary. No spaces are possible around the dot.
            auto nameChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.'); };
            while (end < t.size() && nameChar(t.at(end)))
                ++end;
            m_token.kind = Token::Kind::Ident;
            m_token.text = t.mid(m_pos, end - m_pos);
            m_pos = end;
        } else {
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            // Two characters are tried first, as otherwise "<=" would come out as "<" followed by
            // "=". Any other character becomes a symbol of its own and is left for the parser to
            // refuse.
            const QString two = t.mid(m_pos, 2);
            m_token.kind = Token::Kind::Symbol;
            m_token.text = twoChar.contains(two) ? two : QString(c);
            m_pos += m_token.text.size();
        }
    }

    bool isSymbol(const char *s) const { return m_token.kind == Token::Kind::Symbol && m_token.text == QLatin1String(s); }
    bool isKeyword(const char *s) const
    {
        return m_token.kind == Token::Kind::Ident && m_token.text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    }
    bool expect(const char *s)
    {
        if (!isSymbol(s)) {
            fail(QStringLiteral("expected \"%1\"").arg(QLatin1String(s)));
            return false;
        }
        advance();
        return true;
    }

    // The operands are handles to shared nodes, so building a level copies no subtree.
    static ExprPtr binary(ExprNode::Op op, ExprPtr a, ExprPtr b)
    {
        auto n = std::make_shared<ExprNode>();
        n->type = ExprNode::Type::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // OR binds loosest: "a OR b AND c" becomes a OR (b AND c), because each operand is a whole
    // parseAnd. The loop groups repeated ORs from the left.
    ExprPtr parseOr()
    {
        ExprPtr left = parseAnd();
        while (left && isKeyword("OR")) {
            advance();
            ExprPtr right = parseAnd();
            if (!right)
                return nullptr;
            left = binary(ExprNode::Op::Or, left, right);
        }
        return left;
    }

    ExprPtr parseAnd()
    {
        ExprPtr left = parseNot();
        while (left && isKeyword("AND")) {
            advance();
            ExprPtr right = parseNot();
            if (!right)
                return nullptr;
            left = binary(ExprNode::Op::And, left, right);
        }
        return left;
    }

    // NOT stands below AND but above the comparisons, so "NOT a = b" negates the whole comparison.
    // The recursion accepts NOT NOT.
    ExprPtr parseNot()
    {
        if (isKeyword("NOT")) {
            advance();
            ExprPtr inner = parseNot();
            if (!inner)
                return nullptr;
            auto n = std::make_shared<ExprNode>();
            n->type = ExprNode::Type::Unary;
            n->op = ExprNode::Op::Not;
            n->args = {inner};
            return n;
        }
        return parseComparison();
    }

    // Takes at most one comparison and does not loop. In "a < b < c" the second "<" is left over
    // and ends up as a fault, while parentheses allow comparing a comparison's result.
    ExprPtr parseComparison()
    {
        ExprPtr left = parseAdditive();
        if (!left)
            return nullptr;
        static const QList<QPair<const char *, ExprNode::Op>> ops = {
            {"=", ExprNode::Op::Eq}, {"<>", ExprNode::Op::Ne}, {"<", ExprNode::Op::Lt},
            {">", ExprNode::Op::Gt}, {"<=", ExprNode::Op::Le}, {">=", ExprNode::Op::Ge}};
        // The table's order does not matter, since isSymbol compares the complete token and "<"
        // cannot match "<=".
        for (const auto &[symbol, op] : ops) {
            if (isSymbol(symbol)) {
                advance();
                ExprPtr right = parseAdditive();
                return right ? binary(op, left, right) : nullptr;
            }
        }
        return left;
    }

    // Looping instead of recursing on the right side groups from the left: 10 - 3 - 2 is (10 - 3)
    // - 2 = 5, not 9.
    ExprPtr parseAdditive()
    {
        ExprPtr left = parseMultiplicative();
        while (left && (isSymbol("+") || isSymbol("-"))) {
            const ExprNode::Op op = isSymbol("+") ? ExprNode::Op::Add : ExprNode::Op::Sub;
            advance();
            ExprPtr right = parseMultiplicative();
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    // Multiplication and division share one level and group from the left, so 12 / 2 * 3 is 18.
    ExprPtr parseMultiplicative()
    {
        ExprPtr left = parseUnary();
        while (left && (isSymbol("*") || isSymbol("/"))) {
            const ExprNode::Op op = isSymbol("*") ? ExprNode::Op::Mul : ExprNode::Op::Div;
            advance();
            ExprPtr right = parseUnary();
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    // The sign binds tighter than any binary operator, and the recursion permits "2 - -3".
    ExprPtr parseUnary()
    {
        if (isSymbol("-")) {
            advance();
            ExprPtr inner = parseUnary();
            if (!inner)
                return nullptr;
            auto n = std::make_shared<ExprNode>();
            n->type = ExprNode::Type::Unary;
            n->op = ExprNode::Op::Neg;
            n->args = {inner};
            return n;
        }
        return parsePrimary();
    }

    // Expects m_token to be the opening parenthesis. An empty list means either "()" or a fault,
    // so the caller must look at m_error to tell them apart.
    QList<ExprPtr> parseArguments()
    {
        QList<ExprPtr> args;
        advance(); // (
        if (isSymbol(")")) {
            advance();
            return args;
        }
        for (;;) {
            ExprPtr a = parseOr();
            if (!a)
                return {};
            args << a;
            if (isSymbol(",")) {
                advance();
                continue;
            }
            if (!expect(")"))
                return {};
            return args;
        }
    }

    // Consumes one operand: a number, a text, a bracketed expression, a function call or a name. A
    // missing operand is reported here, which is how "1 +" and "IIF(a,)" fail.
    ExprPtr parsePrimary()
    {
        auto n = std::make_shared<ExprNode>();
        switch (m_token.kind) {
        case Token::Kind::End:
            fail(QStringLiteral("expression ends too early"));
            return nullptr;
        case Token::Kind::Number: {
            bool ok = false;
            const double v = m_token.text.toDouble(&ok);
            if (!ok) {
                fail(QStringLiteral("bad number \"%1\"").arg(m_token.text));
                return nullptr;
            }
            n->value = v;
            advance();
            return n;
        }
        case Token::Kind::String:
            n->value = m_token.text;
            advance();
            return n;
        case Token::Kind::Symbol:
            // Square brackets group like parentheses, but each must be closed by its own kind.
            if (isSymbol("(") || isSymbol("[")) {
                const char *close = isSymbol("(") ? ")" : "]";
                advance();
                ExprPtr inner = parseOr();
                if (!inner || !expect(close))
                    return nullptr;
                return inner;
            }
            fail(QStringLiteral("unexpected \"%1\"").arg(m_token.text));
            return nullptr;
        case Token::Kind::Ident:
            break;
        }
        const QString ident = m_token.text;
        const int identColumn = m_token.column;
        advance();
        const QString upper = ident.toUpper();
        // The parenthesis is tested before names are classified, so any name followed by one is a
        // call, and PAGE(1) fails as an unknown function.
        if (isSymbol("(")) {
            QList<ExprPtr> args = parseArguments();
            if (!m_error.isEmpty())
                return nullptr;
            return function(upper, args, identColumn);
        }
        const qsizetype dot = ident.indexOf(QLatin1Char('.'));
        // Exactly one dot with something on both sides makes a field: "D.AMT" gives dataset D and
        // name AMT. "a." and "a.b.c" go on to the bad-name fault below.
        if (dot > 0 && dot < ident.size() - 1 && ident.indexOf(QLatin1Char('.'), dot + 1) < 0) {
            n->type = ExprNode::Type::Field;
            n->dataset = ident.left(dot);
            n->name = ident.mid(dot + 1);
            return n;
        }
        if (dot >= 0) {
            // The name is already consumed, so the column is set back to make the message point at
            // it and not at the token after it.
            m_token.column = identColumn;
            fail(QStringLiteral("bad name \"%1\"").arg(ident));
            return nullptr;
        }
        static const QList<QPair<QString, ExprNode::Builtin>> builtins = {
            {QStringLiteral("PAGE"), ExprNode::Builtin::Page}, {QStringLiteral("PAGES"), ExprNode::Builtin::Pages},
            {QStringLiteral("DATE"), ExprNode::Builtin::Date}, {QStringLiteral("TIME"), ExprNode::Builtin::Time},
            {QStringLiteral("LINE"), ExprNode::Builtin::Line}};
        for (const auto &[word, which] : builtins) {
            if (upper == word) {
                n->type = ExprNode::Type::Builtin;
                n->builtin = which;
                return n;
            }
        }
        // COUNT is the one function usable without parentheses; it then has no dataset.
        if (upper == QLatin1String("COUNT"))
            return function(upper, {}, identColumn);
        // The name keeps its spelling as written, whereas keywords, functions and built-ins are
        // matched without regard to case.
        n->type = ExprNode::Type::Variable;
        n->name = ident;
        return n;
    }

    // Checks the arguments when the layout is parsed, so evaluate can take args by index without
    // testing their number. The name must already be in upper case.
    ExprPtr function(const QString &upper, const QList<ExprPtr> &args, int column)
    {
        auto n = std::make_shared<ExprNode>();
        auto argumentFault = [&](const QString &what) {
            m_token.column = column;
            fail(what);
            return nullptr;
        };
        if (upper == QLatin1String("IIF")) {
            if (args.size() != 3)
                return argumentFault(QStringLiteral("IIF needs three arguments"));
            n->type = ExprNode::Type::Iif;
            n->args = args;
            return n;
        }
        static const QList<QPair<QString, ExprNode::Aggregate>> aggregates = {
            {QStringLiteral("SUM"), ExprNode::Aggregate::Sum}, {QStringLiteral("AVG"), ExprNode::Aggregate::Avg},
            {QStringLiteral("MIN"), ExprNode::Aggregate::Min}, {QStringLiteral("MAX"), ExprNode::Aggregate::Max},
            {QStringLiteral("COUNT"), ExprNode::Aggregate::Count}};
        for (const auto &[word, which] : aggregates) {
            if (upper != word)
                continue;
            n->type = ExprNode::Type::Aggregate;
            n->aggregate = which;
            if (which == ExprNode::Aggregate::Count) {
                if (args.size() > 1)
                    return argumentFault(QStringLiteral("COUNT takes at most a dataset name"));
                if (args.size() == 1) {
                    // A bare word parses as a variable, so COUNT(Cars) arrives with a Variable
                    // node whose name is taken as the dataset. The argument itself is not stored
                    // and is never evaluated.
                    if (args.first()->type != ExprNode::Type::Variable)
                        return argumentFault(QStringLiteral("COUNT takes a dataset name"));
                    n->dataset = args.first()->name;
                }
                return n;
            }
            if (args.size() != 1)
                return argumentFault(QStringLiteral("%1 needs one argument").arg(word));
            // The rows an aggregate runs over are those of the first dataset its argument reads.
            visitNodes(args.first(), [&](ExprNode &inner) {
                if (inner.type == ExprNode::Type::Field && n->dataset.isEmpty())
                    n->dataset = inner.dataset;
            });
            // An argument made only of constants or variables, such as SUM(1), names no rows to
            // run over.
            if (n->dataset.isEmpty())
                return argumentFault(QStringLiteral("%1 needs a field of a dataset").arg(word));
            n->args = args;
            return n;
        }
        return argumentFault(QStringLiteral("unknown function %1").arg(upper));
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_token;
    QString m_error;
};

// Tells values that are numbers by type from texts that merely read as one; the operators treat
// the two differently.
bool isNumber(const QVariant &v)
{
    if (Decimal::holds(v))
        return true;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

// Reads a value as a double where possible: booleans as 1 or 0, invalid or null values as 0, and
// text if all of it is a number once trimmed. False means out holds nothing useful.
bool numberOf(const QVariant &v, double &out)
{
    if (isNumber(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? 1 : 0;
        return true;
    }
    if (!v.isValid() || v.isNull()) {
        out = 0;
        return true;
    }
    bool ok = false;
    out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

// Decides conditions. Text is true unless it is empty or spells "false" in any case, so the text
// '0' is true while the number 0 is false.
bool truth(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    if (!v.isValid() || v.isNull())
        return false;
    const QString s = v.toString();
    return !s.isEmpty() && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QString defaultText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Decimals have to be caught before the isNumber test, which also accepts them and would send
    // them through a double.
    if (Decimal::holds(value))
        return FormatDecimal(QString(), value.value<Decimal>().toString());
    if (isNumber(value))
        return FormatFloat(QString(), value.toDouble());
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as a plain date and left out of the print.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("MM/dd/yyyy"))
                                         : dt.toString(QStringLiteral("MM/dd/yyyy h:mm:ss AP"));
    }
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(QStringLiteral("h:mm:ss AP"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

// Numbers compare as numbers when both sides read as numbers and one of them is one; dates as
// dates; the rest as text.
int compareValues(const QVariant &a, const QVariant &b)
{
    double x = 0;
    double y = 0;
    // One side must be a number by type: 10 against '9' compares numerically, but the texts '10'
    // and '9' compare as text, which puts '10' first. A null equals 0 here.
    if ((isNumber(a) || isNumber(b)) && numberOf(a, x) && numberOf(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (isDate(a) && isDate(b)) {
        const QDateTime p = a.toDateTime();
        const QDateTime q = b.toDateTime();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    return QString::compare(defaultText(a), defaultText(b));
}

// An amount when the value is an exact number that Money holds (a decimal or an integer).
std::optional<Money> exactAmount(const QVariant &v)
{
    // Doubles get no amount, so any sum involving one is done in floating point.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return Money::fromVariant(v);
    default:
        return Decimal::holds(v) ? v.value<Decimal>().toMoney() : std::nullopt;
    }
}

// Serves the four arithmetic operators; evaluate has handled all others before calling it. Null
// operands count as 0, so a null divisor is reported as division by zero.
bool arithmetic(ExprNode::Op op, const QVariant &a, const QVariant &b, QVariant &value, QString &error)
{
    // Amounts add and subtract exactly, so that a footer's difference of two sums is exact.
    if ((op == ExprNode::Op::Add || op == ExprNode::Op::Sub) && (Decimal::holds(a) || Decimal::holds(b))) {
        const std::optional<Money> x = exactAmount(a);
        const std::optional<Money> y = exactAmount(b);
        // Both sides need an exact amount. A decimal plus a null or a double fails this test and
        // continues below in floating point.
        if (x && y) {
            try {
                value = QVariant::fromValue(Decimal::fromMoney(op == ExprNode::Op::Add ? *x + *y : *x - *y));
                return true;
            } catch (const EMoneyOverflow &) {
                // beyond amounts: on in floating point
            }
        }
    }
    double x = 0;
    double y = 0;
    // For "+" at least one side must be a number by type, otherwise it joins texts: '1' + '2' is
    // "12", while '1' + 2 is 3. The other operators have no text meaning, so '5' - '2' is
    // calculated as 3.
    const bool numbers = numberOf(a, x) && numberOf(b, y) && (isNumber(a) || isNumber(b) || op != ExprNode::Op::Add);
    if (op == ExprNode::Op::Add && !numbers) {
        value = QString(defaultText(a) + defaultText(b));
        return true;
    }
    if (!numbers) {
        error = QStringLiteral("cannot calculate with \"%1\" and \"%2\"").arg(defaultText(a), defaultText(b));
        return false;
    }
    switch (op) {
    case ExprNode::Op::Add: value = x + y; break;
    case ExprNode::Op::Sub: value = x - y; break;
    case ExprNode::Op::Mul: value = x * y; break;
    default:
        // Tested explicitly because a floating-point division by zero would yield infinity or NaN
        // instead of failing.
        if (y == 0) {
            error = QStringLiteral("division by zero");
            return false;
        }
        value = x / y;
        break;
    }
    return true;
}

} // namespace

// Writes to error only on failure, so a caller's earlier message survives a successful parse.
ExprPtr parseExpression(const QString &text, QString *error)
{
    Parser parser(text);
    ExprPtr node = parser.parseAll();
    if (!node && error)
        *error = parser.error();
    return node;
}

// Visits a node before its arguments, from left to right, which is why an aggregate finds the
// first dataset written in its argument. The visitor gets the shared node itself, so its changes
// last.
void visitNodes(const ExprPtr &node, const std::function<void(ExprNode &)> &visit)
{
    if (!node)
        return;
    visit(*node);
    // The const view keeps the loop from detaching the list while it is walked.
    for (const ExprPtr &a : std::as_const(node->args))
        visitNodes(a, visit);
}

// Evaluates recursively and stops at the first failure, passing the message up unchanged. The tree
// is only read, so the same tree can be evaluated repeatedly with different contexts.
bool evaluate(const ExprNode &node, const ExpressionContext &context, QVariant &value, QString &error)
{
    switch (node.type) {
    case ExprNode::Type::Literal:
        value = node.value;
        return true;
    case ExprNode::Type::Field:
        return context.field(node, value, error);
    case ExprNode::Type::Variable:
        return context.variable(node.name, value, error);
    case ExprNode::Type::Builtin:
        value = context.builtin(node.builtin);
        return true;
    case ExprNode::Type::Aggregate:
        return context.aggregate(node, value, error);
    case ExprNode::Type::Iif: {
        QVariant condition;
        if (!evaluate(*node.args.at(0), context, condition, error))
            return false;
        // Only the chosen branch is evaluated: IIF(D.N = 0, 0, D.A / D.N) never divides when D.N
        // is 0.
        return evaluate(*node.args.at(truth(condition) ? 1 : 2), context, value, error);
    }
    case ExprNode::Type::Unary: {
        QVariant inner;
        if (!evaluate(*node.args.at(0), context, inner, error))
            return false;
        if (node.op == ExprNode::Op::Not) {
            value = !truth(inner);
            return true;
        }
        // Changing the sign in the text keeps every digit: 12.50 becomes -12.50, and -3 becomes 3.
        // Going through a double could round.
        if (Decimal::holds(inner) && inner.value<Decimal>().isFinite()) {
            const QByteArray text = inner.value<Decimal>().text();
            value = QVariant::fromValue(*Decimal::fromText(text.startsWith('-') ? text.mid(1) : QByteArray("-") + text));
            return true;
        }
        double x = 0;
        if (!numberOf(inner, x)) {
            error = QStringLiteral("\"%1\" is not a number").arg(defaultText(inner));
            return false;
        }
        value = -x;
        return true;
    }
    case ExprNode::Type::Binary: {
        QVariant a;
        if (!evaluate(*node.args.at(0), context, a, error))
            return false;
        // AND and OR stop early, so IIF conditions can guard a division.
        if (node.op == ExprNode::Op::And && !truth(a)) {
            value = false;
            return true;
        }
        if (node.op == ExprNode::Op::Or && truth(a)) {
            value = true;
            return true;
        }
        QVariant b;
        if (!evaluate(*node.args.at(1), context, b, error))
            return false;
        switch (node.op) {
        case ExprNode::Op::And:
        // The first operand did not settle the result, so the second one alone decides it for both
        // operators. The result is a boolean, not the operand's own value.
        case ExprNode::Op::Or: value = truth(b); return true;
        case ExprNode::Op::Eq: value = compareValues(a, b) == 0; return true;
        case ExprNode::Op::Ne: value = compareValues(a, b) != 0; return true;
        case ExprNode::Op::Lt: value = compareValues(a, b) < 0; return true;
        case ExprNode::Op::Gt: value = compareValues(a, b) > 0; return true;
        case ExprNode::Op::Le: value = compareValues(a, b) <= 0; return true;
        case ExprNode::Op::Ge: value = compareValues(a, b) >= 0; return true;
        default: return arithmetic(node.op, a, b, value, error);
        }
    }
    }
    return false;
}

// The value's type decides how the mask is read, so the same mask text means different things for
// a date and a number.
QString formatValue(const QVariant &value, const QString &mask)
{
    if (mask.isEmpty())
        return defaultText(value);
    if (isDate(value))
        return value.typeId() == QMetaType::QDate ? value.toDate().toString(mask) : value.toDateTime().toString(mask);
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(mask);
    double x = 0;
    if (Decimal::holds(value))
        return FormatDecimal(mask, value.value<Decimal>().toString());
    // Texts that read as numbers take the mask too, and a boolean prints as 1 or 0 under it. Nulls
    // are kept out because numberOf would turn them into 0; they print as nothing.
    if (isNumber(value) || ((!value.isNull() && value.isValid()) && numberOf(value, x))) {
        // Needed again, since for a number by type the condition above is decided before numberOf
        // runs and x is still 0.
        numberOf(value, x);
        return FormatFloat(mask, x);
    }
    return defaultText(value);
}

// Splits a text into literal and expression segments. "Total: [SUM(D.AMT)|0.00]" gives the literal
// "Total: " and the expression SUM(D.AMT) with mask 0.00. After a failure the segments before the
// fault remain, so the template must not be evaluated then.
bool TextTemplate::parse(const QString &text, QString *error)
{
    m_segments.clear();
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        // Find the closing bracket at depth zero, outside quoted texts; note a top-level '|'.
        int depth = 0;
        // A doubled quote inside a text flips this twice and leaves it as it was, so the scan
        // agrees with the tokenizer about where texts end. Thus 'a|b' starts no mask and ']'
        // closes nothing.
        bool quoted = false;
        qsizetype bar = -1;
        qsizetype end = -1;
        for (qsizetype j = i + 1; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (d == QLatin1Char('\''))
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (d == QLatin1Char('['))
                ++depth;
            else if (d == QLatin1Char(']')) {
                if (depth == 0) {
                    end = j;
                    break;
                }
                --depth;
            } else if (d == QLatin1Char('|') && depth == 0 && bar < 0)
                bar = j;
        }
        if (end < 0) {
            if (error)
                *error = QStringLiteral("\"[\" without \"]\" at column %1 of \"%2\"").arg(i + 1).arg(text);
            return false;
        }
        if (!literal.isEmpty()) {
            m_segments.append({literal, nullptr, QString()});
            literal.clear();
        }
        // In the example above "[" is at 7, the bar at 18 and "]" at 23, so the expression is the
        // 10 characters from 8 and the mask the 4 from 19.
        const qsizetype exprEnd = bar >= 0 ? bar : end;
        const QString source = text.mid(i + 1, exprEnd - i - 1);
        QString why;
        ExprPtr expr = parseExpression(source, &why);
        if (!expr) {
            if (error)
                *error = QStringLiteral("in [%1]: %2").arg(source, why);
            return false;
        }
        const QString mask = bar >= 0 ? text.mid(bar + 1, end - bar - 1).trimmed() : QString();
        m_segments.append({QString(), expr, mask});
        i = end + 1;
    }
    if (!literal.isEmpty())
        m_segments.append({literal, nullptr, QString()});
    return true;
}

// Joins the segments in order. On failure out holds the part built so far, so only a true result
// makes it usable.
bool TextTemplate::evaluate(const ExpressionContext &context, QString &out, QString &error) const
{
    out.clear();
    for (const Segment &s : m_segments) {
        if (!s.expression) {
            out += s.literal;
            continue;
        }
        QVariant value;
        // The leading :: is required, because the member of the same name hides the free function.
        if (!::evaluate(*s.expression, context, value, error))
            return false;
        out += formatValue(value, s.mask);
    }
    return true;
}

// A constant template gives the same text for every context. An empty text has no segments and
// counts as constant.
bool TextTemplate::isConstant() const
{
    for (const Segment &s : m_segments) {
        if (s.expression)
            return false;
    }
    return true;
}
