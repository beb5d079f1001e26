-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_confirm_conditional_sale(iauctionid bigint, iinventoryid bigint, schoice character varying, nsaleamount numeric, nbuyerfee numeric, swaswillcall character varying, swaschoice character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai pl_auction_inventory := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
BEGIN
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    IF nvl(ai.willcall_choice, '') = 'Declined' AND nvl(swaschoice, '') <> 'Declined' THEN
        RAISE EXCEPTION '%', format('This vehicle was declined%s%s since you read it: read it again.',
            CASE WHEN ai.declined_by IS NOT NULL THEN ' by ' || ai.declined_by END,
            CASE WHEN ai.declined_date IS NOT NULL THEN ' on ' || to_char(ai.declined_date, 'MM/DD/YYYY HH24:MI:SS') END);
    END IF;
    IF nvl(ai.willcall, '') IS DISTINCT FROM nvl(swaswillcall, '') OR nvl(ai.willcall_choice, '') IS DISTINCT FROM nvl(swaschoice, '') THEN
        RAISE EXCEPTION '%', format('The will call of this vehicle was changed%s%s since you read it: read it again.',
            CASE WHEN ai.entered_by IS NOT NULL THEN ' by ' || ai.entered_by END,
            CASE WHEN ai.entered_date IS NOT NULL THEN ' on ' || to_char(ai.entered_date, 'MM/DD/YYYY HH24:MI:SS') END);
    END IF;
    IF nvl(ai.willcall, '') NOT IN ('Yes', 'Called') OR ai.buyer_id IS NULL THEN
        RAISE EXCEPTION 'It is NOT a WillCall / IF Vehicle. There is nothing to process!';
    END IF;
    IF schoice IS NULL OR schoice NOT IN ('Confirm', 'Accepted') THEN
        RAISE EXCEPTION 'A will call is sold on the seller''s Confirm or the buyer''s Accept, not on "%".', schoice;
    END IF;
    IF nsaleamount IS NULL THEN
        RAISE EXCEPTION 'Enter the sale amount to sell this vehicle.' USING ERRCODE = 'check_violation';
    END IF;
    PERFORM pl_require_amount(nsaleamount, 'The sale amount', 0);
    PERFORM pl_require_amount(nbuyerfee, 'A buyer fee', 0);
    IF pkg_pl_sale.bidding_open(line, iinventoryid) THEN
        RAISE EXCEPTION 'Bidding is open on this vehicle at a console: its sale is settled there.';
    END IF;
    PERFORM pkg_pl_sale.open_pass(iauctionid, iinventoryid);
    UPDATE pl_auction_inventory x
    SET willcall = 'Called', willcall_choice = schoice, is_sold = 1, sale_amount = nsaleamount,
        buyer_fee = coalesce(nbuyerfee, x.buyer_fee),
        no_sale_date = NULL, entered_nosale_date = NULL,
        entered_date = sysdate(), entered_by = (session_identity()).user_name
    WHERE x.id = ai.id;
    PERFORM pkg_pl_sale.close_pass(iauctionid, iinventoryid);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_confirm_conditional_sale(iauctionid bigint, iinventoryid bigint, schoice character varying, nsaleamount numeric, nbuyerfee numeric, swaswillcall character varying, swaschoice character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_confirm_conditional_sale(iauctionid bigint, iinventoryid bigint, schoice character varying, nsaleamount numeric, nbuyerfee numeric, swaswillcall character varying, swaschoice character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_confirm_conditional_sale(iauctionid bigint, iinventoryid bigint, schoice character varying, nsaleamount numeric, nbuyerfee numeric, swaswillcall character varying, swaschoice character varying) TO zelto_user;
