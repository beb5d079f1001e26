-- after: 2900_routines_take_64_bit_keys
-- The pool's vehicle that a stock number places: the vehicle itself, or its copy ("100" in
-- front of the stock number) once its DPV was paid or when only the copy exists. Null: none.
CREATE OR REPLACE FUNCTION quendrix.pl_sale_line_vehicle_of(ictrl_num bigint, OUT inventory_id bigint, OUT ctrl_num bigint)
 RETURNS record
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    paid timestamp;
BEGIN
    SELECT I.id, I.ctrl_num, I.dpv_paid_date INTO inventory_id, ctrl_num, paid
    FROM pl_inventory I WHERE I.ctrl_num = ictrl_num ORDER BY I.id LIMIT 1;
    IF (inventory_id IS NOT NULL AND paid IS NULL) OR ictrl_num NOT BETWEEN 1 AND 999999999999999 THEN
        RETURN;
    END IF;
    SELECT I.id, I.ctrl_num INTO inventory_id, ctrl_num
    FROM pl_inventory I WHERE I.ctrl_num = ('100' || ictrl_num::text)::bigint ORDER BY I.id LIMIT 1;
    IF inventory_id IS NULL THEN
        -- No copy: a paid vehicle is still itself.
        SELECT I.id, I.ctrl_num INTO inventory_id, ctrl_num
        FROM pl_inventory I WHERE I.ctrl_num = ictrl_num ORDER BY I.id LIMIT 1;
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_sale_line_vehicle_of(ictrl_num bigint, OUT inventory_id bigint, OUT ctrl_num bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_vehicle_of(ictrl_num bigint, OUT inventory_id bigint, OUT ctrl_num bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_vehicle_of(ictrl_num bigint, OUT inventory_id bigint, OUT ctrl_num bigint) TO zelto_user;
