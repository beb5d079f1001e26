-- after: 0006_auctions
-- One line of a vehicle's change history about its auction row, written with the owner's
-- rights: sessions only read the history.
CREATE OR REPLACE FUNCTION quendrix.pl_log_auction_inventory(ai pl_auction_inventory, iedit character varying, inotes character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me app_session_identity := session_identity();
BEGIN
    INSERT INTO pl_translog (userid, username, whystring, ipaddress, edittype, fk_type, fk_id, inventory_id, altkey,
                             notes, pool_id, appname)
    VALUES (me.user_id, me.user_name, left(current_setting('zelto.why', true), 255), host(inet_client_addr()), iedit,
            'PL_AUCTION_INVENTORY', ai.id, ai.inventory_id, ai.run_number, left(inotes, 2000), me.pool_id,
            current_setting('application_name', true));
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_log_auction_inventory(ai pl_auction_inventory, iedit character varying, inotes character varying) FROM PUBLIC;
