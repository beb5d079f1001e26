-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_tow_call_delete(icall bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    call_pool integer;
BEGIN
    SELECT C.pool_id INTO call_pool FROM pl_tow_call C WHERE C.id = icall;
    IF call_pool IS NULL OR (quendrix.session_pool_id() IS NOT NULL AND call_pool <> quendrix.session_pool_id())
       OR (quendrix.session_pool_id() IS NULL
           AND current_user::text IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin')) THEN
        RAISE EXCEPTION 'No such tow call' USING ERRCODE = 'insufficient_privilege';
    END IF;
    UPDATE pl_tow_call_payments
       SET tow_call_detail_id = NULL, pool_id = nvl(pool_id, call_pool)
     WHERE tow_call_detail_id IN (SELECT D.id FROM pl_tow_call_details D WHERE D.tow_call_id = icall);
    DELETE FROM pl_tow_call_charges WHERE tow_call_detail_id IN (SELECT D.id FROM pl_tow_call_details D WHERE D.tow_call_id = icall);
    DELETE FROM pl_tow_call_details WHERE tow_call_id = icall;
    DELETE FROM pl_tow_call_trucks WHERE tow_call_id = icall;
    DELETE FROM pl_tow_call_comment WHERE assignment_id = icall;
    DELETE FROM pl_tow_call WHERE id = icall;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_tow_call_delete(icall bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_call_delete(icall bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_tow_call_delete(icall bigint) TO zelto_user;
