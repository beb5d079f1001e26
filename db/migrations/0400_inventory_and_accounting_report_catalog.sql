-- The "Inventory Reports", "Accounting Reports", "Internal Charges" and "Tow Call Reports" of the
-- report catalogue (and the whole-car menu's "Accounting Reports", which mostly click the regular
-- entries), with the standard group's entries that waited for them. The reports' SQL is in the
-- migrations that follow; an entry whose report is not written yet stands disabled with its hint.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- An entry's own parameter may be a number ('avg_fee:number=@pool.avg_buyer_fee|0'): the window
-- binds its decimal text, or the default when the value is blank or not a number.
ALTER TABLE app_report_catalog DROP CONSTRAINT app_report_catalog_extra_params_check;
ALTER TABLE app_report_catalog ADD CONSTRAINT app_report_catalog_extra_params_check CHECK (array_to_string(extra_params, chr(10))
    ~ '^(([A-Za-z_][A-Za-z0-9_]*:(string|integer|number)=(@(pool\.[a-z_][a-z0-9_]*|user\.buyer_domain_id|sort)(\|[^\n]*)?|[^@\n][^\n]*|))(\n|$))*$');

CALL public.put_report_entry('REGULAR', 2010, 'Inventory Reports > Schedule Pickup Report', 'SchedulePickupReport1',
    report_file => 'SchedulePickupReport.frf',
    title => 'Schedule Pickup Report For Scheduled Pickups Between %s And %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,vendor,items,yard}', dialog => 'Schedule Pickup Report', vendor => 1,
    start_date => 'month_first', end_date => 'today', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 2020, 'Inventory Reports > Inventory Pending Report', 'InventoryPending1',
    report_file => 'InventoryPending.frf', title => 'Inventory Pending Report for Insurance Company\r\n%s, Yard: %s',
    title_args => '{vendor,yard}', dialog => 'Inventory Pending', vendor => 1, items => true, company_type => true);
CALL public.put_report_entry('REGULAR', 2030, 'Inventory Reports > Current Inventory', 'CurrentInventory1',
    report_file => 'CurrentInventory.frf', title => 'Current Inventory Report for Insurance Company\r\n%s,Yard:%s',
    title_args => '{vendor,yard}', dialog => 'Current Inventory', vendor => 1, items => true, company_type => true,
    yard => true);
CALL public.put_report_entry('REGULAR', 2040, 'Inventory Reports > Loader Checkout Report', 'LoaderCheckout1',
    report_file => 'LoaderCheckout.frf',
    title => 'Loader Checkout Report\r\n(Vehicles Sold Still On the Auction LOT)', dialog => 'Loader Checkout',
    items => true, hint => 'Sold Cars still on the lot...');
CALL public.put_report_entry('REGULAR', 2050, 'Inventory Reports > Driver (Dispatch) Report', 'DriverDispatchReport1',
    report_file => 'DriverDispatchReport.frf', title => 'Driver Dispatch Report for Yard: %s on',
    title_args => '{yard}', dialog => 'Driver Dispatch Report', items => true, yard => true);
CALL public.put_report_entry('REGULAR', 2060, 'Inventory Reports > Driver (Dispatch) Summary Report', 'DriverDispatchSummaryReport1',
    report_file => 'DriverDispatchSummaryReport.frf',
    title => 'Driver Dispatch Summary Report from %s to %s, Yard: %s', title_args => '{start_date,end_date,yard}',
    dialog => 'Driver Dispatch Summary', start_date => 'prev_month_first', end_date => 'prev_month_last',
    items => true, yard => true);
CALL public.put_report_entry('REGULAR', 2070, 'Inventory Reports > Driver Pickup List', 'DriverPickupList1',
    report_file => 'DriverPickupList.frf', title => 'Driver Pickup List for Yard: %s on', title_args => '{yard}',
    dialog => 'Driver Pickup List', items => true, yard => true);
CALL public.put_report_entry('REGULAR', 2080, 'Inventory Reports > Vehicles Ready For Sale', 'CarsReadyForSale1',
    report_file => 'CarsReadyForSale.frf', title => 'Vehicles Ready For Sale on %s', title_args => '{start_date}',
    dialog => 'Ready For Sale', items => true, yard => true);
CALL public.put_report_entry('REGULAR', 2090, 'Inventory Reports > Receivable from Vendors Report (Cars not Sold)', 'ReceivableReport1',
    report_file => 'ReceivableReport.frf', title => 'Receivable from Vendors Report on',
    dialog => 'Receivable from Vendors Report', vendor => 1, start_date => 'today', items => true,
    company_type => true, yard => true, extra_params => ARRAY['avg_fee:number=@pool.avg_buyer_fee|0'],
    detail_query => true);
CALL public.put_report_entry('REGULAR', 2100, 'Inventory Reports > Receivable from Vendors Report (Totals for Vendor Office)', 'ReceivableReportTotals1',
    report_file => 'ReceivableReportTotals.frf', title => 'Total Receivable from Vendors Report on',
    dialog => 'Total Receivable from Vendors Report', vendor => 1, start_date => 'today', items => true,
    company_type => true, yard => true, extra_params => ARRAY['avg_fee:number=@pool.avg_buyer_fee|0']);
CALL public.put_report_entry('REGULAR', 2110, 'Inventory Reports > Vendor Aged Receivable (Cars) Report (Current, 30, 60, 90+ days)', 'AgedReceivableReport1',
    report_file => 'AgedReceivableReport.frf',
    title => 'Aged Receivable from Vendors Report on %s for\r\n%s, Items: %s, Yard: %s',
    title_args => '{start_date,vendor,items,yard}', dialog => 'Aged Receivable from Vendors Report', vendor => 1,
    start_date => 'today', items => true, company_type => true, yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 2120, 'Inventory Reports > Receivable from Buyers Report (Cars Sold)', 'ReceivableFromBuyers1',
    report_file => 'ReceivableFromBuyers.frf', title => 'Receivable from Buyers Report on',
    dialog => 'Receivable from Buyers Report', start_date => 'today', items => true, yard => true);
