-- after: 0001_base
-- ---- Vendor payments whose money stays as it went: a vendor's check deposited through the
-- register, money in a deposit made (a closed or accepted till's, or of a day that is over), a
-- payment out of the pool on a day that is over. A session keeps changing their texts; their
-- money, kind, day and vehicle change only by a new row of today (a void, a payment back). Nor
-- is money written, or moved, into such a day or till: a new payment, or one changed, belongs to
-- a deposit still to be made or a day still open (dated_money_refusal).
CREATE OR REPLACE FUNCTION quendrix.pl_vendor_payment_deposited()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    kept text;
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'UPDATE' AND (to_jsonb(NEW) - ARRAY['description', 'num']) IS NOT DISTINCT FROM (to_jsonb(OLD) - ARRAY['description', 'num']) THEN
        RETURN NEW;
    END IF;
    IF TG_OP <> 'INSERT' THEN
        kept := pkg_pl_complex_payment.vendor_payment_kept(OLD);
        IF kept = '' AND OLD.deposited_date IS NOT NULL THEN
            RAISE EXCEPTION 'This payment is deposited: it changes only through the check register.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF kept <> '' THEN
            RAISE EXCEPTION '%', format('%s #%s %s: it stays as it went. %s',
                                       coalesce((SELECT T.name FROM pl_payment_type T WHERE T.id = OLD.payment_type_id), 'Payment'),
                                       coalesce(nullif(trim(OLD.num), ''), OLD.id::text), kept,
                                       CASE WHEN nvl(OLD.incoming, 0) <> 0
                                            THEN 'Correct it with a new payment of today: pay the vendor back, or add what is missing.'
                                            WHEN OLD.payment_type_id = 2 AND OLD.cleared_date IS NULL
                                            THEN 'Void it (Check Voiding) instead.'
                                            ELSE 'What the vendor pays back is a new payment of today.' END)
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    -- A receipt's or a run's rows are written by their routines; a voided one paid nothing.
    IF TG_OP <> 'DELETE' AND coalesce(NEW.amount, 0) <> 0 AND nvl(NEW.receipt_id, 0) = 0 AND NEW.migration_id IS NULL
       AND NEW.voided_date IS NULL THEN
        kept := pkg_pl_complex_payment.dated_money_refusal(
            nvl(NEW.incoming, 0) <> 0, NEW.payment_type_id, NEW.the_date, NEW.till_number,
            format('%s #%s', coalesce((SELECT T.name FROM pl_payment_type T WHERE T.id = NEW.payment_type_id), 'Payment'),
                   coalesce(nullif(trim(NEW.num), ''), NEW.id::text)));
        IF kept <> '' THEN
            RAISE EXCEPTION '%', kept USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vendor_payment_deposited() FROM PUBLIC;
