-- after: 0002_users_and_roles
-- Whether the pool may reach the stored files of the owner. The files of a vehicle or a tow call
-- stay with the pool that stored them: a row that another pool makes later under the id of a
-- deleted one (its files are still in the store) reaches none of them.
CREATE OR REPLACE FUNCTION quendrix.file_store_owner_of_pool(ipool_id integer, iobject_type text, iowner_id bigint)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce(CASE upper(iobject_type)
        WHEN 'ZELTO.CARPHOTOS' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_inventory i
                    WHERE i.id = iowner_id AND (i.pool_id = ipool_id OR i.dovrel_pool_id = ipool_id)
                      AND NOT EXISTS (SELECT 1 FROM quendrix.s3file f
                                      WHERE f.object_type = 'CARPHOTOS' AND f.object_id = iowner_id
                                        AND f.pool_id NOT IN (i.pool_id, coalesce(i.dovrel_pool_id, i.pool_id))))
        WHEN 'ZELTO.TOWCALLS' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_tow_call t WHERE t.id = iowner_id AND t.pool_id = ipool_id)
            AND NOT EXISTS (SELECT 1 FROM quendrix.s3file f
                            WHERE f.object_type = 'TOWCALLS' AND f.object_id = iowner_id AND f.pool_id <> ipool_id)
        WHEN 'ZELTO.COMPANIES' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_company c JOIN quendrix.pl_pool p ON p.id = ipool_id
                    WHERE c.id = iowner_id AND c.domain_id IN (p.vendor_domain_id, p.buyer_domain_id))
        WHEN 'ZELTO.PEOPLE' THEN
            EXISTS (SELECT 1 FROM quendrix.pl_orgbox o
                    JOIN quendrix.pl_company c ON c.id = o.company_id
                    JOIN quendrix.pl_pool p ON p.id = ipool_id
                    WHERE o.id = iowner_id AND c.domain_id IN (p.vendor_domain_id, p.buyer_domain_id))
        WHEN 'ZELTO.POOLS' THEN
            iowner_id = ipool_id
        WHEN 'ZELTO.DOMAINS' THEN
            iowner_id > 0 AND (
                EXISTS (SELECT 1 FROM quendrix.pl_pool p
                        WHERE p.id = ipool_id AND iowner_id IN (p.vendor_domain_id, p.buyer_domain_id))
                OR EXISTS (SELECT 1 FROM quendrix.domain d
                           WHERE d.domainid = iowner_id
                             AND strpos(',' || replace(d.pool_ids, ' ', '') || ',', ',' || ipool_id || ',') > 0))
        ELSE false
    END, false)
$function$;
REVOKE ALL ON FUNCTION quendrix.file_store_owner_of_pool(ipool_id integer, iobject_type text, iowner_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.file_store_owner_of_pool(ipool_id integer, iobject_type text, iowner_id bigint) TO zelto_auth;
