-- after: 0001_base
-- The sale amounts and buyer fees of a paid vehicle (and its buyer and sale date) stay as the
-- buyer paid them; an administrator's change is recorded fee by fee.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_paid_money()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    before jsonb := to_jsonb(OLD);
    after jsonb := to_jsonb(NEW);
    col record;
BEGIN
    IF quendrix.session_pool_id() IS NULL THEN
        RETURN NEW;
    END IF;
    FOR col IN
        SELECT c.name, c.label
        FROM (VALUES ('bid_amt', 'BID AMOUNT'), ('bid_paid', 'SALE AMOUNT'), ('buyer_fee', 'BUYER FEE'),
                     ('draft_fee', 'DRAFT FEE'), ('misc_fee', 'MISC. FEE'), ('delivery_fee', 'DELIVERY FEE'),
                     ('internet_fee', 'INTERNET FEE'), ('tax_fee', 'SALES TAX'), ('late_fee', 'LATE FEE'),
                     ('gate_fee', 'GATE FEE'), ('load_fee', 'LOAD FEE'), ('storage_fee', 'STORAGE FEE'),
                     ('renege_fee', 'RENEGE FEE'), ('title_fee', 'TITLE FEE')) AS c (name, label)
        WHERE (before -> c.name) IS DISTINCT FROM (after -> c.name)
    LOOP
        IF quendrix.session_is_clerk() THEN
            RAISE EXCEPTION E'This Vehicle has already been PAID by the Buyer.\nYou cannot change any buyer fee or sale amount!'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        PERFORM quendrix.record_money_exception('CHANGE_BUYERFEES', NEW.id, NEW.id, col.label,
                                                (before ->> col.name)::numeric, (after ->> col.name)::numeric);
    END LOOP;
    IF quendrix.session_is_clerk()
       AND (NEW.buyer_id IS DISTINCT FROM OLD.buyer_id OR NEW.sale_date IS DISTINCT FROM OLD.sale_date) THEN
        RAISE EXCEPTION E'This Vehicle has already been PAID by the Buyer.\nYou cannot change its sale!'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_paid_money() FROM PUBLIC;
