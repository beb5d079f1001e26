-- after: 0002_users_and_roles
-- A check's "Paid for" names the vehicles it pays or nets, as before: the row of 0.00 links its
-- vehicle to the receipt but pays nothing.
CREATE OR REPLACE FUNCTION quendrix.pl_get_ctrl_nums_for_check(iprocess_id bigint, inum character varying)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT coalesce(string_agg(cast(S.ctrl_num AS text), ', ' ORDER BY S.ctrl_num), '')
    FROM (SELECT DISTINCT I.ctrl_num
          FROM pl_inventory I
          JOIN pl_vendor_payment P ON P.inventory_id = I.id
          WHERE I.adv_vendor_payment_id = iprocess_id AND I.pool_id = session_pool_id()
            AND P.manually_entered IS NULL AND P.type IN (1, 3) AND trim(P.num) = trim(inum) AND P.amount <> 0) S
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_get_ctrl_nums_for_check(iprocess_id bigint, inum character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_ctrl_nums_for_check(iprocess_id bigint, inum character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_ctrl_nums_for_check(iprocess_id bigint, inum character varying) TO zelto_user;
