-- after: 0068_live_bidding
-- The consoles of iconsoles (a JSON array of {"user_id", "pool_id", "address"}, counted from 0)
-- whose user may no longer work there, as a ticket's login would find him now: disabled,
-- without access to the application, or refused from the console's address by a login filter of
-- its pool (only their IP rows count). The bid server asks every few seconds for the consoles
-- logged in, as the application server asks for its sessions.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.consoles_refused(iconsoles text)
 RETURNS SETOF integer
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    SELECT s.ord::integer
    FROM (SELECT e.ord - 1 AS ord, (e.item->>'user_id')::integer AS user_id, (e.item->>'pool_id')::integer AS pool_id,
                 coalesce(e.item->>'address', '') AS address
          FROM json_array_elements(iconsoles::json) WITH ORDINALITY AS e(item, ord)) s
    LEFT JOIN pl_pool p ON p.id = s.pool_id
    LEFT JOIN app_users u ON u.id = s.user_id AND u.enabled = 1
    WHERE p.id IS NULL OR u.id IS NULL
       OR NOT EXISTS (SELECT 1 FROM app_access a JOIN app_roles r ON r.id = a.roleid AND r.appid = 4
                      WHERE a.userid = u.id AND a.appid = 4)
       OR EXISTS (SELECT 1 FROM app_filters f JOIN apps ap ON ap.id = 4
                  WHERE (f.appname = '*' OR upper(f.appname) = upper(ap.appname))
                    AND (f.domainname = '*' OR upper(f.domainname) = upper(p.code))
                    AND (f.username = '*' OR upper(f.username) = upper(u.username))
                    AND NOT EXISTS (SELECT 1 FROM app_filters_ip i WHERE i.app_filters_id = f.id
                                    AND upper(trim(i.type)) = 'IP' AND trim(i.value) = s.address))
    ORDER BY 1
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.consoles_refused(iconsoles text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.consoles_refused(iconsoles text) TO zelto_auth;
