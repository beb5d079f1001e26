-- after: 0001_base
-- ---- Payments (receipts' payments and A/R prepaids)
CREATE OR REPLACE FUNCTION quendrix.pl_buyer_payment_settled()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    refusal text;
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'INSERT' THEN
        -- The receipt editor writes the payments of its own incomplete receipt; an open prepaid
        -- (credit of the buyer) and anything on a completed receipt or in a counted till come
        -- from a routine. Another pool's row is its row policy's to refuse.
        IF NEW.pool_id IS DISTINCT FROM session_pool_id() THEN
            RETURN NEW;
        END IF;
        IF nvl(NEW.receipt_id, 0) = 0 THEN
            RAISE EXCEPTION 'An A/R prepaid is taken only through the A/R payment''s routine.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF pl_payment_is_settled(NEW) THEN
            RAISE EXCEPTION 'A payment joins a completed receipt or a closed till only through its routine.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        -- Money taken goes into a deposit still to be made: not into an earlier day's deposit,
        -- nor paid out on a day that is over.
        IF coalesce(NEW.amount, 0) <> 0 AND coalesce(NEW.payment_type_id, 0) NOT IN (6, 7, 10, 11) AND NEW.credit_from_receipt_id IS NULL THEN
            refusal := pkg_pl_complex_payment.dated_money_refusal(
                nvl(NEW.outgoing, 0) = 0, NEW.payment_type_id, NEW.the_date, NEW.till_number,
                coalesce('Payment #' || coalesce(nullif(trim(NEW.doc_number), ''), NEW.num::text),
                         format('The %s payment', lower(coalesce((SELECT T.name FROM pl_payment_type T WHERE T.id = NEW.payment_type_id),
                                                                 'money')))));
            IF refusal <> '' THEN
                RAISE EXCEPTION '%', refusal USING ERRCODE = 'insufficient_privilege';
            END IF;
        END IF;
        RETURN NEW;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF pl_payment_is_settled(OLD) THEN
            RAISE EXCEPTION 'This payment is settled (deposited, cleared, voided, counted in its till or on a completed receipt): it cannot be deleted.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        -- An open payment whose money is in a deposit made (or went out on an earlier day) stays
        -- as it went, whichever way the delete comes (the A/R payment routine refuses it with the
        -- same words): it is paid back instead.
        IF nvl(OLD.receipt_id, 0) = 0 AND pkg_pl_complex_payment.payment_kept(OLD) <> '' THEN
            RAISE EXCEPTION '%', pkg_pl_complex_payment.kept_payment_refusal(OLD, 'delete')
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN OLD;
    END IF;
    IF nvl(NEW.receipt_id, 0) <> nvl(OLD.receipt_id, 0) THEN
        RAISE EXCEPTION 'A payment joins or leaves a receipt only through the receipt''s routines.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF pl_payment_is_settled(OLD) OR pl_payment_is_settled(NEW) THEN
        -- What a settled payment is, and whose: its texts stay correctable.
        IF (to_jsonb(NEW) - ARRAY['description', 'doc_number', 'num', 'payee'])
           IS DISTINCT FROM (to_jsonb(OLD) - ARRAY['description', 'doc_number', 'num', 'payee']) THEN
            RAISE EXCEPTION 'This payment is settled (deposited, cleared, voided, counted in its till or on a completed receipt): it changes only through its routines.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_buyer_payment_settled() FROM PUBLIC;
