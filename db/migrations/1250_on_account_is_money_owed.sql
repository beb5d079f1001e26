-- On Account is money owed, not money received. A buyer pays On Account from one account (a
-- walk-in bidder's own, else its company's), and the account's balance is what stands between
-- the buyer and the pool: above 0 the pool holds the buyer's money (a vehicle taken off a
-- receipt left it there), below 0 the buyer owes the pool, never beyond the credit limit.
-- - a posted receipt's On Account rows draw the balance (a history row naming the receipt), so
--   the credit limit binds on what is owed across receipts, not one receipt at a time;
-- - a vehicle taken off a receipt credits that one account only (a dealer's bidder was credited
--   as well as its company, one credit on two balances), and never a vehicle a floor plan pays;
-- - undoing a receipt (deleted, or cleared keeping its payments) undoes what it did to a balance;
--   a cleared receipt keeps as prepaids only the money that came in: its On Account and Offset
--   rows and a Floor Plan row the finance company has not paid go, as does the A/R credit its
--   removals made;
-- - an A/R prepaid is no longer taken as On Account, which gave spendable credit with no money;
-- - the buyer journal counts payments, not what was put on the account;
-- - the Buyer On Account Report lists each account's changes once.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_account_state: its current text is db/routines/quendrix/pl_account_state.sql
-- Routine quendrix.pl_account_move: its current text is db/routines/quendrix/pl_account_move.sql
-- Routine pkg_pl_complex_payment.buyer_account: its current text is db/routines/pkg_pl_complex_payment/buyer_account.sql
-- Routine pkg_pl_complex_payment.pl_post_buyer_receipt: its current text is db/routines/pkg_pl_complex_payment/pl_post_buyer_receipt.sql
-- Routine pkg_pl_complex_payment.remove_car_from_receipt: its current text is db/routines/pkg_pl_complex_payment/remove_car_from_receipt.sql
-- Routine pkg_pl_complex_payment.undo_buyer_receipt: its current text is db/routines/pkg_pl_complex_payment/undo_buyer_receipt.sql
-- Routine pkg_pl_complex_payment.company_payment_types: its current text is db/routines/pkg_pl_complex_payment/company_payment_types.sql
-- Routine pkg_pl_accounting.write_buyer_rows: its current text is db/routines/pkg_pl_accounting/write_buyer_rows.sql

-- Buyer On Account: the changes between the two days of each account of the login's buyer
-- domain: a company's, or for the public buyers company each bidder's. (A dealer's bidder was
-- credited beside its company by vehicle removals; listing both counted that credit twice.)
CALL public.put_report_sql(ARRAY['BuyerOnAccountReport.frf'], $sql$
SELECT C.code AS BUYER_NUM, C.name AS COMPANY_NAME, OA.who AS BIDDER_NAME, OA.the_date AS THE_DATE, OA.text AS TEXT,
 OA.amount AS AMOUNT
FROM (SELECT cast(:domain_id as integer) AS domain_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day) PRM
JOIN pl_company C ON C.domain_id = PRM.domain_id AND C.is_buyer = 1
JOIN LATERAL (
 SELECT '' AS who, A.the_date, A.text, A.amount FROM pl_company_onaccount A
 WHERE A.company_id = C.id AND nvl(C.company_type_id, 0) <> 12
 UNION ALL
 SELECT B.name, A.the_date, A.text, A.amount FROM pl_orgbox B JOIN pl_orgbox_onaccount A ON A.orgbox_id = B.id
 WHERE B.company_id = C.id AND nvl(C.company_type_id, 0) = 12
) OA ON OA.the_date >= PRM.start_day AND OA.the_date < PRM.end_day + 1
ORDER BY C.name, OA.the_date
$sql$);
