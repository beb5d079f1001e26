-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.check_ticket(idomain character varying, iuser character varying, iticket character varying, OUT user_id integer, OUT pool_id integer)
 RETURNS record
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    SELECT t.user_id, t.pool_id FROM bc_ticket t
    JOIN app_users u ON u.id = t.user_id AND u.enabled = 1
    WHERE t.ticket_hash = public.digest(coalesce(iticket, ''), 'sha256') AND t.expires > now()
      AND t.pool_code = upper(btrim(idomain)) AND lower(t.user_name) = lower(btrim(iuser))
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.check_ticket(idomain character varying, iuser character varying, iticket character varying, OUT user_id integer, OUT pool_id integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.check_ticket(idomain character varying, iuser character varying, iticket character varying, OUT user_id integer, OUT pool_id integer) TO zelto_auth;
