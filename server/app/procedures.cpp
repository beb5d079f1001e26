/*
 * Calls a database function or procedure by the name a client gives and returns its outputs.
 * procedureTarget turns the name into schema and function, lookUp reads the signatures of all
 * overloads from the catalog, and mismatch tests them against the client's input items; exactly
 * one overload must fit. callProcedure then builds a SELECT or CALL with named arguments and bound
 * values, and reads the first row back into a ParamList. The catalog is asked anew at each call,
 * so a changed signature takes effect at once.
 */
#include "app/procedures.h"

#include "core/pgconnection.h"
#include "core/pgtypes.h"

#include <QRegularExpression>

namespace {

struct Argument
{
    QString name;
    Oid type = 0;
    char mode = 'i'; // i in, o out, b inout, v variadic, t table column
    // Set for pseudo-types such as anyelement, which stand for whatever type the call supplies.
    bool pseudo = false;

    bool isInput() const { return mode == 'i' || mode == 'b' || mode == 'v'; }
    bool isOutput() const { return mode == 'o' || mode == 'b' || mode == 't'; }
};

struct Candidate
{
    char kind = 'f';
    // How many input arguments have a default; PostgreSQL requires these to be the last inputs.
    int defaults = 0;
    Oid returnType = 0;
    QList<Argument> arguments;
};

// The catalog leaves proallargtypes and proargmodes null when all arguments are plain inputs, and
// proargnames null when none is named; the coalesce calls fill in 'i' modes and empty names so
// that the arrays unnest side by side. The left join keeps a function without arguments as one row
// with a null type. lookUp depends on the order by oid and position.
const QString kLookupSql = QStringLiteral(
    "SELECT p.oid, p.prokind, p.pronargdefaults, p.prorettype, a.type, a.mode, a.name, t.typtype "
    "FROM pg_catalog.pg_proc p "
    "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
    "LEFT JOIN LATERAL unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), "
    "    coalesce(p.proargmodes, array_fill('i'::\"char\", ARRAY[p.pronargs::int])), "
    "    coalesce(p.proargnames, array_fill(''::text, "
    "        ARRAY[cardinality(coalesce(p.proallargtypes, p.proargtypes::oid[]))]))) "
    "    WITH ORDINALITY AS a(type, mode, name, ord) ON true "
    "LEFT JOIN pg_catalog.pg_type t ON t.oid = a.type "
    "WHERE n.nspname = $1 AND p.proname = $2 "
    "ORDER BY p.oid, a.ord");

// Identifiers cannot be bound as parameters, so they are quoted into the text with inner quotes
// doubled: a"b becomes "a""b". Quoting also fixes the case, so names must already be spelled as
// the catalog has them.
QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QList<Candidate> lookUp(PgConnection &db, const ProcedureTarget &target)
{
    BoundParams params;
    params.add(PgType::Text, target.schema.toUtf8());
    params.add(PgType::Text, target.name.toUtf8());
    const PgResultPtr result = db.exec(kLookupSql, params);
    QList<Candidate> candidates;
    QByteArray currentOid;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const QByteArray oid = PQgetvalue(result.get(), row, 0);
        // Rows of one overload are adjacent, so a new oid starts a new candidate.
        if (oid != currentOid) {
            currentOid = oid;
            Candidate candidate;
            candidate.kind = PQgetvalue(result.get(), row, 1)[0];
            candidate.defaults = QByteArray(PQgetvalue(result.get(), row, 2)).toInt();
            candidate.returnType = QByteArray(PQgetvalue(result.get(), row, 3)).toUInt();
            candidates.append(candidate);
        }
        // The single row of a function without arguments: the candidate stays, with an empty list.
        if (PQgetisnull(result.get(), row, 4))
            continue;
        Argument argument;
        argument.type = QByteArray(PQgetvalue(result.get(), row, 4)).toUInt();
        argument.mode = PQgetvalue(result.get(), row, 5)[0];
        argument.name = QString::fromUtf8(PQgetvalue(result.get(), row, 6));
        argument.pseudo = PQgetvalue(result.get(), row, 7)[0] == 'p';
        candidates.last().arguments.append(argument);
    }
    return candidates;
}

