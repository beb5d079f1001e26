-- after: 0001_base
-- A pool's domains decide which shared rows its sessions reach, so no session moves its pool
-- into another domain (the administrators' pool settings keep every other column). A superuser
-- counts as a member of every role, so the owner's own changes are told apart first.
CREATE OR REPLACE FUNCTION quendrix.pl_pool_keep_domains()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
BEGIN
    IF (NEW.vendor_domain_id IS DISTINCT FROM OLD.vendor_domain_id OR NEW.buyer_domain_id IS DISTINCT FROM OLD.buyer_domain_id)
       AND NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user)
       AND (pg_has_role(current_user, 'zelto_user', 'MEMBER') OR pg_has_role(current_user, 'zelto_admin', 'MEMBER')) THEN
        RAISE EXCEPTION 'A session cannot change the domains of its pool' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_pool_keep_domains() FROM PUBLIC;