CALL public.put_report_entry('REGULAR', 2130, 'Inventory Reports > Buyer Aged Receivable (Cars) Report (Current, 30, 60, 90, 120+ days)', 'AgedReceivableFromBuyersReport1',
    report_file => 'AgedReceivableFromBuyersReport.frf',
    title => 'Aged Receivable from Buyers Report on %s for\r\n%s, Items: %s, Yard: %s',
    title_args => '{start_date,vendor,items,yard}', dialog => 'Aged Receivable from Buyers Report', vendor => 1,
    start_date => 'today', items => true, company_type => true, yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 2140, 'Inventory Reports > Buyer Aged Receivable (Cars+A/R) Report (Current, 30, 60, 90, 120+ days)', 'AgedReceivableFromBuyersARReport1',
    report_file => 'AgedReceivableFromBuyersARReport.frf',
    title => 'Aged Receivable from Buyers+A/R Report on %s for\r\n%s, Items: %s, Yard: %s',
    title_args => '{start_date,vendor,items,yard}', dialog => 'Aged Receivable from Buyers+A/R Report', vendor => 1,
    start_date => 'today', items => true, company_type => true, yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 2150, 'Inventory Reports > All Aged Receivable (A/R) Report (Current, 30, 60, 90, 120+ days)', 'AgedReceivableFromARReport1',
    report_file => 'AgedReceivableFromARReport.frf', title => 'Aged Receivable from A/R Report on %s for Yard: %s',
    title_args => '{start_date,yard}', dialog => 'Aged Receivable from A/R Report', start_date => 'today',
    yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 2160, 'Inventory Reports > Payable to Vendors Report', 'PayableReport1',
    report_file => 'PayableReport.frf', title => 'Payable to Vendors Report on',
    dialog => 'Payable to Vendor Report', vendor => 1, start_date => 'today', items => true, company_type => true,
    yard => true);
CALL public.put_report_entry('REGULAR', 3010, 'Accounting Reports > Daily Deposit From Buyers > Daily Deposit Summary', 'DailyDepositSummary1',
    report_file => 'DailyDepositSummary.frf', title => 'Daily Deposit Summary from Buyers on %s',
    title_args => '{start_date}', dialog => 'Daily Deposit Summary', start_date => 'today', detail_query => true);
CALL public.put_report_entry('REGULAR', 3020, 'Accounting Reports > Daily Deposit From Buyers > Detail Daily Deposit Summary', 'DetailDailyDepositSummary1',
    report_file => 'DetailDailyDepositSummary.frf', title => 'Detail Daily Deposit from Buyers on %s',
    title_args => '{start_date}', dialog => 'Detail Daily Deposit', start_date => 'today');
CALL public.put_report_entry('REGULAR', 3030, 'Accounting Reports > Daily Deposit From Buyers > Simplified Bank Deposit', 'BuyerDepositForBank1',
    report_file => 'BuyerDepositForBank.frf', title => 'Simplified Bank Deposit Summary from Buyers on %s',
    title_args => '{start_date}', dialog => 'Simplified Deposit From Buyers', start_date => 'today');
CALL public.put_report_entry('REGULAR', 3040, 'Accounting Reports > Daily Deposit From Buyers > Simplified Bank Deposit for Accepted Tills', 'BuyerDepositForBankAccepted1',
    report_file => 'BuyerDepositForBankAccepted.frf',
    title => 'Simplified Bank Deposit Accepted Summary from Buyers on %s', title_args => '{start_date}',
    dialog => 'Simplified Deposit From Buyers', start_date => 'today');
CALL public.put_report_entry('REGULAR', 3050, 'Accounting Reports > Daily Deposit From Buyers > Simplified Bank Deposit With Till #''s', 'BuyerDepositForBankWithTills1',
    report_file => 'BuyerDepositForBankWithTills.frf',
    title => 'Simplified Bank Deposit With Till #s from Buyers on %s', title_args => '{start_date}',
    dialog => 'Simplified Deposit/Tills From Buyers', start_date => 'today', extra_params => ARRAY['till:integer=0']);
CALL public.put_report_entry('REGULAR', 3060, 'Accounting Reports > Daily Deposit From Buyers > Daily Deposit From Floor Plan Companies > Simplified Floor Plan Bank Deposit', 'FloorPlanDepositForBank1',
    report_file => 'FloorPlanDepositForBank.frf',
    title => 'Simplified Floor Plan Bank Deposit Summary from Buyers on %s', title_args => '{start_date}',
    dialog => 'Simplified Floor Plan Deposit From Buyers', start_date => 'today');
CALL public.put_report_entry('REGULAR', 3070, 'Accounting Reports > Daily Deposit From Buyers > Daily Deposit From Floor Plan Companies > Simplified Floor Plan Bank Deposit for Accepted Tills', 'FloorPlanDepositForBankAccepted1',
    report_file => 'FloorPlanDepositForBankAccepted.frf',
    title => 'Simplified Floor Plan Bank Deposit Accepted Summary from Buyers on %s', title_args => '{start_date}',
    dialog => 'Simplified Floor Plan Deposit From Buyers', start_date => 'today');
CALL public.put_report_entry('REGULAR', 3080, 'Accounting Reports > Daily Deposit From Buyers > Daily Deposit From Floor Plan Companies > Simplified Floor Plan Bank Deposit With Till #''s', 'FloorPlanDepositForBankWithTills1',
    report_file => 'FloorPlanDepositForBankWithTills.frf',
    title => 'Simplified Bank Deposit With Till #s from Floor Plan Cos on %s', title_args => '{start_date}',
    dialog => 'Simplified Deposit/Tills From Floor Plan Cos', start_date => 'today',
    extra_params => ARRAY['till:integer=0']);
