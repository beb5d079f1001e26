-- after: 0170_network_tab
-- "Mark Car Released...": imark 1 sets the release date to now, 0 clears it; either way the
-- comment "Car Released : " with the user's text is added, in the same transaction.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.mark_released(icarid bigint, imark integer, icomment character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    PERFORM pkg_pl_dovrel.received_car(icarid);
    UPDATE pl_inventory SET release_date = CASE WHEN imark = 1 THEN sysdate() END WHERE id = icarid;
    PERFORM pkg_pl_dovrel.add_comment(icarid, 'Car Released : ' || nvl(icomment, ''::varchar));
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.mark_released(icarid bigint, imark integer, icomment character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.mark_released(icarid bigint, imark integer, icomment character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.mark_released(icarid bigint, imark integer, icomment character varying) TO zelto_user;
