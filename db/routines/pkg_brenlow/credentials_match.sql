-- after: 0025_monitors_and_partner_exchange
-- Whether a partner's user name and password are those stored for the yard; the stored
-- password itself never leaves the database.
CREATE OR REPLACE FUNCTION pkg_brenlow.credentials_match(iyard_id bigint, iusername text, ipassword text)
 RETURNS boolean
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'public', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT y.in_username IS NOT NULL AND y.in_username = iusername
           AND coalesce(quendrix.network_credential('pl_network_yards', y.id, 'in_password') = ipassword, false)
    FROM quendrix.pl_network_yards y
    WHERE y.id = iyard_id AND y.pool_id = (SELECT quendrix.session_pool_id())
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.credentials_match(iyard_id bigint, iusername text, ipassword text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_brenlow.credentials_match(iyard_id bigint, iusername text, ipassword text) TO zelto_admin;
