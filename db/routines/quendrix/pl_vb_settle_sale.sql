-- after: 0002_users_and_roles
-- The winning bid dialog's Save at the live console: the vehicle its console stopped, not sold
-- here or elsewhere, at the amount the clerk confirmed or typed (a valid amount above 0), to the
-- buyer the clerk named, who must be registered for the auction (after the clerk's own answer
-- when an internet bidder holds the bid); will call and fee as the dialog has them. ICLEARCALL 1
-- (the dialog's Sale and Call) starts the will call afresh: no talk with the seller and, for a
-- sale, no counter offer of an earlier call.
CREATE OR REPLACE FUNCTION quendrix.pl_vb_settle_sale(iauctionid bigint, isalelineid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, nbidamount numeric, nbuyerfee numeric, swillcall character varying, swillcallchoice character varying, iclearcall integer DEFAULT 0, OUT iissold integer, OUT nsaleamount numeric)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    line pl_auction_sale_line;
    ai pl_auction_inventory;
    r record;
BEGIN
    PERFORM pl_require_amount(nbidamount, 'The bid amount', 1);
    PERFORM pl_require_amount(nbuyerfee, 'A buyer fee', 0);
    line := pkg_pl_sale.lock_line(iauctionid, iinventoryid);
    ai := pkg_pl_sale.lock_row(iauctionid, iinventoryid);
    IF line.sale_line_id IS DISTINCT FROM isalelineid THEN
        RAISE EXCEPTION 'The vehicle is not in this sale line of the auction.';
    END IF;
    PERFORM pkg_pl_sale.require_stopped(line, iinventoryid);
    PERFORM pkg_pl_sale.refuse_sold(iauctionid, iinventoryid);
    SELECT * INTO r FROM pkg_pl_sale.record(ai, ibuyerid, ibadge, nbidamount, nbuyerfee, swillcall, swillcallchoice);
    IF nvl(iclearcall, 0) <> 0 THEN
        PERFORM pkg_pl_sale.open_pass(iauctionid, iinventoryid);
        UPDATE pl_auction_inventory x
        SET willcall_talked_to = NULL,
            counter_offer_amount = CASE WHEN x.willcall = 'Yes' THEN x.counter_offer_amount END
        WHERE x.id = ai.id;
        PERFORM pkg_pl_sale.close_pass(iauctionid, iinventoryid);
    END IF;
    iissold := r.iissold;
    nsaleamount := r.nsaleamount;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_vb_settle_sale(iauctionid bigint, isalelineid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, nbidamount numeric, nbuyerfee numeric, swillcall character varying, swillcallchoice character varying, iclearcall integer, OUT iissold integer, OUT nsaleamount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_vb_settle_sale(iauctionid bigint, isalelineid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, nbidamount numeric, nbuyerfee numeric, swillcall character varying, swillcallchoice character varying, iclearcall integer, OUT iissold integer, OUT nsaleamount numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_vb_settle_sale(iauctionid bigint, isalelineid bigint, iinventoryid bigint, ibuyerid bigint, ibadge bigint, nbidamount numeric, nbuyerfee numeric, swillcall character varying, swillcallchoice character varying, iclearcall integer, OUT iissold integer, OUT nsaleamount numeric) TO zelto_user;