CALL public.put_report_entry('REGULAR', 3090, 'Accounting Reports > Daily Deposit From Buyers > Buyer Payment Breakdown', 'DailyDepositBreakdown1',
    report_file => 'DailyDepositBreakdown.frf', title => 'Buyer Payment Breakdown Report between %s and %s',
    title_args => '{start_date,end_date}', dialog => 'Buyer Payment Breakdown', start_date => 'today',
    end_date => 'today', detail_query => true);
CALL public.put_report_entry('REGULAR', 3100, 'Accounting Reports > Daily Deposit From Buyers > Buyer Payment Breakdown By Yards', 'BuyerPaymentBreakdown1',
    report_file => 'BuyerPaymentBreakdown.frf',
    title => 'Buyer Payment Breakdown Report between %s and %s\r\nYard: %s, Items: %s.',
    title_args => '{start_date,end_date,yard,items}', dialog => 'Buyer Payment Breakdown', start_date => 'today',
    end_date => 'today', items => true, yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3110, 'Accounting Reports > Daily Deposit From Vendors > Daily Deposit Summary', 'VendorDailyDepositSummary1',
    report_file => 'VendorDailyDepositSummary.frf', title => 'Daily Deposit Summary from Vendors on %s, Yard: %s',
    title_args => '{start_date,yard}', dialog => 'Daily Deposit Summary', start_date => 'today', yard => true,
    detail_query => true);
CALL public.put_report_entry('REGULAR', 3120, 'Accounting Reports > Daily Deposit From Vendors > Detail Daily Deposit Summary', 'VendorDetailDailyDepositSummary1',
    report_file => 'VendorDetailDailyDepositSummary.frf',
    title => 'Detail Deposit Summary from Vendors on %s, Yard: %s', title_args => '{start_date,yard}',
    dialog => 'Detail Daily Deposit', start_date => 'today', yard => true);
CALL public.put_report_entry('REGULAR', 3130, 'Accounting Reports > Daily Deposit From Vendors > Simplified Bank Deposit', 'VendorDepositForBank1',
    report_file => 'VendorDepositForBank.frf',
    title => 'Simplified Bank Deposit Summary from Vendors on %s, Yard: %s', title_args => '{start_date,yard}',
    dialog => 'Simplified Deposit From Vendor', start_date => 'today', yard => true);
CALL public.put_report_entry('REGULAR', 3140, 'Accounting Reports > Daily Deposit From Vendors > Simplified Bank Deposit for Accepted Tills', 'VendorDepositForBankAccepted1',
    report_file => 'VendorDepositForBankAccepted.frf',
    title => 'Simplified Bank Deposit Accepted Summary from Vendors on %s, Yard: %s',
    title_args => '{start_date,yard}', dialog => 'Simplified Deposit From Vendor', start_date => 'today',
    yard => true);
CALL public.put_report_entry('REGULAR', 3150, 'Accounting Reports > Daily Deposit From Vendors > Simplified Bank Deposit With Till #''s', 'VendorDepositForBankWithTills1',
    report_file => 'VendorDepositForBankWithTills.frf',
    title => 'Simplified Bank Deposit With Till #s from Vendors on %s', title_args => '{start_date}',
    dialog => 'Simplified Deposit/Till From Vendor', start_date => 'today', extra_params => ARRAY['till:integer=0']);
CALL public.put_report_entry('REGULAR', 3160, 'Accounting Reports > Daily Deposit From Vendors > Vendor Advance Payment Breakdown', 'VendorAdvPaymentBreakdown1',
    report_file => 'VendorAdvPaymentBreakdown.frf',
    title => 'Vendor Advance Payment Breakdown Report between %s and %s', title_args => '{start_date,end_date}',
    dialog => 'Vendor Adv.Payment Breakdown', start_date => 'today', end_date => 'today', yard => true);
CALL public.put_report_entry('REGULAR', 3170, 'Accounting Reports > Daily Deposit From Vendors > Vendor Proceed/LOS Payment Breakdown', 'VendorResultPaymentBreakdown1',
    report_file => 'VendorResultPaymentBreakdown.frf',
    title => 'Vendor Proceed/LOS Payment Breakdown Report between %s and %s', title_args => '{start_date,end_date}',
    dialog => 'Vendor Check Breakdown', start_date => 'today', end_date => 'today', yard => true,
    detail_query => true);
CALL public.put_report_entry('REGULAR', 3180, 'Accounting Reports > Daily Deposit From Vendors > Vendor Proceed/LOS Payment Summary Report', 'VendorProceedLOSSummary1',
    report_file => 'VendorProceedLOSSummary.frf',
    title => 'Vendor Proceed/LOS Payment Summary Between %s And %s For\r\n%s, %s, Yard: %s',
    title_args => '{start_date,end_date,vendor,items,yard}', dialog => 'Proceed/LOS Summary', vendor => 1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, company_type => true,
    yard => true);
CALL public.put_report_entry('REGULAR', 3190, 'Accounting Reports > Daily Deposit From Vendors > Vendor Checks Breakdown (Sold Items)', 'VendorCheckDetails1',
    report_file => 'VendorCheckDetails.frf',
    title => 'Vendor Check Detail Report (Sold Items) From %s To %s,\r\nYard: %s, Items: %s',
    title_args => '{start_date,end_date,yard,items}', dialog => 'Vendor Check Details, Sold Items',
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, yard => true,
    totals_only => true);
CALL public.put_report_entry('REGULAR', 3200, 'Accounting Reports > Daily Deposit From Vendors > Vendor Checks Breakdown (Paid By Vendor Items)', 'VendorCheckDetailsPaid1',
    report_file => 'VendorCheckDetailsPaid.frf',
    title => 'Vendor Check Detail Report (Paid By Vendor Items) From %s To %s,\r\nYard: %s, Items: %s',
    title_args => '{start_date,end_date,yard,items}', dialog => 'Vendor Check Details, Paid Items',
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, yard => true,
    totals_only => true);
