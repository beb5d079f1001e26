-- after: 0087_vendor_accounting_periods
-- Why the session may not post for the pool (and the buyer company, when given); empty when it may.
CREATE OR REPLACE FUNCTION pkg_pl_accounting.buyer_refusal(ipoolid integer, ibuyerid bigint)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE
        WHEN NOT quendrix.session_is_admin() THEN 'Only a privileged user may change accounting data.'
        WHEN ipoolid IS DISTINCT FROM quendrix.session_pool_id() THEN 'Accounting data is kept for the login pool only.'
        WHEN ibuyerid IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM quendrix.pl_company c JOIN quendrix.pl_pool p ON p.id = ipoolid AND c.domain_id = p.buyer_domain_id
            WHERE c.id = ibuyerid) THEN 'No such buyer.'
        ELSE '' END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_accounting.buyer_refusal(ipoolid integer, ibuyerid bigint) FROM PUBLIC;
