/*
 * Builds a group box with a bidder's contact data, credit limit and account balance, the company
 * and bidder notes, and a warning against checks. The constructor lays out the empty widgets once,
 * and ShowBidder then fills or clears them from the dataset it is given. The dataset is only read
 * during that call and not kept, so the box has to be told again when the bidder changes.
 */
#include "accounting/buyerinfobox.h"

#include "common/money.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A note shown whole but kept small: two lines high, the rest a scroll away, read only.
QPlainTextEdit *noteBox(const char *name, const QString &caption, QWidget *parent)
{
    auto *note = Named(name, new QPlainTextEdit(parent));
    note->setReadOnly(true);
    // Tab moves on to the next control instead of being held by the text box.
    note->setTabChangesFocus(true);
    note->setAccessibleName(caption);
    note->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The document margin and the frame each count twice, for top and bottom. With a line spacing
    // of 16, a margin of 4 and a frame of 1 the height is 32 + 8 + 2 = 42.
    const int margins = int(2 * note->document()->documentMargin()) + 2 * note->frameWidth();
    note->setFixedHeight(2 * note->fontMetrics().lineSpacing() + margins);
    return note;
}

} // namespace

TBuyerInfoBox::TBuyerInfoBox(QWidget *parent)
    : QGroupBox(QStringLiteral("Buyer Info"), parent)
{
    setObjectName(QStringLiteral("gbBuyerInfo"));
    auto *layout = new QVBoxLayout(this);
    lblBalances = Named("lblBalances", new QLabel(this));
    lblBalances->setToolTip(QStringLiteral("A Negative means they owe the pool money"));
    lblBalances->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblNoChecks = Named("lblNoChecks", new QLabel(QStringLiteral("Do Not Accept Checks!"), this));
    lblNoChecks->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblNoChecks->hide();
    layout->addWidget(lblBalances);
    auto *notes = new QFormLayout;
    notes->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    memCompanyNote = noteBox("memCompanyNote", QStringLiteral("Company Note"), this);
    memBidderNote = noteBox("memBidderNote", QStringLiteral("Bidder Note"), this);
    notes->addRow(QStringLiteral("Company Note:"), memCompanyNote);
    notes->addRow(QStringLiteral("Bidder Note:"), memBidderNote);
    layout->addLayout(notes);
    layout->addWidget(lblNoChecks);
}

void TBuyerInfoBox::ShowBidder(const TAstaClientDataSet *bidder, bool checksRefused)
{
    // Set before the check for an empty dataset, so the warning follows checksRefused even when
    // there is no bidder to show.
    lblNoChecks->setVisible(checksRefused);
    if (!bidder->Active() || bidder->IsEmpty()) {
        lblBalances->clear();
        memCompanyNote->clear();
        memBidderNote->clear();
        return;
    }
    // A column the dataset does not have gives an empty text, so a query without it still fills
    // the rest.
    const auto text = [bidder](const char *field) {
        const TField *f = bidder->FindField(QLatin1String(field));
        return f ? f->AsString() : QString();
    };
    const auto money = [bidder](const char *field) {
        const TField *f = bidder->FindField(QLatin1String(field));
        return !f || f->IsNull() ? Money() : f->AsMoney();
    };
    const Money balance = money("display_onaccount");
    // The theme's own text color, so a balance that is not negative looks like the text around it.
    const QString normal = palette().color(QPalette::WindowText).name();
    // The label is rich text, so the database texts are escaped. All nine values go into one arg
    // call, which replaces them in a single pass: a company name containing "%7" stays as it is.
    // %9 is the spacer and is used three times.
    lblBalances->setText(QStringLiteral("Bidder: %1 (Code %2)%9Company: %3<br>Phone: %4%9Fax: %5<br>Credit Limit: %6%9"
                                        "Account Balance: <b style=\"color:%8\">%7</b>")
                             .arg(text("name").toHtmlEscaped(), text("num").toHtmlEscaped(), text("company_name").toHtmlEscaped(),
                                  text("phone").toHtmlEscaped(), text("fax").toHtmlEscaped(), money("display_creditlimit").format(),
                                  balance.format(), balance.isNegative() ? QStringLiteral("red") : normal,
                                  QStringLiteral("&nbsp;&nbsp;&nbsp;")));
    // The notes are set as plain text, so they need no escaping and any markup in them shows
    // literally.
    memCompanyNote->setPlainText(text("company_notes"));
    memBidderNote->setPlainText(text("bidder_notes"));
}
