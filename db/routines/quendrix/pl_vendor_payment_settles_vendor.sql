-- after: 0001_base
-- Keeps the vendor paid date with the payments: runs as the owner, since a clerk who writes a
-- proceeds check from the vehicle's payments settles the vendor by it.
CREATE OR REPLACE FUNCTION quendrix.pl_vendor_payment_settles_vendor()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car bigint;
    settled timestamp;
BEGIN
    -- Only a proceeds or loss-on-sale payment settles: the others (prepaids, network kinds) leave
    -- a paid date set any other way alone.
    IF NOT ((TG_OP <> 'INSERT' AND OLD.type IN (1, 3)) OR (TG_OP <> 'DELETE' AND NEW.type IN (1, 3))) THEN
        RETURN NULL;
    END IF;
    FOR car IN SELECT DISTINCT X FROM unnest(ARRAY[CASE WHEN TG_OP <> 'INSERT' THEN OLD.inventory_id END,
                                                 CASE WHEN TG_OP <> 'DELETE' THEN NEW.inventory_id END]) AS X
               WHERE X IS NOT NULL LOOP
        settled := pl_vendor_settled_by_payment(car);
        IF settled IS NOT NULL THEN
            UPDATE pl_inventory SET vendor_paid_date = trunc(settled) WHERE id = car AND vendor_paid_date IS NULL;
        ELSE
            UPDATE pl_inventory SET vendor_paid_date = NULL
            WHERE id = car AND vendor_paid_date IS NOT NULL AND vendor_billed_date IS NULL;
        END IF;
    END LOOP;
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vendor_payment_settles_vendor() FROM PUBLIC;
