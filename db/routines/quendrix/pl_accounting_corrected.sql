-- after: 0001_base
-- A correction of an entry (administrators may change its amount, vendor and buyer): the
-- companies must be of the pool's domains of their side, and each correction is recorded with
-- the amount before and after.
CREATE OR REPLACE FUNCTION quendrix.pl_accounting_corrected()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF NOT quendrix.session_is_admin() THEN
        RAISE EXCEPTION 'Only a privileged user may correct accounting data.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NEW.vendor_id IS DISTINCT FROM OLD.vendor_id AND NEW.vendor_id IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = NEW.pool_id AND c.domain_id = p.vendor_domain_id
            WHERE c.id = NEW.vendor_id) THEN
        RAISE EXCEPTION 'Vendor % is no vendor company of this pool.', NEW.vendor_id USING ERRCODE = 'check_violation';
    END IF;
    IF NEW.buyer_id IS DISTINCT FROM OLD.buyer_id AND NEW.buyer_id IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = NEW.pool_id AND c.domain_id = p.buyer_domain_id
            WHERE c.id = NEW.buyer_id) THEN
        RAISE EXCEPTION 'Buyer % is no buyer company of this pool.', NEW.buyer_id USING ERRCODE = 'check_violation';
    END IF;
    PERFORM quendrix.record_money_exception('CHANGE_ACCOUNTING', NEW.id, NEW.inventory_id,
                                            format('vendor %s -> %s, buyer %s -> %s', OLD.vendor_id, NEW.vendor_id,
                                                   OLD.buyer_id, NEW.buyer_id),
                                            OLD.trans_amount, NEW.trans_amount);
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_accounting_corrected() FROM PUBLIC;