// The items that carry input: everything the client did not mark as output only.
QList<const ParamItem *> inputItems(const ParamList &params)
{
    // The pointers lead into params, which must stay alive and unchanged while they are used.
    QList<const ParamItem *> items;
    for (const ParamItem &item : params) {
        if (item.direction() != ParamDirection::Output)
            items.append(&item);
    }
    return items;
}

// Why a candidate cannot take the items, or an empty text when it can.
QString mismatch(const Candidate &candidate, const QList<const ParamItem *> &items, const QString &procedure)
{
    // First each item must name an input argument, then each input without a default must have an
    // item. An argument that fails the second test is reported by its catalog name.
    for (const ParamItem *item : items) {
        const bool known = std::any_of(candidate.arguments.cbegin(), candidate.arguments.cend(), [&](const Argument &a) {
            return a.isInput() && a.name.compare(item->name(), Qt::CaseInsensitive) == 0;
        });
        if (!known)
            return QStringLiteral("Procedure %1 has no input parameter %2").arg(procedure, item->name());
    }
    qsizetype inputs = std::count_if(candidate.arguments.cbegin(), candidate.arguments.cend(),
                                     [](const Argument &a) { return a.isInput(); });
    qsizetype position = 0;
    for (const Argument &argument : candidate.arguments) {
        if (!argument.isInput())
            continue;
        // With three inputs and one default, positions 0 and 1 are below 3 - 1 = 2 and required,
        // while position 2 may be left out.
        const bool required = position++ < inputs - candidate.defaults;
        const bool given = std::any_of(items.cbegin(), items.cend(), [&](const ParamItem *item) {
            return argument.name.compare(item->name(), Qt::CaseInsensitive) == 0;
        });
        if (required && !given)
            return QStringLiteral("Procedure %1 needs the parameter %2").arg(procedure, argument.name);
    }
    return {};
}

ParamType paramTypeOf(ColumnType type)
{
    // Apart from dates the number is carried over unchanged, so both enums must keep the same
    // values for the same types.
    switch (type) {
    case ColumnType::Date:
        return ParamType::DateTime;
    default:
        return ParamType(quint8(type));
    }
}

} // namespace

ProcedureTarget procedureTarget(QStringView name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    // "QUENDRIX.PKG_X.PROC" becomes pkg_x and proc, and "PL_X" becomes quendrix and pl_x. The
    // prefix is dropped only when something follows it.
    QStringList parts = name.trimmed().toString().toLower().split(QLatin1Char('.'));
    if (parts.size() > 1 && parts.constFirst() == QLatin1String("quendrix"))
        parts.removeFirst();
    // Empty parts fail the pattern too, so "pkg_x." is refused.
    const bool valid = (parts.size() == 1 || parts.size() == 2)
        && std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) { return identifier.match(part).hasMatch(); });
    if (!valid)
        throw EDatabaseError(QStringLiteral("Invalid procedure name \"%1\"").arg(name.left(100)));
    if (parts.size() == 1)
        return {QStringLiteral("quendrix"), parts.at(0)};
    // Only the owner schema and the packages hold what a client may call; the system's own
    // functions (ending other sessions, changing settings) are not reached by name.
    if (!parts.at(0).startsWith(QLatin1String("pkg_")))
        throw EDatabaseError(QStringLiteral("Invalid procedure name \"%1\"").arg(name.left(100)));
    return {parts.at(0), parts.at(1)};
}

