-- after: 0117_company_ar_payments
-- Joins the open pieces of a split payment back into one row: the original row (or the first
-- piece left) takes the sum of the pieces.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.restore_original_payment(ibuyer_payment_id bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    keep bigint;
    total numeric;
BEGIN
    IF NOT pl_session_action_right('actRestoreOriginalARPayment') AND NOT pl_session_action_right('actRestoreOriginalPayment') THEN
        oresult := 'You may not restore payments.';
        RETURN;
    END IF;
    PERFORM 1 FROM pl_buyer_payment
    WHERE pool_id = pool AND (id = ibuyer_payment_id OR id_original = ibuyer_payment_id) FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such payment.';
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_buyer_payment
               WHERE pool_id = pool AND (id = ibuyer_payment_id OR id_original = ibuyer_payment_id) AND nvl(receipt_id, 0) <> 0) THEN
        oresult := 'A piece of this payment is assigned already: it cannot be restored.';
        RETURN;
    END IF;
    SELECT coalesce(max(id) FILTER (WHERE id = ibuyer_payment_id), min(id)), sum(amount) INTO keep, total
    FROM pl_buyer_payment WHERE pool_id = pool AND (id = ibuyer_payment_id OR id_original = ibuyer_payment_id);
    UPDATE pl_buyer_payment SET amount = total, amount_original = total, id_original = ibuyer_payment_id,
        inventory_id = coalesce(inventory_id, (SELECT max(P.inventory_id) FROM pl_buyer_payment P
                                               WHERE P.pool_id = pool AND P.id_original = ibuyer_payment_id))
    WHERE id = keep;
    DELETE FROM pl_buyer_payment
    WHERE pool_id = pool AND id <> keep AND (id = ibuyer_payment_id OR id_original = ibuyer_payment_id);
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.restore_original_payment(ibuyer_payment_id bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.restore_original_payment(ibuyer_payment_id bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.restore_original_payment(ibuyer_payment_id bigint, OUT oresult character varying) TO zelto_user;
