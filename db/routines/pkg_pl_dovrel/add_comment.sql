-- after: 0170_network_tab
-- A comment on a vehicle in the session's name (the vehicle may be another pool's).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.add_comment(iid bigint, itext character varying)
 RETURNS void
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    INSERT INTO pl_inventory_comment (assignment_id, user_id, added_date, username, cmts, private)
    VALUES (iid, session_user_id(), sysdate(), (session_identity()).user_name, left(itext, 4000), 0)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.add_comment(iid bigint, itext character varying) FROM PUBLIC;
