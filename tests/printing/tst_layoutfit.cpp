// Every layout the program ships prints its captions and figures whole: a memo's text, with
// its fields filled by the widest values they are given in practice, fits the memo's box in
// the memo's font as the page output measures it. A caption that does not fit is clipped on
// paper ("ale Amount" under a right-aligned column title), which no other test sees.
#include "printing/engine/expression.h"
#include "printing/engine/layoutformat.h"
#include "printing/engine/textmeasure.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

namespace tst_report_layoutfit {

namespace {

// What the renderer leaves between a memo's box and its text on either side (mm).
constexpr double kTextPadding = 0.5;
// How far a line may reach below its box before the descenders are visibly cut (mm).
constexpr double kHeightSlack = 0.6;

// The widest figures a list prints: one vehicle's amount and a total over a day or a month;
// counts, days and rates of one row and of a total.
const double kRowAmount = 99999.99;
const double kTotalAmount = 999999.99;
const double kRowCount = 999;
const double kTotalCount = 99999;
const QDateTime kWideDate(QDate(2026, 12, 28), QTime(23, 58, 58));

bool isNumberMask(const QString &mask)
{
    return mask.contains(u'0') || mask.contains(u'#');
}

// Amounts are masked with cents; a mask without them prints a count, days or a rate.
bool isMoneyMask(const QString &mask)
{
    return mask.contains(QLatin1String(".00")) || mask.contains(QLatin1String(".##"));
}

bool hasAggregate(const ExprPtr &expression)
{
    bool found = false;
    visitNodes(expression, [&](ExprNode &node) { found = found || node.type == ExprNode::Type::Aggregate; });
    return found;
}

// The widest text the memo prints as far as it can be known from the layout: the literal parts
// as they stand, masked figures and dates at their widest, page numbers as two digits; a field
// of free text (a name, a note) adds nothing, its width depends on the data.
QString widestText(const TextTemplate &text)
{
    QString out;
    for (const TextTemplate::Segment &s : text.segments()) {
        out += s.literal;
        if (!s.expression)
            continue;
        const ExprNode &e = *s.expression;
        if (!s.mask.isEmpty() && isNumberMask(s.mask)) {
            const bool total = hasAggregate(s.expression);
            if (isMoneyMask(s.mask))
                out += formatValue(total ? kTotalAmount : kRowAmount, s.mask);
            else
                out += formatValue(total ? kTotalCount : kRowCount, s.mask);
        } else if (!s.mask.isEmpty()) {
            out += formatValue(kWideDate, s.mask);
        } else if (e.type == ExprNode::Type::Builtin) {
            switch (e.builtin) {
            case ExprNode::Builtin::Page:
            case ExprNode::Builtin::Pages:
            case ExprNode::Builtin::Line: out += QStringLiteral("88"); break;
            case ExprNode::Builtin::Date: out += formatValue(kWideDate.date(), QString()); break;
            case ExprNode::Builtin::Time: out += formatValue(kWideDate.time(), QString()); break;
            }
        } else if (e.type == ExprNode::Type::Aggregate && e.aggregate == ExprNode::Aggregate::Count) {
            out += QStringLiteral("8888");
        }
    }
    return out;
}

QStringList layoutFiles()
{
    QStringList files;
    for (const char *folder : {ZELTO_SHARED_LAYOUTS, ZELTO_SAMPLE_LAYOUTS}) {
        const QDir dir(QString::fromUtf8(folder));
        const QStringList names = dir.entryList({QStringLiteral("*.frf")}, QDir::Files, QDir::Name);
        for (const QString &name : names)
            files << dir.filePath(name);
    }
    return files;
}

} // namespace

class TestLayoutFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = layoutFiles();
        QVERIFY(files.size() > 100); // the folders were found
        for (const QString &file : files)
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
    }

    void textsFitTheirBoxes()
    {
        QFETCH(QString, file);
        LayoutReader reader;
        const std::optional<Layout> layout = reader.read(file);
        QVERIFY2(layout, qPrintable(reader.errorString()));
        TextMeasure measure;
        QStringList cut;
        for (const Band &band : layout->bands) {
            for (const ReportObject &o : band.objects) {
                if (o.kind != ReportObject::Kind::Memo || !o.visible)
                    continue;
                TextTemplate text;
                QString error;
                QVERIFY2(text.parse(o.text, &error), qPrintable(o.name + QStringLiteral(": ") + error));
                const QString widest = widestText(text).trimmed();
                if (widest.isEmpty())
                    continue;
                const double width = qMax(1.0, o.width - 2 * kTextPadding);
                double lineHeight = 0;
                const QStringList lines = measure.lines(widest, o.font, width, &lineHeight);
                // A memo that wraps may break between words, never inside one; any other is cut
                // when its text needs more lines in the box than it has of its own.
                bool tooWide = false;
                if (o.wordWrap) {
                    static const QRegularExpression space(QStringLiteral("\\s+"));
                    const QStringList words = widest.split(space, Qt::SkipEmptyParts);
                    for (const QString &word : words)
                        tooWide = tooWide || measure.lines(word, o.font, width, &lineHeight).size() > 1;
                } else {
                    tooWide = lines.size() > measure.lines(widest, o.font, 100000, &lineHeight).size();
                }
                // A stretching memo grows to its lines; the others keep their height.
                const bool tooTall = !o.stretch && lines.size() * lineHeight > o.height + kHeightSlack;
                if (tooWide || tooTall)
                    cut << QStringLiteral("%1 \"%2\" (%3 x %4 mm; needs %5 x %6 mm)")
                               .arg(o.name, widest)
                               .arg(o.width)
                               .arg(o.height)
                               .arg(measure.width(widest, o.font) + 2 * kTextPadding, 0, 'f', 1)
                               .arg(lines.size() * lineHeight, 0, 'f', 1);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut off:\n  ") + cut.join(QStringLiteral("\n  "))));
    }
};

} // namespace tst_report_layoutfit

QTEST_MAIN(tst_report_layoutfit::TestLayoutFit)
#include "tst_layoutfit.moc"
