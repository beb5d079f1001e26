-- after: 0002_users_and_roles
-- The sale's undo leaves out a vehicle whose vendor a receipt of its own settled (a vendor
-- complex payment, not one of the runs): undoing the run must not pay that vendor a second time.
CREATE OR REPLACE FUNCTION quendrix.pl_undo_checks_from_sale(iauctionid bigint, OUT oruns integer)
 RETURNS integer
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    runs bigint[];
    sale bigint[];
    why text;
BEGIN
    IF NOT pl_session_action_right('actUndoCheckFromSale') THEN
        RAISE EXCEPTION 'You are not allowed to undo the checks of a sale.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    SELECT coalesce(array_agg(DISTINCT adv_vendor_payment_id) FILTER (WHERE nvl(adv_vendor_payment_id, 0) > 0), '{}')
    INTO runs
    FROM pl_inventory
    WHERE auction_id = iauctionid AND pool_id = session_pool_id();
    SELECT coalesce(array_agg(I.id), '{}') INTO sale
    FROM pl_inventory I
    WHERE I.auction_id = iauctionid AND I.pool_id = session_pool_id()
      AND NOT EXISTS (SELECT 1 FROM pl_vendor_payment V JOIN pl_buyer_payment_receipt R ON R.id = V.receipt_id
                      WHERE V.inventory_id = I.id AND V.pool_id = I.pool_id AND V.type IN (1, 3)
                        AND NOT (nvl(R.migration_id, 0) = ANY (runs)));
    IF NOT EXISTS (SELECT 1 FROM pl_auction WHERE id = iauctionid AND pool_id = session_pool_id() AND (date_vendors_billed IS NOT NULL OR cardinality(runs) > 0)) THEN
        RAISE EXCEPTION 'The Process Was Not Executed For This Sale!!! There Is Nothing To Undo!!!';
    END IF;
    why := pkg_pl_complex_payment.runs_undo_refusal(runs);
    IF why <> '' THEN
        RAISE EXCEPTION '%', why;
    END IF;
    PERFORM pkg_pl_complex_payment.undo_runs(runs, sale);
    UPDATE pl_auction SET date_vendors_billed = NULL WHERE id = iauctionid AND pool_id = session_pool_id();
    oruns := cardinality(runs);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_undo_checks_from_sale(iauctionid bigint, OUT oruns integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_undo_checks_from_sale(iauctionid bigint, OUT oruns integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_undo_checks_from_sale(iauctionid bigint, OUT oruns integer) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_undo_checks_from_sale(iauctionid bigint, OUT oruns integer) TO zelto_user;