CALL public.put_report_entry('REGULAR', 3210, 'Accounting Reports > DPV Reports > DPV Vehicles Revenue/Expense (Sold) Breakdown', 'DPVRevenueExpense1',
    report_file => 'DPVRevenueExpense.frf',
    title => 'DPV Vehicles Revenue/Expense (Sold Items) Report From %s To %s\r\nYard: %s, Vendor: %s, Items: %s',
    title_args => '{start_date,end_date,yard,vendor,items}', dialog => 'DPV Revenue/Expense', vendor => 1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, company_type => true,
    yard => true);
CALL public.put_report_entry('REGULAR', 3220, 'Accounting Reports > DPV Reports > DPV Vehicles Expense (Not Sold) Breakdown', 'DPVExpense1',
    report_file => 'DPVExpense.frf',
    title => 'DPV Vehicles Expense (Not Sold Items) Report As of %s by DPV purchased date\r\nYard: %s, Vendor: %s, Items: %s',
    title_args => '{start_date,yard,vendor,items}', dialog => 'DPV Expense', vendor => 1,
    start_date => 'prev_month_first', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 3230, 'Accounting Reports > Other Reports > Network Vehicles Revenue/Expense Breakdown', 'NetworkRevenueExpense1',
    report_file => 'NetworkRevenueExpense.frf',
    title => 'Network Vehicles Revenue/Expense Report From %s To %s\r\nYard: %s, Vendor: %s, Items: %s',
    title_args => '{start_date,end_date,yard,vendor,items}', dialog => 'Network Revenue/Expense', vendor => 1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, company_type => true,
    yard => true);
CALL public.put_report_entry('REGULAR', 3240, 'Accounting Reports > Other Reports > Sales Tax Report', 'SalesTaxReport1',
    report_file => 'SalesTaxReport.frf',
    title => 'Sales Tax Report From %s To %s\r\nYard: %s, Vendor: %s, Items: %s',
    title_args => '{start_date,end_date,yard,vendor,items}', dialog => 'Sales Tax Report', vendor => 1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, company_type => true,
    yard => true);
CALL public.put_report_entry('REGULAR', 3250, 'Accounting Reports > Other Reports > Buyer Fees Breakdown', 'BuyerFeesReport1',
    report_file => 'BuyerFeesReport.frf', title => 'Buyer Fees Breakdown From %s To %s\r\nYard: %s, Items: %s',
    title_args => '{start_date,end_date,yard,items}', dialog => 'Buyer Fees', vendor => 1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, company_type => true,
    yard => true);
CALL public.put_report_entry('REGULAR', 3260, 'Accounting Reports > Other Reports > Advance Charges Tow Charge Report', 'AdvancePoolTowingReport1',
    report_file => 'AdvancePoolTowingReport.frf',
    title => 'Advance Charges, Tow Charge Report From %s To %s,\r\n%s, %s, %s',
    title_args => '{start_date,end_date,vendor,items,yard}', dialog => 'Advance Charges, Tow Charge Report',
    vendor => 1, start_date => 'prev_month_first', end_date => 'prev_month_last', items => true,
    company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 3270, 'Accounting Reports > Other Reports > Buyer On Account Report', 'BuyerOnAccountReport1',
    report_file => 'BuyerOnAccountReport.frf', title => 'Buyer On Account Report from %s to %s',
    title_args => '{start_date,end_date}', dialog => 'Buyer On Account Report', start_date => 'prev_month_first',
    end_date => 'prev_month_last', extra_params => ARRAY['domain_id:integer=@user.buyer_domain_id']);
CALL public.put_report_entry('REGULAR', 3280, 'Accounting Reports > Other Reports > Not Sold Cars (NPU, Returns, etc.) Sales Journal', 'NPUorReturnCarsSalesJournal1',
    report_file => 'NPUorReturnCarsSalesJournal.frf',
    title => 'No Sold Cars (NPU, Returs, etc.) Sales Journal Report From %s To %s,\r\n%s, %s, %s',
    title_args => '{start_date,end_date,vendor,items,yard}',
    dialog => 'No Sold Cars (NPU, Returs, etc.) Sales Journal Report', vendor => 1, start_date => 'prev_month_first',
    end_date => 'prev_month_last', items => true, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 3290, 'Accounting Reports > Accounting Reports > Journal Reports > Cash (Out) Payments Journal', 'CashOutJournalAccounting1',
    report_file => 'CashOutJournalAccounting.frf',
    title => 'Cash (Out) Payments Journal Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Cash (Out) Payments Journal',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3300, 'Accounting Reports > Accounting Reports > Journal Reports > Cash (Out) Payments (No DPV) Journal', 'CashOutNoDPVJournalAccounting1',
    report_file => 'CashOutNoDPVJournalAccounting.frf',
    title => 'Cash(Out) Payments(No DPV) Journal Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Cash(Out) Payments(No DPV) Journal',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3310, 'Accounting Reports > Accounting Reports > Journal Reports > Cash (In) Receipts Journal', 'CashInJournalAccounting1',
    report_file => 'CashInJournalAccounting.frf',
    title => 'Cash (In) Receipts Journal Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Cash (In) Receipts Journal',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3320, 'Accounting Reports > Accounting Reports > Journal Reports > Cash (In) Receipts (No DPV) Journal', 'CashInNoDPVJournalAccounting1',
    report_file => 'CashInNoDPVJournalAccounting.frf',
    title => 'Cash(In) Receipts(No DPV) Journal Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Cash(In) Receipts(No DPV) Journal',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3330, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Sales (Regular Sale, 1st Step DPV, 2nd Step DPV) Journal', 'SalesJournal_AllAccounting1',
    report_file => 'SalesJournal_AllAccounting.frf',
    title => 'Sales (Regular, 1st Step DPV, 2nd Step DPV) Journal for %s - %s',
    title_args => '{start_date,end_date}',
    dialog => 'Sales (Regular, 1st Step DPV, 2nd Step DPV) Journal Accounting', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true);
