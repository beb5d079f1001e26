/*
 * Shows a dialog that counts the days between two dates and multiplies the chargeable ones by a
 * daily rate. ShowStorageCalculator fills the fields, runs the dialog and hands dates and rate
 * back through its reference arguments. Compute does the arithmetic on plain values, and Calculate
 * carries the fields to it and the figures back when the button is pressed. A missing date is held
 * in the date edits as kNoDate, which SetDate and Date translate, so code should go through them
 * and not read the edits directly.
 */
#include "accounting/storagecalc.h"

#include "frame/controls/formbuilder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Before every real date: the date edit shows it as a blank.
const QDate kNoDate(1900, 1, 1);

// Tries the locale's short format, then the form dateText writes, with English month names
// whatever the locale, then ISO. Taking ten characters drops a time part: "2024-03-05T10:00" gives
// 5 March 2024. The result is invalid when none fits.
QDate parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QLocale locale;
    QDate date = locale.toDate(trimmed, locale.dateFormat(QLocale::ShortFormat));
    if (!date.isValid())
        date = QLocale::c().toDate(trimmed, QStringLiteral("dd-MMM-yyyy"));
    if (!date.isValid())
        date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    return date;
}

// Gives "05-MAR-2024", or an empty text for an invalid date.
QString dateText(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper() : QString();
}

} // namespace

