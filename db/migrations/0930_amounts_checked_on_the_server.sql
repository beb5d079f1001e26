-- Every amount the money routines are given is checked on the server, and every money column
-- refuses what is no amount. A numeric column takes 'NaN' whatever its precision (only an
-- infinity overflows it), and a routine that compares NaN with a total answers as if it were the
-- largest number, so a NaN reached the books as a payment, a charge or a credit limit. A half
-- cent was rounded by the column without a word, so the two parts of a split no longer added up
-- to the payment they came from.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_amount_refusal: its current text is db/routines/quendrix/pl_amount_refusal.sql
-- Routine quendrix.pl_require_amount: its current text is db/routines/quendrix/pl_require_amount.sql
-- Routine quendrix.pl_amounts_refusal: its current text is db/routines/quendrix/pl_amounts_refusal.sql

-- Every numeric column of the tables that hold money or a money state refuses NaN (one ALTER per
-- table, so each table is read once).
DO $$
DECLARE
    t text;
    clauses text;
BEGIN
    FOREACH t IN ARRAY ARRAY['pl_buyer_payment', 'pl_vendor_payment', 'pl_company_charges', 'pl_company_onaccount',
                             'pl_orgbox_onaccount', 'pl_auction_inventory', 'pl_inventory', 'pl_company', 'pl_orgbox',
                             'pl_inventory_charges', 'pl_inventory_internal_charges', 'pl_inventory_internal',
                             'pl_buyer_payment_receipt', 'pl_till', 'pl_adv_vendor_payment'] LOOP
        SELECT string_agg(format('ADD CONSTRAINT %I CHECK (%I <> %L::numeric)', left(t || '_' || C.column_name, 55) || '_is_number',
                                 C.column_name, 'NaN'), ', ' ORDER BY C.ordinal_position)
        INTO clauses
        FROM information_schema.columns C
        WHERE C.table_schema = 'quendrix' AND C.table_name = t AND C.data_type = 'numeric';
        IF clauses IS NOT NULL THEN
            EXECUTE format('ALTER TABLE quendrix.%I %s', t, clauses);
        END IF;
    END LOOP;
END
$$;

-- Signs. A credit limit is never below 0; a vehicle's vendor payment carries its direction in
-- `incoming`, never in its sign; a payment row is below 0 only as an On Account or Offset row
-- (a vehicle's money moved off a receipt, a vendor receipt's offsets) or as a single company A/R
-- payment entered by hand (kind 4), which may correct the account either way.
ALTER TABLE pl_company ADD CONSTRAINT pl_company_credit_limit_not_negative CHECK (credit_limit >= 0);
ALTER TABLE pl_orgbox ADD CONSTRAINT pl_orgbox_credit_limit_not_negative CHECK (credit_limit >= 0);
ALTER TABLE pl_vendor_payment ADD CONSTRAINT pl_vendor_payment_amount_not_negative CHECK (amount >= 0);
ALTER TABLE pl_buyer_payment ADD CONSTRAINT pl_buyer_payment_amount_sign CHECK (amount >= 0 OR coalesce(payment_type_id, 0) IN (6, 11) OR coalesce(type, 0) = 4);
