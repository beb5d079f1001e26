-- NaN, the infinities and wrong signs were refused only in the money tables' amounts: a reserve
-- fee, a tow call's payments and charges, a delivery fee, a payoff amount, repair amounts, a
-- manual event amount and every other number a session writes took them (a numeric column takes
-- NaN whatever its precision, and one without a precision takes an infinity too), and they then
-- ran through the sums of the reports, the journal and the fee calculations. Every numeric
-- column a session may insert or update now refuses NaN and both infinities, and is 0 or more
-- unless it is one of the reviewed signed columns below (balances, results, credits among the
-- charges, the journal, coordinates). A column added later is held to the same rule by tst_settledmoney_db
-- (tests/db/signedamounts.cases lists the signed ones). Rows written before that break a rule
-- keep it until they are changed: the constraint is then left unvalidated for them.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DO $$
DECLARE
    signed constant text[] := ARRAY[
        'pl_accounting.trans_amount',        -- the journal: money in and out
        'pl_buyer_payment.amount',           -- On Account and Offset rows are below 0 (their own check)
        'pl_buyer_payment.amount_original',  -- the amount of such a row before a split
        'pl_company.on_account',             -- a balance, below 0 when paid on credit
        'pl_orgbox.on_account',
        'pl_company_charges.amount',         -- an A/R charge may be a credit
        'pl_inventory_charges.amount',       -- a vehicle charge may be a credit
        'pl_inventory_internal_charges.amount', -- so may a tow's charge line (a tow may net below 0)
        'pl_tow_call_charges.amount',        -- and a tow call's charge
        'pl_inventory.fin_result',           -- a vehicle's balance
        'pl_inventory.amount_to_vendor',     -- a vehicle's result for its vendor, a loss below 0
        'pl_tow_call_payments.amount',       -- a tow call's refund is a payment below 0
        'pl_location.timezone_offset',
        'zip_codes.latitude',
        'zip_codes.longitude'];
    col record;
    name text;
BEGIN
    FOR col IN
        SELECT c.oid, c.relname, a.attname
        FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid
        WHERE c.relnamespace = 'quendrix'::regnamespace AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped
          AND a.atttypid IN ('numeric'::regtype, 'float8'::regtype, 'float4'::regtype)
          AND (has_column_privilege('zelto_user', c.oid, a.attnum, 'INSERT') OR has_column_privilege('zelto_user', c.oid, a.attnum, 'UPDATE')
               OR has_column_privilege('zelto_admin', c.oid, a.attnum, 'INSERT') OR has_column_privilege('zelto_admin', c.oid, a.attnum, 'UPDATE'))
        ORDER BY c.relname, a.attnum
    LOOP
        name := left(col.attname, 55) || '_amount';
        EXECUTE format('ALTER TABLE quendrix.%I ADD CONSTRAINT %I CHECK (%s) NOT VALID', col.relname, name,
                       CASE WHEN col.relname || '.' || col.attname = ANY (signed)
                            THEN format('%1$I > ''-Infinity'' AND %1$I < ''Infinity''', col.attname)
                            ELSE format('%1$I >= 0 AND %1$I < ''Infinity''', col.attname) END);
        BEGIN
            EXECUTE format('ALTER TABLE quendrix.%I VALIDATE CONSTRAINT %I', col.relname, name);
        EXCEPTION WHEN check_violation THEN
            RAISE NOTICE 'quendrix.%.% holds rows that break its rule; they keep it until changed', col.relname, col.attname;
        END;
    END LOOP;
END
$$;
