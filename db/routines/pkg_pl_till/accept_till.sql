-- after: 0368_tills_and_deficits
CREATE OR REPLACE FUNCTION pkg_pl_till.accept_till(iid bigint, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE sql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$ SELECT pkg_pl_till.till_step(iid, 'accept') $function$;
REVOKE ALL ON FUNCTION pkg_pl_till.accept_till(iid bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_till.accept_till(iid bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_till.accept_till(iid bigint, OUT oresult character varying) TO zelto_user;
