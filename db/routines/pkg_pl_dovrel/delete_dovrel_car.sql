-- after: 0170_network_tab
-- Deletes the local copy and the link. A copy that is sold, in an auction or has money on it
-- stays; oerror says why (empty when it was deleted).
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.delete_dovrel_car(icarid bigint, OUT oerror character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
    copy pl_inventory;
BEGIN
    oerror := NULL;
    SELECT c.* INTO copy FROM pl_inventory c
    WHERE c.id = car.dovrel_inventory_id AND c.pool_id = car.dovrel_pool_id FOR UPDATE;
    IF NOT FOUND THEN
        oerror := 'The network vehicle has no local copy.';
        RETURN;
    END IF;
    IF copy.sale_date IS NOT NULL OR nvl(copy.bid_paid, 0) <> 0 THEN
        oerror := 'The local copy is sold.';
    ELSIF EXISTS (SELECT 1 FROM pl_auction_inventory ai WHERE ai.inventory_id = copy.id) THEN
        oerror := 'The local copy is in an auction.';
    ELSIF EXISTS (SELECT 1 FROM pl_inventory_charges ch WHERE ch.inventory_id = copy.id)
          OR EXISTS (SELECT 1 FROM pl_vendor_payment vp WHERE vp.inventory_id = copy.id) THEN
        oerror := 'The local copy has charges or payments.';
    END IF;
    IF oerror IS NOT NULL THEN
        RETURN;
    END IF;
    UPDATE pl_inventory SET dovrel_inventory_id = NULL WHERE id = car.id;
    BEGIN
        DELETE FROM pl_inventory WHERE id = copy.id;
    EXCEPTION WHEN foreign_key_violation OR insufficient_privilege THEN
        -- Something else still points at the copy: it stays, and so does the link.
        UPDATE pl_inventory SET dovrel_inventory_id = copy.id WHERE id = car.id;
        oerror := 'The local copy is still in use: ' || SQLERRM;
    END;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.delete_dovrel_car(icarid bigint, OUT oerror character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.delete_dovrel_car(icarid bigint, OUT oerror character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.delete_dovrel_car(icarid bigint, OUT oerror character varying) TO zelto_user;
