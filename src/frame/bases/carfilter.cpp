/*
 * Turns a find record, made of a kind, a field and up to two values, into a readable label, an SQL
 * condition with bound parameters or a yes/no test of a row in memory. FilterSQL and Accepts are
 * two readings of the same record, switched on the same kind numbers, so a change to one kind
 * usually concerns both. Small helpers convert dates and split typed lists into the form each side
 * reads. The rest tidies what a user types into a list and saves finds to, or reads them from, an
 * INI-style text file. No find is remembered between calls.
 */
#include "frame/bases/carfilter.h"
#include "frame/bases/listfilter.h"
#include "frame/bases/listprompts.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace CarFilter {

namespace {

using ListFilter::DateKey;

QString text(const QVariant &value)
{
    return ListFilter::ValueText(value);
}

bool inList(const QString &item, const QString &list)
{
    // Both sides are wrapped in commas so that only a whole item matches: 12 is not found in
    // 112,120, because ,112,120, does not hold ,12, while 120 is found at the end. The list must
    // have no blanks around its commas.
    return QString(QStringLiteral(",") + list + QStringLiteral(",")).contains(QString(QStringLiteral(",") + item + QStringLiteral(",")));
}

double number(const QString &value)
{
    bool ok = false;
    const double d = value.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// The date finds hold their dates as the record filter compares them ("2026/03/09") or, when
// the server runs them, as the server reads them ("09-MAR-2026"); a saved filter file can carry
// either to the other kind of list, so both sides read both.
QDate findDate(const QString &value)
{
    const QDate date = QDate::fromString(value.trimmed(), QStringLiteral("yyyy/MM/dd"));
    return date.isValid() ? date : DateOfFilterText(value);
}

QString clientDate(const QString &value)
{
    const QDate date = findDate(value);
    // Year, month and day stand in that order with fixed widths, so plain text comparison also
    // sorts by date: 2026/03/09 comes before 2026/12/01. Accepts relies on this for date ranges.
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : value;
}

QString serverDate(const QString &value)
{
    const QDate date = findDate(value);
    return date.isValid() ? FilterDateText(date) : value;
}

const QString V1 = QStringLiteral("VALUE1");
const QString V2 = QStringLiteral("VALUE2");

} // namespace

bool NamesColumn(int kind)
{
    // The either-column kind is left out because its Field holds the searched text, and the raw
    // kinds because theirs holds a label. The plain numbers 5, 6, 10 and 15 have no constant in
    // the enum, and numbers above NumberRange, the highest kind, give false.
    return kind != Clear && kind != EitherColumn && !IsRawKind(kind) && kind != 5 && kind != 6 && kind != 10
        && kind != 15 && kind <= NumberRange;
}

QString FilterText(const TFilterRec &f)
{
    switch (f.Kind) {
    case Equals:
        return f.Field + QStringLiteral(" = ") + f.Value;
    case EqualsAnyCase:
        return f.Field + QStringLiteral(" ~ ") + f.Value;
    case Contains:
    case ContainsExact:
        return f.Value + QStringLiteral(" in ") + f.Field;
    case TextRange:
    case NumberRange:
        return f.Field + QStringLiteral(" between ") + f.Value + QStringLiteral(" and ") + f.Value2;
    case NotContains:
        return f.Value + QStringLiteral(" not in ") + f.Field;
    case Differs:
        return f.Field + QStringLiteral(" <> ") + f.Value;
    case RawAlone:
    case Raw:
        return f.Field;
    case DateEquals:
        return f.Field + QStringLiteral("=") + f.Value;
    case SelectedRows:
        return QStringLiteral("Selected Rows");
    case RememberedRows:
        return QStringLiteral("Saved Stock #'s");
    case NotEmpty:
        return f.Field + QStringLiteral(" is Not Empty");
    case Empty:
        return f.Field + QStringLiteral(" is Empty");
    case DateRange:
        return f.Field + QStringLiteral(" between ") + f.Value + QStringLiteral(" and ") + f.Value2;
    case NonSelectedRows:
        return QStringLiteral("Not Selected Rows");
    case Zero:
        return f.Field + QStringLiteral(" is Zero");
    case InTypedList:
        return f.Field + QStringLiteral(" in list");
    case NotInTypedList:
        return f.Field + QStringLiteral(" not in list");
    default:
        return QString();
    }
}

TServerCondition FilterSQL(const TFilterRec &f)
{
    TServerCondition c;
    const QString &F = f.Field;
    // Text functions take the column as text, so a number or date column can be searched too.
    const QString upperF = QStringLiteral("Upper(") + F + QStringLiteral("::text)");
    const auto bindBoth = [&] {
        c.Params.insert(V1, f.Value);
        c.Params.insert(V2, f.Value2);
    };
    switch (f.Kind) {
    case Equals:
        c.Sql = F + QStringLiteral("=:VALUE1");
        c.Params.insert(V1, f.Value);
        break;
    case EqualsAnyCase:
        c.Sql = upperF + QStringLiteral("=Upper(:VALUE1)");
        c.Params.insert(V1, f.Value);
        break;
    case Contains:
        c.Sql = upperF + QStringLiteral(" Like ('%'|| Upper(:VALUE1) ||'%')");
        c.Params.insert(V1, f.Value);
        break;
    case TextRange:
        c.Sql = QStringLiteral("( Upper(:VALUE1) <= ") + upperF + QStringLiteral(" and ") + upperF
              + QStringLiteral(" <= Upper(:VALUE2) )");
        bindBoth();
        break;
    case NotContains:
        c.Sql = upperF + QStringLiteral(" Not Like ('%'|| Upper(:VALUE1) ||'%')");
        c.Params.insert(V1, f.Value);
        break;
    case Differs:
        c.Sql = F + QStringLiteral(" <> (:VALUE1)");
        c.Params.insert(V1, f.Value);
        break;
    case RawAlone:
    case Raw:
        c.Sql = f.Value;
        break;
    case DateEquals:
        c.Sql = QStringLiteral("Trunc(") + F + QStringLiteral(")=Trunc(To_Date(:VALUE1,'DD-MON-YYYY'))");
        c.Params.insert(V1, serverDate(f.Value));
        break;
    case SelectedRows:
    case RememberedRows:
    case NonSelectedRows:
        // The keys are written into the SQL text instead of being bound, so this check has to come
        // before the condition is built: it lets through only digits, minus signs, commas and
        // white space. An empty list is refused too, which avoids an empty IN ().
        if (!IsKeyList(f.Value)) {
            c.Error = QStringLiteral("The list of rows is not a list of numbers.");
            break;
        }
        c.Sql = F + QStringLiteral(" IN (") + QString(f.Value).remove(QLatin1Char(' ')) + QStringLiteral(")");
        break;
    case ContainsExact:
        c.Sql = F + QStringLiteral("::text Like ('%'|| :VALUE1 ||'%')");
        c.Params.insert(V1, f.Value);
        break;
    case NotEmpty:
        c.Sql = F + QStringLiteral(" IS Not Null");
        break;
    case Empty:
        c.Sql = F + QStringLiteral(" IS Null");
        break;
    case DateRange:
        c.Sql = QStringLiteral("Trunc(") + F
              + QStringLiteral(") between Trunc(To_Date(:VALUE1,'DD-MON-YYYY')) and Trunc(To_Date(:VALUE2,'DD-MON-YYYY'))");
        c.Params.insert(V1, serverDate(f.Value));
        c.Params.insert(V2, serverDate(f.Value2));
        break;
    case Zero:
        c.Sql = F + QStringLiteral(" = 0");
        break;
    case InTypedList:
    case NotInTypedList: {
        const QStringList items = TypedListItems(f.Value);
        if (items.isEmpty()) {
            c.Error = QStringLiteral("The list is empty.");
            break;
        }
        // Each item gets its own parameter: '12','15' becomes in (:LIST1,:LIST2) with LIST1 bound
        // to 12 and LIST2 to 15. The quotes are already gone, since a bound value needs none.
        QStringList names;
        for (int i = 0; i < items.size(); ++i) {
            const QString name = QStringLiteral("LIST%1").arg(i + 1);
            names << QLatin1Char(':') + name;
            c.Params.insert(name, items.at(i));
        }
        c.Sql = F + (f.Kind == InTypedList ? QStringLiteral(" in (") : QStringLiteral(" not in (")) + names.join(QLatin1Char(','))
              + QStringLiteral(")");
        break;
    }
    case NumberRange:
        c.Sql = QStringLiteral("( ") + F + QStringLiteral(" between :VALUE1 and :VALUE2 )");
        // Bound as number text with up to 15 significant digits, after number() has read it:
        // 0100.50 is sent as 100.5, and text that is no number as 0.
        c.Params.insert(V1, QString::number(number(f.Value), 'g', 15));
        c.Params.insert(V2, QString::number(number(f.Value2), 'g', 15));
        break;
    default:
        break;
    }
    return c;
}

bool Accepts(const TFilterRec &f, const std::function<QVariant(const QString &)> &fieldValue)
{
    // Read on demand, since the either-column kind keeps a search text, not a column name, in
    // Field and the default case needs no field at all.
    const auto S = [&] { return text(fieldValue(f.Field)); };
    switch (f.Kind) {
    case Equals:
        return S() == f.Value;
    case EqualsAnyCase:
        return S().toUpper() == f.Value.toUpper();
    case Contains:
    case ContainsExact:
        return S().toUpper().contains(f.Value.toUpper());
    case TextRange: {
        const QString s = S();
        return f.Value <= s && s <= f.Value2;
    }
    case NotContains:
        return !S().toUpper().contains(f.Value.toUpper());
    case Differs:
        return S() != f.Value;
    case EitherColumn: {
        // Here the roles are swapped: Field is the text searched for, while Value and Value2 name
        // the two columns. One match is enough, and case does not matter.
        const QString search = f.Field.toUpper();
        return text(fieldValue(f.Value)).toUpper().contains(search)
            || text(fieldValue(f.Value2)).toUpper().contains(search);
    }
    case DateEquals:
        return DateKey(fieldValue(f.Field)) == clientDate(f.Value);
    case SelectedRows:
    case RememberedRows:
    case NonSelectedRows:
        return inList(S(), QString(f.Value).remove(QLatin1Char(' ')));
    case NotEmpty:
        return !S().isEmpty();
    case Empty:
        return S().isEmpty();
    case DateRange: {
        const QString d = DateKey(fieldValue(f.Field));
        return clientDate(f.Value) <= d && d <= clientDate(f.Value2);
    }
    case Zero:
        return number(S()) == 0.0;
    case InTypedList: {
        const QString s = S();
        // The typed list is kept as text, quoted or not, so the value is looked for in both forms:
        // 12 matches in 12,15 and in '12','15'.
        return inList(s, f.Value) || inList(QLatin1Char('\'') + s + QLatin1Char('\''), f.Value);
    }
    case NotInTypedList: {
        const QString s = S();
        return !inList(s, f.Value) && !inList(QLatin1Char('\'') + s + QLatin1Char('\''), f.Value);
    }
    case NumberRange: {
        const double n = number(S());
        return number(f.Value) <= n && n <= number(f.Value2);
    }
    default:
        // Kind 0, the raw kinds (the server applied them) and the kinds without a test.
        return true;
    }
}

QString TypedList(const QString &input, bool quoted)
{
    // Every separator becomes a comma first, and only then are runs of commas squeezed: 12 15, a
    // Windows line break and 18 give 12,15,,18 and then 12,15,18. A Windows line break is two
    // characters, so the squeeze has to follow the replacements. A blank splits as well, so an
    // item cannot hold one.
    QString t = input.trimmed();
    t.replace(QLatin1Char('\n'), QLatin1Char(',')).replace(QLatin1Char('\r'), QLatin1Char(',')).replace(QLatin1Char(' '), QLatin1Char(','));
    t.replace(QLatin1Char('\t'), QLatin1Char(','));
    while (t.contains(QStringLiteral(",,")))
        t.replace(QStringLiteral(",,"), QStringLiteral(","));
    // A list that began or ended with a separator would give an empty item.
    while (t.startsWith(QLatin1Char(',')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    if (quoted && !t.isEmpty())
        t = QLatin1Char('\'') + t.replace(QLatin1Char(','), QStringLiteral("','")) + QLatin1Char('\'');
    return t;
}

QStringList TypedListItems(const QString &value)
{
    QStringList items;
    const QStringList parts = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString item : parts) {
        item = item.trimmed();
        // One pair of quotes is taken off, and only when both ends have one; the size test keeps a
        // lone quote from being cut as a pair. An item of just two quotes becomes empty and is
        // dropped below.
        if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
            item = item.mid(1, item.size() - 2);
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

bool IsKeyList(const QString &value)
{
    // The whole text must match: "12, -5" passes, while an empty text, "12," with its trailing
    // comma or "1.5" does not. FilterSQL depends on this before it writes keys into the query.
    static const QRegularExpression ids(QStringLiteral("^\\s*-?\\d+\\s*(,\\s*-?\\d+\\s*)*$"));
    return ids.match(value).hasMatch();
}

bool IsDigits(const QString &value)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(value).hasMatch();
}

QString YardCondition(const QString &yardValue)
{
    bool ok = false;
    const qint64 y = yardValue.trimmed().toLongLong(&ok);
    // Only the number parsed here enters the SQL text, not the text that came in, so %1 can be
    // filled in without a bound parameter. The value 0 accepts all rows, -11 the locations whose
    // network_pool is 0 or null, -22 those where it is above 0, and another number is compared
    // with location_id.
    const QString Y = QString::number(ok ? y : 0);
    return QStringLiteral("( (%1=0) or   (%1=location_id) or   ((%1=-11)and(location_id in (select id from pl_location "
                          "where nvl(network_pool,0)=0))) or   ((%1=-22)and(location_id in (select id from pl_location "
                          "where nvl(network_pool,0)>0))) )")
        .arg(Y);
}

// ---- Saved filters ----

QString SavedFilterFileName(const QString &chosen, const QString &tabCaption)
{
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? chosen : chosen.left(chosen.size() - suffix.size() - 1);
    return base + QLatin1Char('_') + tabCaption.trimmed() + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

namespace {

// INI values are single lines; a value that holds a line break keeps only its first line.
QString iniValue(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

} // namespace

bool WriteSavedFilters(const QString &path, const TSavedFilters &saved)
{
    // Written to a temporary file that replaces the target only in commit(), so a failed save
    // leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "[General]\n"
        << "Count=" << saved.Filters.size() << '\n'
        << "AppName=" << iniValue(saved.AppName) << '\n'
        << "Tab=" << iniValue(saved.Tab) << '\n';
    for (int i = 0; i < saved.Filters.size(); ++i) {
        const TFilterRec &f = saved.Filters.at(i);
        out << '\n'
            << '[' << (i + 1) << "]\n"
            << "Type=" << f.Kind << '\n'
            << "Field=" << iniValue(f.Field) << '\n'
            << "Text=" << iniValue(f.Value) << '\n'
            << "Text2=" << iniValue(f.Value2) << '\n';
    }
    // The stream buffers its text; without the flush before commit() the end of the file could be
    // missing.
    out.flush();
    return file.commit();
}

bool ReadSavedFilters(const QString &path, TSavedFilters &saved)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Sections are collected first and read by number afterwards, so their order in the file does
    // not matter. Section and key names are upper-cased, which makes the lookups below ignore
    // case.
    QHash<QString, QHash<QString, QString>> sections;
    QString section;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            continue;
        }
        // Split at the first equals sign, so a value may hold more of them: Text=a=b gives a=b. A
        // line without a key before the sign is skipped.
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq > 0)
            sections[section].insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1));
    }
    const QHash<QString, QString> general = sections.value(QStringLiteral("GENERAL"));
    saved.AppName = general.value(QStringLiteral("APPNAME"));
    saved.Tab = general.value(QStringLiteral("TAB"));
    saved.Filters.clear();
    const int count = general.value(QStringLiteral("COUNT")).toInt();
    // Count decides how many records come back: a numbered section that is absent still adds a
    // record, with kind 0 and empty texts, and sections beyond Count are ignored.
    for (int n = 1; n <= count; ++n) {
        const QHash<QString, QString> s = sections.value(QString::number(n));
        TFilterRec f;
        f.Kind = s.value(QStringLiteral("TYPE")).toInt();
        f.Field = s.value(QStringLiteral("FIELD"));
        f.Value = s.value(QStringLiteral("TEXT"));
        f.Value2 = s.value(QStringLiteral("TEXT2"));
        saved.Filters << f;
    }
    return true;
}

} // namespace CarFilter
