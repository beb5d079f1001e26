-- after: 0068_live_bidding
-- The console a ticket opens is the user's as a login would find him now, from the address the
-- bid server sees: enabled, with access to the application in the ticket's pool, and let in from
-- that address by the login filters (only their IP rows count, as at the login).
CREATE OR REPLACE FUNCTION pkg_pl_bidding.check_ticket(idomain character varying, iuser character varying, iticket character varying, iaddress character varying, OUT user_id integer, OUT pool_id integer)
 RETURNS record
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    SELECT t.user_id, t.pool_id FROM bc_ticket t
    JOIN app_users u ON u.id = t.user_id AND u.enabled = 1
    WHERE t.ticket_hash = public.digest(coalesce(iticket, ''), 'sha256') AND t.expires > now()
      AND t.pool_code = upper(btrim(idomain)) AND lower(t.user_name) = lower(btrim(iuser))
      AND EXISTS (SELECT 1 FROM app_access a JOIN app_roles r ON r.id = a.roleid AND r.appid = 4
                  WHERE a.userid = u.id AND a.appid = 4)
      AND NOT EXISTS (SELECT 1 FROM app_filters f JOIN apps ap ON ap.id = 4
                      WHERE (f.appname = '*' OR upper(f.appname) = upper(ap.appname))
                        AND (f.domainname = '*' OR upper(f.domainname) = t.pool_code)
                        AND (f.username = '*' OR upper(f.username) = upper(u.username))
                        AND NOT EXISTS (SELECT 1 FROM app_filters_ip i WHERE i.app_filters_id = f.id
                                        AND upper(trim(i.type)) = 'IP' AND trim(i.value) = coalesce(iaddress, '')))
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.check_ticket(idomain character varying, iuser character varying, iticket character varying, iaddress character varying, OUT user_id integer, OUT pool_id integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.check_ticket(idomain character varying, iuser character varying, iticket character varying, iaddress character varying, OUT user_id integer, OUT pool_id integer) TO zelto_auth;
