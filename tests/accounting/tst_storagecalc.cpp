// The storage calculator: its figures from two dates, the first day counted or not, free days
// and a rate; and the dialog as the charges window opens it (dates in, "DD-MON-YYYY" out).
#include "accounting/storagecalc.h"
#include "modalwatcher.h"
#include "windowshot.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tst_storagecalc {

// Two independent tests: the table-driven one calls the static Compute without opening a window,
// and the other drives the real dialog through its widgets. Neither needs a database.
class TestStorageCalc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figures_data()
    {
        // The column names are a contract with figures(): QFETCH and QTEST look them up as text,
        // so a renamed column must be renamed there too.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<bool>("countFirst");
        QTest::addColumn<QString>("freeDays");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("amount");
        const QDate day(2026, 3, 2);
        QTest::newRow("same day, counted") << day << day << true << "0" << "10" << "1" << "10.00";
        QTest::newRow("free days above the days: never negative") << day << day << true << "5" << "10" << "1" << "0.00";
        QTest::newRow("same day, not counted") << day << day << false << "0" << "10" << "0" << "0.00";
        // March 2 to March 12 is 10 days, 11 with the first one counted; 11 - 3 free = 8 charged,
        // and 8 x 12.5 = 100.00. The days shown stay 11, before the free ones come off.
        QTest::newRow("ten days later, three free") << day << day.addDays(10) << true << "3" << "12.5" << "11" << "100.00";
        QTest::newRow("grouped rate") << day << day.addDays(1) << true << "0" << "$1,250.00" << "2" << "2,500.00";
        // The rate must not be rounded before multiplying: 3 x 0.1255 = 0.3765 gives 0.38, while 3
        // x 0.13 would give 0.39.
        QTest::newRow("rate between cents, shown to the cent") << day << day.addDays(2) << true << "0" << "0.1255" << "3" << "0.38";
        QTest::newRow("across a month end") << QDate(2026, 2, 27) << QDate(2026, 3, 2) << true << "0" << "1" << "4" << "4.00";
        QTest::newRow("free days not a number count 0") << day << day.addDays(1) << true << "abc" << "10" << "2" << "20.00";
        // A rate that cannot be read gives a plain "0", unlike the "0.00" of a computed amount
        // that comes to nothing.
        QTest::newRow("rate not a number") << day << day.addDays(1) << true << "0" << "x" << "2" << "0";
        // The days may go negative (-3 + 1 = -2), but the amount stops at zero.
        QTest::newRow("second before first") << day << day.addDays(-3) << true << "0" << "10" << "-2" << "0.00";
        QTest::newRow("a date missing") << QDate() << day << true << "0" << "10" << "0" << "0";
    }
    void figures()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        QFETCH(bool, countFirst);
        QFETCH(QString, freeDays);
        QFETCH(QString, rate);
        const TfrmStorageCalc::TFigures figures = TfrmStorageCalc::Compute(first, second, countFirst, freeDays, rate);
        // QTEST reads the expected value from the current row's column itself, so "days" and
        // "amount" are not fetched above.
        QTEST(figures.TotalDays, "days");
        QTEST(figures.TotalAmount, "amount");
    }

    // The captions name the dates and the box; what the user calculates comes back.
    void dialogRoundTrip()
    {
        QString first = QStringLiteral("2026-03-02");
        QString second = QString();
        Money rate;
        QStringList seen;
        ModalWatcher watcher;
        // Set before the calculator opens, because the call below returns only once the dialog is
        // closed. A QVERIFY failing in here leaves just the lambda, so the values seen are
        // compared after the call.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *calc = qobject_cast<TfrmStorageCalc *>(dialog);
            QVERIFY(calc);
            seen << calc->cbCountFirstDate->text() << QString::number(calc->cbCountFirstDate->isChecked()) << calc->edTotalDays->text();
            calc->SetDate(calc->edSecondDate, QDate(2026, 3, 11));
            calc->edRate->setText(QStringLiteral("10"));
            calc->edFreeDays->setText(QStringLiteral("2"));
            calc->btnCalculate->click();
            SaveWindowShot(*calc, "storagecalc");
            calc->btnClose->click();
        };
        const Money total = ShowStorageCalculator(first, QStringLiteral("Pickup Date"), second, rate, QStringLiteral("Original Title In"));
        QCOMPARE(seen, (QStringList{QStringLiteral("Count Pickup Date"), QStringLiteral("1"), QStringLiteral("0")}));
        // March 2 to 11 with the first day counted is 10 days; less 2 free, 8 x 10 = 80.00.
        QCOMPARE(total.toDecimalText(), QStringLiteral("80.00"));
        QCOMPARE(rate.toDecimalText(), QStringLiteral("10.00"));
        QCOMPARE(first, QStringLiteral("02-MAR-2026"));
        QCOMPARE(second, QStringLiteral("11-MAR-2026"));
    }
};

} // namespace tst_storagecalc

// The dialog needs a widget application, so the guiless main would not do here.
QTEST_MAIN(tst_storagecalc::TestStorageCalc)
#include "tst_storagecalc.moc"
