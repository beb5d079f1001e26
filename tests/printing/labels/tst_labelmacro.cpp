/*
 * Checks how label macros are turned into text and printable objects, without a database or a
 * printer. An in-memory table of field values is wrapped as a lookup function and handed to the
 * code under test, which asks it for each marker in braces. From there the tests cover
 * substitution alone, the trip of elements to macro text and back, the layout built from one
 * element line, and the lines of a text label.
 */
#include "printing/labels/labelmacro.h"

#include <QHash>
#include <QTest>

namespace tst_labelmacro {

namespace {

// The lambda holds its own copy of the table, so the lookup stays valid when a temporary is
// passed. Names match in any case, by walking the entries, because a hash lookup would be
// case-sensitive.
TLabelFieldLookup fieldsOf(const QHash<QString, QString> &values)
{
    return [values](const QString &name) -> std::optional<QString> {
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        // No value means the field is unknown, which is an error; a field that exists but is empty
        // returns an empty string instead.
        return std::nullopt;
    };
}

const QHash<QString, QString> kVehicle = {{QStringLiteral("STOCK"), QStringLiteral("1234")},
                                          {QStringLiteral("A"), QStringLiteral("x")},
                                          {QStringLiteral("B"), QStringLiteral("y")},
                                          {QStringLiteral("ZIP"), QStringLiteral("12345-6789")},
                                          {QStringLiteral("LOOP"), QStringLiteral("{LOOP}")}};

} // namespace

class TestLabelMacro : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void substitution_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        QTest::newRow("two markers") << "{A}{B}" << "xy" << "";
        QTest::newRow("case") << "{stock} and {STOCK}" << "1234 and 1234" << "";
        // A closing brace ahead of the first opening one leaves the whole text as it is, even the
        // known {A}, and still counts as success.
        QTest::newRow("closing brace first") << "}{A}" << "}{A}" << "";
        QTest::newRow("unknown") << "{A}{NOPE}" << "" << "Unknown field : NOPE";
        // The value of LOOP is its own marker, so searching the result again until no marker is
        // left would never finish.
        QTest::newRow("self-reproducing value ends") << "{LOOP}" << "{LOOP}" << "";
    }
    void substitution()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        QString why;
        const bool ok = SubstituteLabelFields(text, fieldsOf(kVehicle), &why);
        // An empty error column marks a row that must succeed; the text is compared only then, so
        // failing rows leave "expected" empty.
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(why, error);
        if (ok)
            QCOMPARE(text, expected);
    }

    // What the designer writes reads back the same, quotes and commas in captions included.
    void labelMapRoundTrip()
    {
        TLabelElement text;
        text.left = 5;
        text.top = 7;
        text.width = 120;
        text.height = 30;
        text.caption = QStringLiteral("Sold, \"as is\" {STOCK}");
        text.picture = QStringLiteral("$#,##0.00");
        text.frame = true;
        text.backgroundFill = 50;
        text.fontName = QStringLiteral("DejaVu Sans");
        text.fontSize = 12;
        text.bold = true;
        text.alignment = 2;
        text.layout = 1;
        TLabelElement code;
        code.caption = QStringLiteral("{STOCK}");
        code.printType = TLabelElement::Barcode;
        code.fontName = QStringLiteral("Arial");
        const QString macro = LabelMapText({text, code});
        // The expected start stops just before the first quote inside the caption, so how quotes
        // are written is left to the round trip below.
        QVERIFY(macro.startsWith(QStringLiteral("//**LabelMap\r\nLeft=5,Top=7,Width=120,Height=30,\"Caption=Sold, ")));
        QCOMPARE(ParseLabelMap(macro), (QList<TLabelElement>{text, code}));
        // Names in any order, missing ones at their defaults, blank lines skipped.
        const QList<TLabelElement> read = ParseLabelMap(QStringLiteral("//**LabelMap\n\nCaption=Hi,Top=3\n"));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().top, 3);
        QCOMPARE(read.first().width, 10);
        QCOMPARE(read.first().fontSize, 10);
        // An empty macro counts as graphic; text without the header does not.
        QVERIFY(IsGraphicLabelMacro(QString()) && IsGraphicLabelMacro(macro) && !IsGraphicLabelMacro(QStringLiteral("{STOCK}")));
    }

    void printedObjects_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind"); // -1: left out
        QTest::addColumn<QString>("value");
        QTest::addColumn<QColor>("fill");
        // 1234 is padded to 00001234 and put after 40, giving 4000001234; the nine digits of the
        // next row are kept whole.
        QTest::newRow("barcode padded") << "\"Caption={STOCK}\",PrintType=1" << int(ReportObject::Kind::Barcode)
                                        << "4000001234" << QColor();
        QTest::newRow("barcode long") << "\"Caption=123456789\",PrintType=1" << int(ReportObject::Kind::Barcode)
                                      << "40123456789" << QColor();
        // The hyphen of 12345-6789 is dropped, leaving nine digits.
        QTest::newRow("postnet") << "\"Caption={ZIP}\",PrintType=2" << int(ReportObject::Kind::Barcode) << "123456789" << QColor();
        QTest::newRow("postnet wrong length") << "\"Caption=1234\",PrintType=2" << -1 << "" << QColor();
        // Half of 255 is 127.5, expected as 127 in each channel; a fill of 100 gives 0, black.
        QTest::newRow("text grey 50") << "\"Caption={STOCK}\",\"Picture=#,##0.00\",BackgroundFill=50" << int(ReportObject::Kind::Memo)
                                      << "1,234.00" << QColor(127, 127, 127);
        QTest::newRow("text black") << "\"Caption=[A]\",BackgroundFill=100" << int(ReportObject::Kind::Memo) << "[[A]"
                                    << QColor(0, 0, 0);
        QTest::newRow("unknown type") << "Caption=x,PrintType=7" << -1 << "" << QColor();
    }
    void printedObjects()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QColor, fill);
        Layout layout;
        QString error;
        QVERIFY(BuildLabelLayout(kLabelMapHeader + u'\n' + line, std::nullopt, fieldsOf(kVehicle), &layout, &error));
        QCOMPARE(layout.bands.size(), 1);
        const QList<ReportObject> &objects = layout.bands.first().objects;
        // A left-out element is no failure: the build succeeds and its one band is simply empty.
        if (kind < 0) {
            QVERIFY(objects.isEmpty());
            return;
        }
        QCOMPARE(objects.size(), 1);
        QCOMPARE(int(objects.first().kind), kind);
        QCOMPARE(objects.first().text, value);
        QCOMPARE(objects.first().fill, fill);
    }

    void textLabelMovesBlankLinesToTheEnd()
    {
        QStringList out;
        QString error;
        const QStringList lines = {QStringLiteral("{A}"), QStringLiteral("{EMPTY}"), QStringLiteral("{B}"), QString(),
                                   QStringLiteral("end")};
        auto fields = fieldsOf({{QStringLiteral("A"), QStringLiteral("x")}, {QStringLiteral("B"), QStringLiteral("y")},
                                {QStringLiteral("EMPTY"), QString()}});
        QVERIFY(LabelTextLines(lines, true, fields, &out, &error));
        // {EMPTY} comes out blank and moves to the end as a single space, while the line that was
        // empty in the template keeps its place.
        QCOMPARE(out, (QStringList{"x", "y", "", "end", " "}));
        // The same list is passed again and must hold five lines, not ten, so earlier content is
        // replaced.
        QVERIFY(LabelTextLines(lines, false, fields, &out, &error));
        QCOMPARE(out, (QStringList{"x", "", "y", "", "end"}));
    }
};

} // namespace tst_labelmacro

// Supplies the main function that runs the slots; the moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_labelmacro::TestLabelMacro)
#include "tst_labelmacro.moc"
