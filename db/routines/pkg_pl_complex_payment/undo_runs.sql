-- after: 0117_company_ar_payments
-- Undoes the processes whole: each is stamped undone, its receipts with their payment rows and
-- the proceeds and loss payments it wrote are removed, and its vehicles (and iextra, the other
-- vehicles whose run payments go too) are unbilled. Rows that users entered or billed by hand
-- stay. Each process is recorded as undone in the session's name. Its callers run with their
-- owner's rights, so every statement names the session's pool itself.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.undo_runs(iruns bigint[], iextra bigint[])
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    vehicles bigint[];
BEGIN
    SELECT coalesce(array_agg(I.id), '{}') INTO vehicles
    FROM pl_inventory I
    WHERE I.pool_id = pool AND (I.id = ANY (iextra) OR I.adv_vendor_payment_id = ANY (iruns));
    UPDATE pl_adv_vendor_payment SET undo_date = sysdate() WHERE id = ANY (iruns) AND pool_id = pool;
    PERFORM quendrix.record_money_exception('UNDO_PAYMENT_PROCESS', R, NULL, 'payment process ' || R, NULL, NULL)
    FROM unnest(iruns) AS R;
    -- The run's own payments leave with the receipts that issued them.
    UPDATE pl_vendor_payment SET receipt_id = NULL
    WHERE migration_id = ANY (iruns) AND pool_id = pool AND manually_entered IS NULL AND receipt_id IN (
        SELECT R.id FROM pl_buyer_payment_receipt R WHERE R.migration_id = ANY (iruns) AND R.pool_id = pool);
    DELETE FROM pl_vendor_payment P
    USING pl_inventory I
    WHERE I.id = P.inventory_id AND I.pool_id = pool AND P.manually_entered IS NULL AND P.type IN (1, 3)
      AND (P.migration_id = ANY (iruns) OR P.inventory_id = ANY (vehicles));
    DELETE FROM pl_buyer_payment WHERE migration_id = ANY (iruns) AND pool_id = pool
      AND receipt_id IN (SELECT R.id FROM pl_buyer_payment_receipt R WHERE R.migration_id = ANY (iruns) AND R.pool_id = pool);
    DELETE FROM pl_buyer_payment_receipt WHERE migration_id = ANY (iruns) AND pool_id = pool AND nvl(vendor_company_id, 0) <> 0;
    UPDATE pl_inventory SET vendor_billed_date = NULL, vendor_paid_date = NULL,
                            adv_vendor_payment_id = CASE WHEN adv_vendor_payment_id = ANY (iruns) THEN NULL
                                                         ELSE adv_vendor_payment_id END
    WHERE id = ANY (vehicles) AND pool_id = pool AND manually_billed IS NULL;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.undo_runs(iruns bigint[], iextra bigint[]) FROM PUBLIC;
