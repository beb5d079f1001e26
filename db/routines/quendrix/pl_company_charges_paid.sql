-- after: 0001_base
-- ---- A/R charges
CREATE OR REPLACE FUNCTION quendrix.pl_company_charges_paid()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF nvl(NEW.receipt_id, 0) <> 0 THEN
            RAISE EXCEPTION 'An A/R charge is paid only through a receipt''s routine.' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN NEW;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF nvl(OLD.receipt_id, 0) <> 0 THEN
            RAISE EXCEPTION 'This A/R charge is paid by receipt # %: it cannot be deleted.', OLD.receipt_id
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN OLD;
    END IF;
    IF nvl(NEW.receipt_id, 0) <> nvl(OLD.receipt_id, 0) THEN
        RAISE EXCEPTION 'An A/R charge is paid or opened again only through a receipt''s routine.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF nvl(OLD.receipt_id, 0) <> 0
       AND (to_jsonb(NEW) - ARRAY['comments', 'filing_id']) IS DISTINCT FROM (to_jsonb(OLD) - ARRAY['comments', 'filing_id']) THEN
        RAISE EXCEPTION 'This A/R charge is paid by receipt # %: it changes only through its receipt.', OLD.receipt_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_company_charges_paid() FROM PUBLIC;
