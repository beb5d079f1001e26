#pragma once

#include <QString>

// The accounting journal's codes in words, for the windows that list its entries. The codes
// stay in the rows (the reports and the period routines select by them); the lists show these
// columns in their place: TRANS_CLASS_WORDS ("Vehicle" for CAR), TRANS_TYPE_WORDS ("Vendor
// Payment" for VPAY) and TRANS_CODE_WORDS ("Draft Fee" for CBDRAFT). A code the journal does not
// write yet shows with its words capitalised. alias names the journal's table in the query.
inline QString JournalWordsSql(const QString &alias)
{
    const QString a = alias + QLatin1Char('.');
    const auto plain = [&a](const char *column) -> QString {
        return QStringLiteral("initcap(replace(") + a + QLatin1String(column) + QStringLiteral(", '_', ' '))");
    };
    return QStringLiteral("case upper(") + a + QStringLiteral("trans_class) when 'CAR' then 'Vehicle' when 'VENDOR' then 'Vendor' "
                                                       "when 'BUYER' then 'Buyer' else ")
        + plain("trans_class") + QStringLiteral(" end as trans_class_words, case upper(") + a
        + QStringLiteral("trans_type) when 'SALE' then 'Sale' when 'FEE' then 'Sale Fee' when 'CHARGE' then 'Vehicle Charge' "
                         "when 'VPAY' then 'Vendor Payment' when 'ARCHG' then 'A/R Charge' when 'ARPAY' then 'A/R Payment' "
                         "when 'PURCHASE' then 'Purchase' when 'PAYMENT' then 'Payment' else ")
        + plain("trans_type") + QStringLiteral(" end as trans_type_words, case when upper(") + a
        // Codes that end in a charge type, payment kind or payment type: the kind's own name is
        // the entry's name beside it.
        + QStringLiteral("trans_code) like 'CCHG%' then 'Vehicle Charge' when upper(") + a
        + QStringLiteral("trans_code) like 'CVPAY%' then 'Vehicle Vendor Payment' when upper(") + a
        + QStringLiteral("trans_code) = 'VPAYRECEIPT' then 'Receipt Payments Not Offset' when upper(") + a
        + QStringLiteral("trans_code) = 'VPAYNET' then 'Proceeds Kept For A/R' when upper(") + a
        + QStringLiteral("trans_code) = 'VARPAYNET' then 'A/R Paid From Proceeds' when upper(") + a
        + QStringLiteral("trans_code) like 'VARPAY%' then 'Vendor A/R Payment' when upper(") + a
        + QStringLiteral("trans_code) like 'VPAY%' then 'Vendor Payment' when upper(") + a
        + QStringLiteral("trans_code) like 'BPAY%' then 'Buyer Payment' else case upper(") + a
        + QStringLiteral("trans_code) when 'CSALE' then 'Vehicle Sold' when 'VSALE' then 'Vehicle Sold' "
                         "when 'BSALE' then 'Vehicle Bought' when 'CBFEE' then 'Buyer Fee' when 'CBDRAFT' then 'Draft Fee' "
                         "when 'CBMISC' then 'Misc Fee' when 'CBDELIVERY' then 'Delivery Fee' when 'CBINTERNET' then 'Internet Fee' "
                         "when 'CBTAX' then 'Sales Tax' when 'CBLATE' then 'Late Fee' when 'CBGATE' then 'Gate Fee' "
                         "when 'CBLOAD' then 'Load Fee' when 'CBSTORAGE' then 'Storage Fee' when 'CBRENEGE' then 'Renege Fee' "
                         "when 'CBTITLE' then 'Title Fee' when 'VARCHG' then 'Vendor A/R Charge' "
                         "when 'BARCHG' then 'Buyer A/R Charge' else ")
        + plain("trans_code") + QStringLiteral(" end end as trans_code_words");
}
