-- after: 0001_base
-- The claim number without its punctuation, which the claim finds compare, kept with the row.
CREATE OR REPLACE FUNCTION quendrix.pl_inventory_strip_claim()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    NEW.stripped_claim_num := nullif(upper(regexp_replace(coalesce(NEW.claim_num, ''), '[^A-Za-z0-9]', '', 'g')), '');
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_inventory_strip_claim() FROM PUBLIC;
