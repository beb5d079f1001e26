-- after: 0002_users_and_roles
-- The default plan goes only when it is the domain's last one.
CREATE OR REPLACE FUNCTION quendrix.pl_delete_bfp(ibfp_id bigint, OUT error_message character varying)
 RETURNS character varying
 LANGUAGE plpgsql
AS $function$
DECLARE
    ref record;
    plan pl_bfp;
BEGIN
    PERFORM pl_require_admin('delete a fee plan');
    SELECT * INTO plan FROM pl_bfp WHERE id = ibfp_id;
    IF plan.id IS NULL THEN
        error_message := 'This Buyer Fee Plan does not exist any more.';
        RETURN;
    END IF;
    FOR ref IN SELECT * FROM pl_bfp_references(ibfp_id) LOOP
        error_message := CASE WHEN ref.what = 'Buyer Companies'
                              THEN 'You cannot DELETE this Buyer Fee Plan. It assigned to several Buyer Companies!!!'
                              ELSE format('You cannot DELETE this Buyer Fee Plan. It is assigned on %s!!!', ref.what) END;
        RETURN;
    END LOOP;
    IF nvl(plan.isdefault, 0) <> 0
       AND EXISTS (SELECT 1 FROM pl_bfp WHERE buyer_domain_id = plan.buyer_domain_id AND id <> plan.id) THEN
        error_message := 'You cannot DELETE DEFAULT Buyer Fee Plan!!!';
        RETURN;
    END IF;
    DELETE FROM pl_bfp_fee_calc WHERE bfp_fee_id IN (SELECT id FROM pl_bfp_fee WHERE bfp_id = ibfp_id);
    DELETE FROM pl_bfp_fee WHERE bfp_id = ibfp_id;
    DELETE FROM pl_bfp_charge WHERE bfp_id = ibfp_id;
    DELETE FROM pl_bfp WHERE id = ibfp_id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_delete_bfp(ibfp_id bigint, OUT error_message character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_bfp(ibfp_id bigint, OUT error_message character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_bfp(ibfp_id bigint, OUT error_message character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_delete_bfp(ibfp_id bigint, OUT error_message character varying) TO zelto_user;
