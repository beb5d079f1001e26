/*
 * Asks, in a modal dialog, whose vehicles a report covers, between which dates and whether paid,
 * and turns those choices into pieces of SQL text. ExecuteBuyerCompanyFilter presets the dialog
 * from the caller's filter, runs it and copies the choices back on OK. Dates travel as text in the
 * filter and as QDate in the pickers, with the pickers' minimum date standing for no date. The
 * functions after the dialog need no window: they work from their arguments alone.
 */
#include "parties/buyercompanyfilter.h"

#include "frame/connection/modalresult.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "printing/dialogs/filterdialog.h"
#include "frame/interaction/interaction.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The picker's blank: the least date it takes.
const QDate kBlankFilterDate(1900, 1, 1);

// Reads the blank back as an invalid QDate. January 1, 1900 therefore cannot be chosen as a real
// date.
QDate pickerDate(const QDateEdit *picker)
{
    return picker->date() == picker->minimumDate() ? QDate() : picker->date();
}

void setPickerDate(QDateEdit *picker, const QString &text)
{
    QDate date;
    if (!text.trimmed().isEmpty()) {
        try {
            date = ParseFilterDate(text);
        } catch (...) {
            // Not a date: the picker shows its blank.
        }
    }
    // QDateEdit ignores an invalid date, so the blank is set explicitly; otherwise the date shown
    // before would stay.
    picker->setDate(date.isValid() ? date : picker->minimumDate());
}

QDateEdit *filterDatePicker(const char *name, QWidget *parent)
{
    auto *picker = Named(name, new QDateEdit(parent));
    picker->setCalendarPopup(true);
    picker->setMinimumDate(kBlankFilterDate);
    // Qt shows this text in place of the minimum date, and only if it is not empty, hence the
    // single space. A new QDateEdit starts on January 1, 2000, so the picker is not blank until
    // setPickerDate makes it so.
    picker->setSpecialValueText(QStringLiteral(" "));
    picker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return picker;
}

} // namespace

TfrmBuyerCompany::TfrmBuyerCompany(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuyerCompany"));
    setWindowTitle(QStringLiteral("Filter Vehicles by Buyer and Status "));
    auto *layout = new QVBoxLayout(this);
    rgReportFor = Named("rgReportFor", new TRadioGroup(QStringLiteral("Report For"), this));
    rgReportFor->SetItems({QStringLiteral("Bidder"), QStringLiteral("Company")});
    rgReportFor->SetItemIndex(1);
    layout->addWidget(rgReportFor);
    auto *rows = new TFormRows(this);
    dtpFromDate = filterDatePicker("dtpFromDate", this);
    dtpToDate = filterDatePicker("dtpToDate", this);
    rows->Add(QStringLiteral("From Date:"), dtpFromDate);
    rows->Add(QStringLiteral("To Date:"), dtpToDate);
    layout->addLayout(rows);
    chkPaid = Named("chkPaid", new QCheckBox(QStringLiteral("Paid"), this));
    chkUnPaid = Named("chkUnPaid", new QCheckBox(QStringLiteral("UnPaid"), this));
    chkPaid->setChecked(true);
    chkUnPaid->setChecked(true);
    layout->addWidget(chkPaid);
    layout->addWidget(chkUnPaid);
    btnOk = NamedButton(this, "btnOk", QStringLiteral("OK"));
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnOk->setDefault(true);
    layout->addLayout(ButtonRow({}, {btnOk, btnCancel}));
    connect(btnOk, &QPushButton::clicked, this, &TfrmBuyerCompany::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBuyerCompany::reject);
}

void TfrmBuyerCompany::SetFilter(const TBuyerCompanyFilter &filter)
{
    // ForBidder alone decides: a filter with neither choice set shows Company and is read back
    // with ForCompany true.
    rgReportFor->SetItemIndex(filter.ForBidder ? 0 : 1);
    setPickerDate(dtpFromDate, filter.FromDate);
    setPickerDate(dtpToDate, filter.ToDate);
    chkPaid->setChecked(filter.Paid);
    chkUnPaid->setChecked(filter.UnPaid);
}

TBuyerCompanyFilter TfrmBuyerCompany::Filter() const
{
    TBuyerCompanyFilter filter;
    filter.ForBidder = rgReportFor->ItemIndex() == 0;
    filter.ForCompany = rgReportFor->ItemIndex() == 1;
    const QDate from = pickerDate(dtpFromDate);
    const QDate to = pickerDate(dtpToDate);
    filter.FromDate = from.isValid() ? FilterDateText(from) : QString();
    filter.ToDate = to.isValid() ? FilterDateText(to) : QString();
    filter.Paid = chkPaid->isChecked();
    filter.UnPaid = chkUnPaid->isChecked();
    return filter;
}

bool TfrmBuyerCompany::FormCloseQuery()
{
    // From is checked before To, so with both blank one message appears and the focus goes to
    // From.
    for (const auto &[picker, text] : {std::pair{dtpFromDate, "Incorrect From Date."}, std::pair{dtpToDate, "Incorrect To Date."}}) {
        if (!pickerDate(picker).isValid()) {
            Interaction().Error(this, QStringLiteral("Error"), QLatin1String(text));
            picker->setFocus();
            return false;
        }
    }
    return true;
}

// Overrides the slot that OK is connected to, so the dates are checked before the dialog can close
// as accepted. Cancel goes through reject and skips the check.
void TfrmBuyerCompany::accept()
{
    if (FormCloseQuery())
        QDialog::accept();
}

int ExecuteBuyerCompanyFilter(QWidget *parent, TBuyerCompanyFilter &filter)
{
    TfrmBuyerCompany dialog(parent);
    dialog.SetFilter(filter);
    // On Cancel the caller's filter keeps its old values.
    if (dialog.exec() != QDialog::Accepted)
        return int(ModalResult::Cancel);
    filter = dialog.Filter();
    return int(ModalResult::Ok);
}

// Going to the first of the month before stepping back avoids short-month trouble. For March 15,
// 2024: first is February 1, which has 29 days, and adding 28 gives February 29. In January the
// step back also changes the year.
std::pair<QDate, QDate> PreviousMonth(const QDate &today)
{
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return {first, first.addDays(first.daysInMonth() - 1)};
}

QString BuyerCarsPaidCondition(bool paid, bool unpaid)
{
    if (paid && unpaid)
        return QStringLiteral("1=1");
    if (paid)
        return QStringLiteral("nvl(I.is_paid,0)=1");
    if (unpaid)
        return QStringLiteral("nvl(I.is_paid,0)=0");
    return QStringLiteral("1=0");
}

QString BuyerCarsBuyerList(const TBuyerCompanyFilter &filter, qint64 bidderId, const QString &companyBidderIds)
{
    // The bidder choice wins if both flags are set.
    if (filter.ForBidder)
        return QString::number(bidderId);
    if (filter.ForCompany)
        return companyBidderIds;
    return QStringLiteral("0");
}