TfrmStorageCalc::TfrmStorageCalc(QWidget *parent)
    : QDialog(parent)
    , lblFirstDate(Named("lblFirstDate", new QLabel(this)))
    , lblSecondDate(Named("lblSecondDate", new QLabel(this)))
    , edFirstDate(Named("edFirstDate", new QDateEdit(this)))
    , edSecondDate(Named("edSecondDate", new QDateEdit(this)))
    , edRate(Named("edRate", new QLineEdit(this)))
    , edFreeDays(Named("edFreeDays", new QLineEdit(this)))
    , edTotalDays(Named("edTotalDays", new QLineEdit(this)))
    , edTotalAmount(Named("edTotalAmount", new QLineEdit(this)))
    , cbCountFirstDate(Named("cbCountFirstDate", new QCheckBox(this)))
    , btnCalculate(NamedButton(this, "btnCalculate", QStringLiteral("Calculate")))
    , btnClose(NamedButton(this, "btnClose", QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("frmStorageCalc"));
    setWindowTitle(QStringLiteral("Storage Calculator"));
    for (QDateEdit *edit : {edFirstDate, edSecondDate}) {
        edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        edit->setCalendarPopup(true);
        // Qt shows the special text only at the minimum date, so the minimum has to be kNoDate.
        // The text is a space because an empty one would switch the feature off.
        edit->setMinimumDate(kNoDate);
        edit->setSpecialValueText(QStringLiteral(" "));
    }
    edTotalDays->setReadOnly(true);
    edTotalAmount->setReadOnly(true);
    edTotalDays->setAccessibleName(QStringLiteral("Total Days"));
    edTotalAmount->setAccessibleName(QStringLiteral("Total Amount"));
    edRate->setAccessibleName(QStringLiteral("Rate"));
    edFreeDays->setAccessibleName(QStringLiteral("Free Days"));
    auto *rows = new TFormRows(this);
    rows->addWidget(lblFirstDate, 0, 0);
    rows->addWidget(edFirstDate, 0, 1);
    rows->addWidget(lblSecondDate, 1, 0);
    rows->addWidget(edSecondDate, 1, 1);
    rows->addWidget(cbCountFirstDate, 2, 1);
    rows->addWidget(new QLabel(QStringLiteral("Rate"), this), 3, 0);
    rows->addWidget(edRate, 3, 1);
    rows->addWidget(new QLabel(QStringLiteral("Free Days"), this), 4, 0);
    rows->addWidget(edFreeDays, 4, 1);
    rows->addWidget(new QLabel(QStringLiteral("Total Days"), this), 5, 0);
    rows->addWidget(edTotalDays, 5, 1);
    rows->addWidget(new QLabel(QStringLiteral("Total Amount"), this), 6, 0);
    rows->addWidget(edTotalAmount, 6, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(ButtonRow({btnCalculate}, {btnClose}));
    // Enter calculates and leaves the dialog open.
    btnCalculate->setDefault(true);
    connect(btnCalculate, &QPushButton::clicked, this, &TfrmStorageCalc::Calculate);
    connect(btnClose, &QPushButton::clicked, this, &TfrmStorageCalc::accept);
}

// From 1 to 10 March is 9 days, 10 with the first counted; with 3 free days and a rate of 25, 7
// days are charged and the amount is 175. The day figure stays 10, since free days lower only the
// amount.
TfrmStorageCalc::TFigures TfrmStorageCalc::Compute(const QDate &first, const QDate &second, bool countFirst, const QString &freeDays,
                                                   const QString &rate)
{
    if (!first.isValid() || !second.isValid())
        return {QStringLiteral("0"), QStringLiteral("0")};
    bool freeOk = false;
    int free = freeDays.trimmed().toInt(&freeOk);
    // Blank or unreadable free days count as none.
    if (!freeOk)
        free = 0;
    const qint64 days = first.daysTo(second) + (countFirst ? 1 : 0);
    const std::optional<Money> perDay = Money::parse(rate);
    QString amount = QStringLiteral("0");
    if (perDay) {
        try {
            // The floor of 0 keeps the amount from going negative when the free days exceed the
            // stay or the second date lies before the first; the day count itself can be negative.
            // A rate that does not parse leaves the amount at "0".
            amount = perDay->times(qMax<qint64>(0, days - free)).format();
        } catch (const EMoneyOverflow &) {
            // beyond any amount: nothing to show
        }
    }
    return {QString::number(days), amount};
}

void TfrmStorageCalc::SetDate(QDateEdit *edit, const QDate &date)
{
    edit->setDate(date.isValid() ? date : kNoDate);
}

QDate TfrmStorageCalc::Date(const QDateEdit *edit) const
{
    // The reverse of SetDate: the placeholder becomes an invalid date again, which Compute answers
    // with zeros.
    return edit->date() == kNoDate ? QDate() : edit->date();
}

void TfrmStorageCalc::Calculate()
{
    const TFigures figures = Compute(Date(edFirstDate), Date(edSecondDate), cbCountFirstDate->isChecked(), edFreeDays->text(),
                                     edRate->text());
    edTotalDays->setText(figures.TotalDays);
    edTotalAmount->setText(figures.TotalAmount);
}

Money ShowStorageCalculator(QString &firstDate, const QString &firstCaption, QString &secondDate, Money &rate,
                            const QString &secondCaption, QWidget *parent)
{
    TfrmStorageCalc dialog(parent);
    dialog.lblFirstDate->setText(firstCaption);
    dialog.lblSecondDate->setText(secondCaption);
    dialog.edFirstDate->setAccessibleName(firstCaption);
    dialog.edSecondDate->setAccessibleName(secondCaption);
    // A text that parseDate cannot read opens as a blank field and, if left so, comes back as an
    // empty text.
    dialog.SetDate(dialog.edFirstDate, parseDate(firstDate));
    dialog.SetDate(dialog.edSecondDate, parseDate(secondDate));
    dialog.edRate->setText(rate.format());
    dialog.edTotalAmount->setText(QStringLiteral("0"));
    dialog.edTotalDays->setText(QStringLiteral("0"));
    dialog.edFreeDays->setText(QStringLiteral("0"));
    dialog.cbCountFirstDate->setText(QStringLiteral("Count ") + firstCaption);
    dialog.cbCountFirstDate->setChecked(true);
    // The dialog's result is not looked at, so however it is closed, the fields are written back
    // to the caller's variables.
    dialog.exec();
    firstDate = dateText(dialog.Date(dialog.edFirstDate));
    secondDate = dateText(dialog.Date(dialog.edSecondDate));
    // An unreadable rate comes back as zero.
    rate = Money::parse(dialog.edRate->text()).value_or(Money());
    // This is the figure last calculated, read from the field and not computed anew; it is 0 when
    // Calculate was not pressed.
    return Money::parse(dialog.edTotalAmount->text()).value_or(Money());
}
