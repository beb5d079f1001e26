-- after: 2921_stored_files_of_deleted_rows
-- Whether the row that owns the stored files of an object type and id is there (an object type
-- the store does not know: yes, its files are nobody's to delete). A domain's files are kept
-- while either kind of domain of that id is.
CREATE OR REPLACE FUNCTION quendrix.file_store_owner_exists(iobject_type text, iowner_id bigint)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE upper(iobject_type)
        WHEN 'ZELTO.CARPHOTOS' THEN EXISTS (SELECT 1 FROM quendrix.pl_inventory WHERE id = iowner_id)
        WHEN 'ZELTO.TOWCALLS' THEN EXISTS (SELECT 1 FROM quendrix.pl_tow_call WHERE id = iowner_id)
        WHEN 'ZELTO.COMPANIES' THEN EXISTS (SELECT 1 FROM quendrix.pl_company WHERE id = iowner_id)
        WHEN 'ZELTO.PEOPLE' THEN EXISTS (SELECT 1 FROM quendrix.pl_orgbox WHERE id = iowner_id)
        WHEN 'ZELTO.POOLS' THEN EXISTS (SELECT 1 FROM quendrix.pl_pool WHERE id = iowner_id)
        WHEN 'ZELTO.DOMAINS' THEN EXISTS (SELECT 1 FROM quendrix.pl_domain WHERE id = iowner_id)
            OR EXISTS (SELECT 1 FROM quendrix.domain WHERE domainid = iowner_id)
        ELSE true
    END
$function$;
REVOKE ALL ON FUNCTION quendrix.file_store_owner_exists(iobject_type text, iowner_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.file_store_owner_exists(iobject_type text, iowner_id bigint) TO zelto_auth;
