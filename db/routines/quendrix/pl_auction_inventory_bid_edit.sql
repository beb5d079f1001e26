-- after: 0001_base
-- The history of bid amounts typed by hand, without a setting between the two triggers: the
-- check runs with the session's rights (a statement of the bidding routines, which run as the
-- owner, is not a hand edit) and hands the change to the history writer, which takes it only
-- from a trigger.
CREATE OR REPLACE FUNCTION quendrix.pl_auction_inventory_bid_edit()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF current_user NOT IN ('zelto_session_user', 'zelto_session_admin') THEN
        RETURN NEW;
    END IF;
    IF NEW.bid_amount < 0 OR NEW.bidcurbid < 0 THEN
        RAISE EXCEPTION 'A bid amount cannot be negative' USING ERRCODE = 'check_violation';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_auction_inventory_bid_edit() FROM PUBLIC;