ParamList callProcedure(PgConnection &db, const ProcCall &call)
{
    const ProcedureTarget target = procedureTarget(call.name);
    const QList<Candidate> candidates = lookUp(db, target);
    if (candidates.isEmpty())
        throw EDatabaseError(QStringLiteral("Procedure %1 does not exist").arg(call.name));
    const QList<const ParamItem *> items = inputItems(call.params);

    const Candidate *chosen = nullptr;
    QString reason;
    for (const Candidate &candidate : candidates) {
        const QString why = mismatch(candidate, items, call.name);
        if (!why.isEmpty()) {
            reason = why;
            continue;
        }
        // Defaults make this possible: given only a, both f(a) and f(a, b default 0) fit. The call
        // is refused rather than one of them picked.
        if (chosen)
            throw EDatabaseError(QStringLiteral("Procedure %1 is ambiguous for the parameters given").arg(call.name));
        chosen = &candidate;
    }
    // reason holds the mismatch of the last overload tried, which explains the failure only when
    // there was just one.
    if (!chosen)
        throw EDatabaseError(candidates.size() == 1 ? reason
                                                    : QStringLiteral("No procedure %1 takes the parameters given").arg(call.name));
    // The catalog also lists aggregates and window functions, which cannot be called this way.
    if (chosen->kind != 'f' && chosen->kind != 'p')
        throw EDatabaseError(QStringLiteral("%1 is not a procedure or function").arg(call.name));

    // Named notation: the client's items may come in any order.
    BoundParams params;
    QStringList arguments;
    // Kept in argument order, which is also the order of the result's columns; the loop over the
    // columns below matches them by index.
    QList<const Argument *> outputs;
    for (const Argument &argument : chosen->arguments) {
        if (argument.isOutput())
            outputs.append(&argument);
        if (argument.isInput()) {
            const ParamItem *item = call.params.find(argument.name);
            // An input without an item is left out of the call so that its default applies;
            // mismatch has already made sure that it has one.
            if (item && item->direction() != ParamDirection::Output) {
                // A pseudo-type is no type for a value, so the parameter goes as unknown and the
                // server settles its type.
                bindItemAs(params, *item, argument.pseudo ? PgType::Unknown : argument.type);
                // The count after binding is the number of the parameter just added, so bindItemAs
                // must add exactly one. The second one bound gives, for example, "p_id" => $2.
                arguments.append(quoteIdentifier(argument.name) + QStringLiteral(" => $") + QString::number(params.count()));
            }
        } else if (chosen->kind == 'p' && argument.mode == 'o') {
            // CALL takes a placeholder for each OUT argument.
            arguments.append(quoteIdentifier(argument.name) + QStringLiteral(" => NULL"));
        }
    }
    const QString function = quoteIdentifier(target.schema) + QLatin1Char('.') + quoteIdentifier(target.name)
        + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Selecting from the function spreads several OUT arguments, or a returned row, over separate
    // columns instead of one composite value.
    const QString sql = chosen->kind == 'p' ? QStringLiteral("CALL ") + function : QStringLiteral("SELECT * FROM ") + function;
    const PgResultPtr result = db.exec(sql, params);

    ParamList out;
    // A void function still yields one column, which would otherwise come back as a "Result".
    if (chosen->kind == 'f' && outputs.isEmpty() && chosen->returnType == PgType::Void)
        return out;
    const int columns = PQnfields(result.get());
    // Only the first row is read. When a function returns no row, its outputs are still listed, as
    // nulls with their types.
    const bool hasRow = PQntuples(result.get()) > 0;
    for (int c = 0; c < columns; ++c) {
        const PgColumn column = describeColumn(result.get(), c);
        QString name = column.desc.name;
        ParamDirection direction = ParamDirection::Output;
        // A function without OUT arguments that returns a row type has columns but no outputs;
        // these keep their column names, and only a lone column becomes "Result".
        if (c < outputs.size()) {
            name = outputs.at(c)->name;
            direction = outputs.at(c)->mode == 'b' ? ParamDirection::InputOutput : ParamDirection::Output;
        } else if (outputs.isEmpty() && columns == 1) {
            name = QStringLiteral("Result");
        }
        // The client looks for its own spelling, so a name it listed replaces the catalog's.
        if (const ParamItem *asked = call.params.find(name))
            name = asked->name();
        const QVariant value = hasRow ? readCell(column, result.get(), 0, c) : QVariant();
        // A null goes out with the column's type, so the client can still tell what kind of value
        // is missing.
        if (value.isValid())
            out.add(name, value, direction);
        else
            out.addNull(name, paramTypeOf(column.desc.type), direction);
    }
    return out;
}
