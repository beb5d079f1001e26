-- after: 0002_users_and_roles
-- Deletes a vendor plan with its charges, their calculation rows, its offices and its tow rows,
-- all or nothing; refuses (error_message set, nothing deleted) while anything refers to it.
CREATE OR REPLACE FUNCTION quendrix.pl_delete_vfp(ivfp_id bigint, OUT error_message character varying)
 RETURNS character varying
 LANGUAGE plpgsql
AS $function$
DECLARE
    ref record;
BEGIN
    PERFORM pl_require_admin('delete a fee plan');
    FOR ref IN SELECT * FROM pl_vfp_references(ivfp_id) LOOP
        error_message := CASE WHEN ref.what = 'Vehicles'
                              THEN 'You cannot DELETE this Vendor Fee Plan. It assigned to several Vehicles!!!'
                              ELSE format('You cannot DELETE this Vendor Fee Plan. It is assigned on %s!!!', ref.what) END;
        RETURN;
    END LOOP;
    DELETE FROM pl_vfp_charge WHERE vfp_id = ivfp_id; -- their calculation rows go with them
    DELETE FROM pl_vfp_office WHERE vfp_id = ivfp_id;
    DELETE FROM pl_vfp WHERE id = ivfp_id;             -- its tow rows go with it
    IF NOT FOUND THEN
        error_message := 'This Vendor Fee Plan does not exist any more.';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_delete_vfp(ivfp_id bigint, OUT error_message character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_vfp(ivfp_id bigint, OUT error_message character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_vfp(ivfp_id bigint, OUT error_message character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_vfp(ivfp_id bigint, OUT error_message character varying) TO zelto_user;
