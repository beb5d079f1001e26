-- after: 0002_users_and_roles
-- Moving a stored vehicle off the lot: also a closed one, once its balance is settled.
CREATE OR REPLACE FUNCTION quendrix.pl_move_stored_off_lot(iinventoryid bigint, iconfirmed integer)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car record;
BEGIN
    SELECT i.id, i.ctrl_num, quendrix.pl_get_fin_result_current(i.id) AS balance INTO car
    FROM quendrix.pl_inventory i
    WHERE i.id = iinventoryid AND i.pool_id = quendrix.session_pool_id()
    FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The vehicle is not one of this auction.' USING ERRCODE = 'no_data_found';
    END IF;
    IF car.balance <> 0 AND (NOT quendrix.session_is_admin() OR nvl(iconfirmed, 0) <> 1) THEN
        RAISE EXCEPTION 'YOU CANNOT MOVE THIS UNBALANCED VEHICLE (Stock # %) OFF THE LOT!', car.ctrl_num
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM quendrix.owner_step_begin('move off lot');
    UPDATE quendrix.pl_inventory SET offlot_date = sysdate() WHERE id = iinventoryid;
    PERFORM quendrix.owner_step_end();
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_move_stored_off_lot(iinventoryid bigint, iconfirmed integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_move_stored_off_lot(iinventoryid bigint, iconfirmed integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_move_stored_off_lot(iinventoryid bigint, iconfirmed integer) TO zelto_user;