CALL public.put_report_entry('REGULAR', 3340, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Sales (Regular Sale) Journal', 'SalesJournal_RegAccounting1',
    report_file => 'SalesJournal_RegAccounting.frf', title => 'Sales (Regular Sale) Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Sales (Regular Sale) Journal Accounting',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true);
CALL public.put_report_entry('REGULAR', 3350, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Sales (1st Step DPV) Journal', 'SalesJournal_1stAccounting1',
    report_file => 'SalesJournal_1stAccounting.frf', title => 'Sales (1st Step DPV) Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Sales (1st Step DPV) Journal Accounting',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true);
CALL public.put_report_entry('REGULAR', 3360, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Sales (2nd Step DPV) Journal', 'SalesJournal_2ndAccounting1',
    report_file => 'SalesJournal_2ndAccounting.frf', title => 'Sales (2nd Step DPV) Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Sales (2nd Step DPV) Journal Accounting',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true);
CALL public.put_report_entry('REGULAR', 3370, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Sales (non-DPV) Journal', 'SalesJournalAccounting1',
    report_file => 'SalesJournalAccounting.frf', title => 'Sales (non-DPV Sale) Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Sales (non-DPV Sale) Journal Accounting',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true);
CALL public.put_report_entry('REGULAR', 3380, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Sales (DPV Sold) Journal', 'SalesJournal_DPVAccounting1',
    report_file => 'SalesJournal_DPVAccounting.frf', title => 'Sales (DPV Sold) Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Sales (DPV Sold) Journal Accounting',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true);
CALL public.put_report_entry('REGULAR', 3390, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Sales (DPV) Journal (Old)', 'SalesDPVJournalAccounting1',
    report_file => 'SalesDPVJournalAccounting.frf', title => 'Sales (DPV) Journal (Old) for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Sales (DPV) Journal Accounting',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true, enabled => false);
CALL public.put_report_entry('REGULAR', 3400, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Non-Car Sales Journal', 'NonCarSalesJournal1',
    click => 'wcNonCarJournalAccounting1');
CALL public.put_report_entry('REGULAR', 3410, 'Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Not Sold Cars (NPU, Returns, etc.) Sales Journal', 'NotSoldCarsNpuReturnsEtcSalesJournal1',
    click => 'NPUorReturnCarsSalesJournal1');
CALL public.put_report_entry('REGULAR', 3420, 'Accounting Reports > Accounting Reports > Journal Reports > Not Sold DPV Cars Report', 'DPVUnsoldAccounting1',
    report_file => 'DPVUnsoldAccounting.frf', title => 'Not Sold DPV Cars Report on %s for Yard: %s',
    title_args => '{start_date,yard}', dialog => 'Not Sold DPV Cars Report', start_date => 'prev_month_last',
    yard => true, hint => 'DPV Cars (2nd Step) Still Not Sold Report...');
CALL public.put_report_entry('REGULAR', 3430, 'Accounting Reports > Accounting Reports > Journal Reports > Buyer Receivables', 'BuyerReceivablesAccounting1',
    report_file => 'BuyerReceivablesAccounting.frf', title => 'Buyer Receivables Report on %s for Yard: %s',
    title_args => '{start_date,yard}', dialog => 'Buyer Receivables Report', start_date => 'prev_month_last',
    yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3440, 'Accounting Reports > Accounting Reports > Journal Reports > Seller Receivables', 'SellerReceivablesAccounting1',
    report_file => 'SellerReceivablesAccounting.frf', title => 'Seller Receivables Report on %s for Yard: %s',
    title_args => '{start_date,yard}', dialog => 'Seller Receivables Report', start_date => 'prev_month_last',
    yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3450, 'Accounting Reports > Accounting Reports > Journal Reports > Seller Payables', 'SellerPayablesAccounting1',
    report_file => 'SellerPayablesAccounting.frf', title => 'Seller Payables Report on %s for Yard: %s',
    title_args => '{start_date,yard}', dialog => 'Seller Payables Report', start_date => 'prev_month_last',
    yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3455, 'Accounting Reports > Accounting Reports > Journal Reports (Old)',
    'JournalReportsOld1', enabled => false);
CALL public.put_report_entry('REGULAR', 3460, 'Accounting Reports > Accounting Reports > Journal Reports (Old) > Cash Disbursements Journal', 'OldCashDisbursementsJournal1',
    click => 'wcCashDisbursementsJournal1');
CALL public.put_report_entry('REGULAR', 3470, 'Accounting Reports > Accounting Reports > Journal Reports (Old) > Cash Receipts Journal', 'OldCashReceiptsJournal1',
    click => 'wcCashReceiptJournal1');
CALL public.put_report_entry('REGULAR', 3480, 'Accounting Reports > Accounting Reports > Journal Reports (Old) > Non-Car Journal', 'OldNonCarJournal1',
    click => 'wcNonCarJournal1');
CALL public.put_report_entry('REGULAR', 3490, 'Accounting Reports > Accounting Reports > Journal Reports (Old) > Sales Journal', 'OldSalesJournal1',
    click => 'wcSalesJournal1');
