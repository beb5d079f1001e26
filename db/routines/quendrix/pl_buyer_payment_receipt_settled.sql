-- after: 0001_base
-- ---- Receipts
CREATE OR REPLACE FUNCTION quendrix.pl_buyer_payment_receipt_settled()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF pl_receipt_is_settled(NEW) THEN
            RAISE EXCEPTION 'A receipt is completed only by its posting.' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF pl_receipt_is_settled(OLD) THEN
        IF TG_OP = 'DELETE' THEN
            RAISE EXCEPTION 'Receipt # % is completed: it is deleted or cleared only as a whole, by its own action.', OLD.id
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        -- Its name stays the cashier's to correct; what it settled and for whom is not.
        IF (to_jsonb(NEW) - 'name') IS DISTINCT FROM (to_jsonb(OLD) - 'name') THEN
            RAISE EXCEPTION 'Receipt # % is completed: it changes only through its own actions.', OLD.id
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    ELSIF TG_OP = 'UPDATE' AND pl_receipt_is_settled(NEW) THEN
        RAISE EXCEPTION 'A receipt is completed only by its posting.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_buyer_payment_receipt_settled() FROM PUBLIC;
