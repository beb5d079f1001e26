-- after: 0002_users_and_roles
-- The plan the matching rules give a vehicle being edited (the car editor offers it), with its name.
CREATE OR REPLACE FUNCTION quendrix.get_vfp_name(nfiling_id bigint, ddate_call timestamp without time zone, nyear integer, nacv numeric, snicb_type character varying, sloc_state character varying, sloc_county character varying, sloc_zip character varying, nnon_vehicle integer, OUT ivfp_id bigint, OUT svfp_name character varying)
 RETURNS record
 LANGUAGE plpgsql
 STABLE
AS $function$
BEGIN
    ivfp_id := pl_choose_vfp(nfiling_id, ddate_call::pg_catalog.date, nyear, nacv,
                             CASE WHEN snicb_type ~ '^[0-9]+$' THEN pl_nicb_type_name(snicb_type::integer) ELSE snicb_type END,
                             sloc_state, nnon_vehicle, session_pool_id());
    SELECT plan_name INTO svfp_name FROM pl_vfp WHERE id = ivfp_id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.get_vfp_name(nfiling_id bigint, ddate_call timestamp without time zone, nyear integer, nacv numeric, snicb_type character varying, sloc_state character varying, sloc_county character varying, sloc_zip character varying, nnon_vehicle integer, OUT ivfp_id bigint, OUT svfp_name character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.get_vfp_name(nfiling_id bigint, ddate_call timestamp without time zone, nyear integer, nacv numeric, snicb_type character varying, sloc_state character varying, sloc_county character varying, sloc_zip character varying, nnon_vehicle integer, OUT ivfp_id bigint, OUT svfp_name character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.get_vfp_name(nfiling_id bigint, ddate_call timestamp without time zone, nyear integer, nacv numeric, snicb_type character varying, sloc_state character varying, sloc_county character varying, sloc_zip character varying, nnon_vehicle integer, OUT ivfp_id bigint, OUT svfp_name character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.get_vfp_name(nfiling_id bigint, ddate_call timestamp without time zone, nyear integer, nacv numeric, snicb_type character varying, sloc_state character varying, sloc_county character varying, sloc_zip character varying, nnon_vehicle integer, OUT ivfp_id bigint, OUT svfp_name character varying) TO zelto_user;