CALL public.put_report_entry('REGULAR', 3500, 'Accounting Reports > Accounting Reports > All Accounting Data For Period', 'AccountingData1',
    report_file => 'AccountingData.frf', title => 'Accounting Data Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Accounting Data', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3510, 'Accounting Reports > Accounting Reports > Auction Proceeds (non-DPV)', 'AC_AuctionProceeds1',
    report_file => 'AC_AuctionProceeds.frf', title => 'Auction Proceeds (non-DPV) Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Auction Proceeds (non-DPV)',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3520, 'Accounting Reports > Accounting Reports > DPV Costs', 'AC_DPVCosts1',
    report_file => 'AC_DPVCosts.frf', title => 'DPV Costs Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'DPV Costs', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3530, 'Accounting Reports > Accounting Reports > DPV Proceeds', 'AC_DPVProceeds1',
    report_file => 'AC_DPVProceeds.frf', title => 'DPV Proceeds Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'DPV Proceeds', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3540, 'Accounting Reports > Accounting Reports > Seller Charges', 'AC_SallerCharges1',
    report_file => 'AC_SallerCharges.frf', title => 'Seller Charges Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Seller Charges', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3550, 'Accounting Reports > Accounting Reports > Buyer Fees', 'AC_BuyerFees1',
    report_file => 'AC_BuyerFees.frf', title => 'BuyerFees Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Buyer Fees', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3560, 'Accounting Reports > Accounting Reports > Miscellaneous Charges/Fees', 'AC_MiscellaneousCharges1',
    report_file => 'AC_MiscellaneousCharges.frf',
    title => 'Miscellaneous Charges/Fees Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Miscellaneous Charges', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3570, 'Accounting Reports > Accounting Reports > Seller Payments', 'AC_SellerPayments1',
    report_file => 'AC_SellerPayments.frf', title => 'Seller Payments Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Seller Payments', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 3580, 'Accounting Reports > Accounting Reports > Buyer Payments', 'AC_BuyerPayments1',
    report_file => 'AC_BuyerPayments.frf', title => 'Buyer Payments Between %s And %s, For Yard: %s',
    title_args => '{start_date,end_date,yard}', dialog => 'Buyer Payments', start_date => 'prev_month_first',
    end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('REGULAR', 5010, 'Internal Charges > Tow In Status Report', 'TowInReport1',
    report_file => 'TowInReport.frf', title => 'Tow In Status Report for Yard: %s, Items: %s',
    title_args => '{yard,items}', dialog => 'Tow In Status Report', items => true, yard => true);
CALL public.put_report_entry('REGULAR', 5020, 'Internal Charges > Relocation Status Report', 'RelocationReport1',
    report_file => 'RelocationReport.frf', title => 'Relocation Status Report for Yard: %s, Items: %s',
    title_args => '{yard,items}', dialog => 'Relocation Status Report', items => true, yard => true);
CALL public.put_report_entry('REGULAR', 5030, 'Internal Charges > Tow Out Status Report', 'TowOutReport1',
    report_file => 'TowOutReport.frf', title => 'Tow Out Status Report for Yard: %s, Items: %s',
    title_args => '{yard,items}', dialog => 'Tow Out Status Report', items => true, yard => true);
CALL public.put_report_entry('REGULAR', 5040, 'Internal Charges > Internal Towing Report', 'InternalTowReport1',
    report_file => 'InternalTowReport.frf', title => 'Internal Towing Report From %s To %s,\r\nYard: %s, Items: %s',
    title_args => '{start_date,end_date,yard,items}', dialog => 'Internal Towing Report', vendor => 1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, yard => true,
    totals_only => true);
CALL public.put_report_entry('REGULAR', 5050, 'Internal Charges > Internal Charges Paid Report', 'InternalChargesPaidReport1',
    report_file => 'InternalChargesPaidReport.frf',
    title => 'Internal Charges Paid Report From %s To %s,\r\nYard: %s, Items: %s',
    title_args => '{start_date,end_date,yard,items}', dialog => 'Internal Charges Paid Report',
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, yard => true,
    totals_only => true);
CALL public.put_report_entry('REGULAR', 5060, 'Internal Charges > Internal Charges Reimbursment Report', 'InternalChargesReimbursmentReport1',
    report_file => 'InternalChargesReimbursmentReport.frf',
    title => 'Internal Charges Reimbursment Report From %s To %s,\r\nYard: %s, Items: %s',
    title_args => '{start_date,end_date,yard,items}', dialog => 'Internal Charges Reimbursment Report',
    start_date => 'prev_month_first', end_date => 'prev_month_last', items => true, yard => true,
    totals_only => true);
CALL public.put_report_entry('REGULAR', 6010, 'Tow Call Reports > Tow Call Efficiency Report', 'TowCallEfficiencyReport1',
    report_file => 'TowCallEfficiencyReport.frf', title => 'Tow Call Efficiency Report From %s To %s',
    title_args => '{start_date,end_date}', dialog => 'Tow Call Efficiency Report', vendor => -1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', company_type => true);
CALL public.put_report_entry('REGULAR', 6020, 'Tow Call Reports > Open Items > Unpaid Storage Inventory', 'TowStorageInventory1',
    report_file => 'TowStorageInventory.frf', title => 'Unpaid Storage Inventory Report',
    dialog => 'Unpaid Storage Inventory', vendor => -1, company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 6030, 'Tow Call Reports > Open Items > Unpaid Tow Calls', 'TowCallsUnpaidReport1',
    report_file => 'TowCallsUnpaidReport.frf', title => 'Unpaid Tow Calls Report', dialog => 'Unpaid Tow Calls',
    vendor => -1, company_type => true);
CALL public.put_report_entry('REGULAR', 6040, 'Tow Call Reports > Paid Items > Paid Storage Inventory', 'TowStoragePaidInventory1',
    report_file => 'TowStoragePaidInventory.frf', title => 'Paid Storage Inventory Report From %s To %s',
    title_args => '{start_date,end_date}', dialog => 'Paid Storage Inventory', vendor => -1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', company_type => true, yard => true);
CALL public.put_report_entry('REGULAR', 6050, 'Tow Call Reports > Paid Items > Paid Tow Calls', 'TowCallsPaidReport1',
    report_file => 'TowCallsPaidReport.frf', title => 'Paid Tow Calls Report From %s To %s',
    title_args => '{start_date,end_date}', dialog => 'Paid Tow Calls', vendor => -1,
    start_date => 'prev_month_first', end_date => 'prev_month_last', company_type => true);
CALL public.put_report_entry('WHOLECAR', 3010, 'Accounting Reports > Daily Deposit From Buyers > Daily Deposit Summary', 'wcDailyDepositSummary1',
    click => 'DailyDepositSummary1');
CALL public.put_report_entry('WHOLECAR', 3020, 'Accounting Reports > Daily Deposit From Buyers > Detail Daily Deposit Summary', 'wcDetailDailyDepositSummary1',
    click => 'DetailDailyDepositSummary1');
CALL public.put_report_entry('WHOLECAR', 3030, 'Accounting Reports > Daily Deposit From Buyers > Simplified Bank Deposit', 'wcSimplifiedBankDeposit1',
    click => 'BuyerDepositForBank1');
CALL public.put_report_entry('WHOLECAR', 3040, 'Accounting Reports > Daily Deposit From Buyers > Simplified Bank Deposit for Accepted Tills', 'wcSimplifiedBankDepositForAcceptedTills1',
    click => 'BuyerDepositForBankAccepted1');
CALL public.put_report_entry('WHOLECAR', 3050, 'Accounting Reports > Daily Deposit From Buyers > Simplified Bank Deposit With Till #''s', 'wcSimplifiedBankDepositWithTillS1',
    click => 'BuyerDepositForBankWithTills1');
CALL public.put_report_entry('WHOLECAR', 3060, 'Accounting Reports > Daily Deposit From Buyers > Check Inventory Report', 'wcCheckFileStatus1',
    report_file => 'CheckFileStatus.frf', title => 'Check Inventory Report on %s', title_args => '{end_date}',
    dialog => 'Check Inventory', end_date => 'today', items => true, yard => true);
CALL public.put_report_entry('WHOLECAR', 3070, 'Accounting Reports > Daily Deposit From Buyers > Daily Deposit From Floor Plan Companies > Simplified Floor Plan Bank Deposit', 'wcSimplifiedFloorPlanBankDeposit1',
    click => 'FloorPlanDepositForBank1');
CALL public.put_report_entry('WHOLECAR', 3080, 'Accounting Reports > Daily Deposit From Buyers > Daily Deposit From Floor Plan Companies > Simplified Floor Plan Bank Deposit for Accepted Tills', 'wcSimplifiedFloorPlanBankDepositForAcceptedTills1',
    click => 'FloorPlanDepositForBankAccepted1');
CALL public.put_report_entry('WHOLECAR', 3090, 'Accounting Reports > Daily Deposit From Buyers > Daily Deposit From Floor Plan Companies > Simplified Floor Plan Bank Deposit With Till #''s', 'wcSimplifiedFloorPlanBankDepositWithTillS1',
    click => 'FloorPlanDepositForBankWithTills1');
CALL public.put_report_entry('WHOLECAR', 3100, 'Accounting Reports > Daily Deposit From Buyers > Buyer Payment Breakdown', 'wcBuyerPaymentBreakdown1',
    click => 'DailyDepositBreakdown1');
CALL public.put_report_entry('WHOLECAR', 3110, 'Accounting Reports > Daily Deposit From Sellers > Daily Deposit Summary', 'wcDailyDepositSummary2',
    click => 'VendorDailyDepositSummary1');
CALL public.put_report_entry('WHOLECAR', 3120, 'Accounting Reports > Daily Deposit From Sellers > Detail Daily Deposit Summary', 'wcDetailDailyDepositSummary2',
    click => 'VendorDetailDailyDepositSummary1');
CALL public.put_report_entry('WHOLECAR', 3130, 'Accounting Reports > Daily Deposit From Sellers > Simplified Bank Deposit', 'wcSimplifiedBankDeposit2',
    click => 'VendorDepositForBank1');
CALL public.put_report_entry('WHOLECAR', 3140, 'Accounting Reports > Daily Deposit From Sellers > Simplified Bank Deposit for Accepted Tills', 'wcSimplifiedBankDepositForAcceptedTills2',
    click => 'VendorDepositForBankAccepted1');
CALL public.put_report_entry('WHOLECAR', 3150, 'Accounting Reports > Daily Deposit From Sellers > Simplified Bank Deposit With Till #''s', 'wcSimplifiedBankDepositWithTillS2',
    click => 'VendorDepositForBankWithTills1');
CALL public.put_report_entry('WHOLECAR', 3160, 'Accounting Reports > Daily Deposit From Sellers > Seller Advance Payment Breakdown', 'wcSellerAdvancePaymentBreakdown1',
    click => 'VendorAdvPaymentBreakdown1');
CALL public.put_report_entry('WHOLECAR', 3170, 'Accounting Reports > Daily Deposit From Sellers > Seller Proceed/LOS Payment Breakdown', 'wcSellerProceedLosPaymentBreakdown1',
    click => 'VendorResultPaymentBreakdown1');
CALL public.put_report_entry('WHOLECAR', 3180, 'Accounting Reports > Daily Deposit From Sellers > Seller Proceed/LOS Payment Summary Report', 'wcSellerProceedLosPaymentSummaryReport1',
    click => 'VendorProceedLOSSummary1');
CALL public.put_report_entry('WHOLECAR', 3190, 'Accounting Reports > Daily Deposit From Sellers > Seller Checks Breakdown (Sold Items)', 'wcSellerChecksBreakdownSoldItems1',
    click => 'VendorCheckDetails1');
CALL public.put_report_entry('WHOLECAR', 3200, 'Accounting Reports > Daily Deposit From Sellers > Seller Checks Breakdown (Paid By Vendor Items)', 'wcSellerChecksBreakdownPaidByVendorItems1',
    click => 'VendorCheckDetailsPaid1');
CALL public.put_report_entry('WHOLECAR', 3210, 'Accounting Reports > Journal Reports > Cash Disbursements Journal', 'wcCashDisbursementsJournal1',
    report_file => 'CashDisbursementsJournal.frf', title => 'Cash Disbursements Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Cash Disbursements Journal', start_date => 'last_auction',
    end_date => 'last_auction', items => true, yard => true, totals_only => true);
CALL public.put_report_entry('WHOLECAR', 3220, 'Accounting Reports > Journal Reports > Cash Receipts Journal', 'wcCashReceiptJournal1',
    report_file => 'CashReceiptJournal.frf', title => 'Cash Receipts Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Cash Receipts Journal', start_date => 'last_auction',
    end_date => 'last_auction', items => true, yard => true);
CALL public.put_report_entry('WHOLECAR', 3230, 'Accounting Reports > Journal Reports > Non-Car Journal', 'wcNonCarJournal1',
    report_file => 'NonCarJournal.frf', title => 'Non Car Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Non Car Journal', start_date => 'last_auction',
    end_date => 'last_auction', items => true, yard => true, detail_query => true);
CALL public.put_report_entry('WHOLECAR', 3240, 'Accounting Reports > Journal Reports > Non-Car Journal Accounting', 'wcNonCarJournalAccounting1',
    report_file => 'NonCarJournalAccounting.frf', title => 'Non-Car Sales Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Non-Car Sales Journal Accounting',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true, totals_only => true);
CALL public.put_report_entry('WHOLECAR', 3250, 'Accounting Reports > Journal Reports > Sales Journal', 'wcSalesJournal1',
    report_file => 'SalesJournal.frf', title => 'Sales Journal for %s - %s', title_args => '{start_date,end_date}',
    dialog => 'Sales Journal', start_date => 'last_auction', end_date => 'last_auction', items => true, yard => true);
CALL public.put_report_entry('WHOLECAR', 3260, 'Accounting Reports > Journal Reports > Sales Journal Accounting', 'wcSalesJournalAccounting1',
    report_file => 'SalesJournalAccounting.frf', title => 'Sales (non-DPV) Journal for %s - %s',
    title_args => '{start_date,end_date}', dialog => 'Sales (non-DPV) Journal Accounting',
    start_date => 'prev_month_first', end_date => 'prev_month_last', yard => true);
CALL public.put_report_entry('WHOLECAR', 3270, 'Accounting Reports > A/R and A/P Reports > Receivable from Sellers Report (Cars not Sold)', 'wcReceivableFromSellersReportCarsNotSold1',
    click => 'ReceivableReport1');
CALL public.put_report_entry('WHOLECAR', 3280, 'Accounting Reports > A/R and A/P Reports > Receivable from Sellers Report (Totals for Seller Offices)', 'wcReceivableFromSellersReportTotalsForSellerOffices1',
    click => 'ReceivableReportTotals1');
CALL public.put_report_entry('WHOLECAR', 3290, 'Accounting Reports > A/R and A/P Reports > Aged Receivable from Sellers Report (Current, 30, 60, 90+ days)', 'wcAgedReceivableFromSellersReportCurrent306090Days1',
    click => 'AgedReceivableReport1');
CALL public.put_report_entry('WHOLECAR', 3300, 'Accounting Reports > A/R and A/P Reports > Receivable from Buyers Report (Cars Sold)', 'wcReceivableFromBuyersReportCarsSold1',
    click => 'ReceivableFromBuyers1');
CALL public.put_report_entry('WHOLECAR', 3310, 'Accounting Reports > A/R and A/P Reports > Aged Receivable from Buyers Report (Current, 30, 60, 90, 120+ days)', 'wcAgedReceivableFromBuyersReportCurrent306090120Days1',
    click => 'AgedReceivableFromBuyersReport1');
CALL public.put_report_entry('WHOLECAR', 3320, 'Accounting Reports > A/R and A/P Reports > Payable to Sellers Report', 'wcPayableToSellersReport1',
    click => 'PayableReport1');
CALL public.put_report_entry('WHOLECAR', 3330, 'Accounting Reports > Other Reports > Sales Tax Report', 'wcSalesTaxReport1',
    click => 'SalesTaxReport1');
CALL public.put_report_entry('WHOLECAR', 3340, 'Accounting Reports > Other Reports > Buyer Fees Breakdown', 'wcBuyerFeesBreakdown1',
    click => 'BuyerFeesReport1');
CALL public.put_report_entry('WHOLECAR', 3350, 'Accounting Reports > Other Reports > Buyer On Account Report', 'wcBuyerOnAccountReport1',
    click => 'BuyerOnAccountReport1');
CALL public.put_report_entry('WHOLECAR', 3360, 'Accounting Reports > Accounting Reports > Accounting Data', 'wcAccountingData1',
    click => 'AccountingData1');

-- The standard group's entries that waited for these reports.
CALL public.put_report_entry('REGULAR', 8070, 'Standard Reports > Loader Checkout Report', 'stdLoaderCheckout1',
    click => 'LoaderCheckout1');
CALL public.put_report_entry('REGULAR', 8090,
    'Standard Reports > Daily Deposit > Simplified Bank Buyer Deposit With Till #''s', 'stdBuyerTills1',
    click => 'BuyerDepositForBankWithTills1', action => 'actBuyerTills');
CALL public.put_report_entry('REGULAR', 8100,
    'Standard Reports > Daily Deposit > Simplified Bank Vendor Deposit With Till #''s', 'stdVendorTills1',
    click => 'VendorDepositForBankWithTills1', action => 'actVendorTills');
CALL public.put_report_entry('REGULAR', 8110, 'Standard Reports > Daily Deposit > Buyer Payment Breakdown By Yards',
    'stdBuyerPaymentByYards1', click => 'BuyerPaymentBreakdown1');
