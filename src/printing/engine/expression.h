#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// The expression language of layouts. A text holds literal parts and [expressions]; an
// expression may end in "|mask" (a number mask for FormatFloat or a Qt date mask). Inside:
// Dataset.FIELD, variable names, numbers, 'texts', + - * /, comparisons = <> < > <= >=,
// AND OR NOT, IIF(cond, a, b), SUM/AVG/MIN/MAX(Dataset.FIELD), COUNT, COUNT(Dataset), PAGE,
// PAGES, DATE, TIME, LINE. "[[" in a text is a literal "[".

struct ExprNode
{
    enum class Type { Literal, Field, Variable, Builtin, Aggregate, Iif, Unary, Binary };
    enum class Op { None, Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Neg };
    enum class Builtin { Page, Pages, Date, Time, Line };
    enum class Aggregate { Sum, Count, Avg, Min, Max };

    Type type = Type::Literal;
    QVariant value;   // literal
    QString dataset;  // field, aggregate (the dataset whose rows it runs over; empty: the master band's)
    QString name;     // field or variable name
    Op op = Op::None;
    Builtin builtin = Builtin::Page;
    Aggregate aggregate = Aggregate::Sum;
    QList<std::shared_ptr<ExprNode>> args;
    // Set by whoever keeps the running values of an aggregate.
    int slot = -1;
};
using ExprPtr = std::shared_ptr<ExprNode>;

// What an expression reads; each call returns false with a message when it cannot answer.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    virtual bool field(const ExprNode &node, QVariant &value, QString &error) const = 0;
    virtual bool variable(const QString &name, QVariant &value, QString &error) const = 0;
    virtual bool aggregate(const ExprNode &node, QVariant &value, QString &error) const = 0;
    virtual QVariant builtin(ExprNode::Builtin which) const = 0;
};

// Parses the inside of one pair of brackets (without the mask); null and a message on error.
ExprPtr parseExpression(const QString &text, QString *error);
bool evaluate(const ExprNode &node, const ExpressionContext &context, QVariant &value, QString &error);
// Calls visit for the node and every node below it.
void visitNodes(const ExprPtr &node, const std::function<void(ExprNode &)> &visit);

// A value as printed: numbers with a FormatFloat mask, dates and times with a Qt date mask,
// anything else as text; no mask gives the general form.
QString formatValue(const QVariant &value, const QString &mask);

// A memo text parsed once and evaluated for each row.
class TextTemplate
{
public:
    struct Segment
    {
        QString literal;
        ExprPtr expression;
        QString mask;
    };

    // False with a message naming the column of the fault.
    bool parse(const QString &text, QString *error);
    bool evaluate(const ExpressionContext &context, QString &out, QString &error) const;
    bool isConstant() const;
    const QList<Segment> &segments() const { return m_segments; }
    QList<Segment> &segments() { return m_segments; }

private:
    QList<Segment> m_segments;
};
