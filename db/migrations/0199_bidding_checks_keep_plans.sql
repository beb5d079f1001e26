-- The checks every internet bid runs (may the bidder bid in this auction, is his registration
-- approved) and the state written with each bidding event were SQL functions with the owner's
-- rights: such a function is never inlined, and its query was planned again at every call,
-- which cost more than the rest of the check (some 0.4 ms of a bid's 2-3 ms). As PL/pgSQL they
-- keep their plans for the connection; what they answer is unchanged, and the date is still read
-- at each call. CREATE OR REPLACE keeps their grants.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pkg_pl_bidding.vb_approved(ibidder integer) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    RETURN EXISTS (SELECT 1 FROM vb_billing_item bi WHERE bi.pl_orgbox_id = ibidder AND bi.approval_status = 2);
END
$$;
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_may_follow(ibidder integer, iauction integer) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    RETURN EXISTS (
        SELECT 1
        FROM pl_auction a
        JOIN pl_pool p ON p.id = a.pool_id
        JOIN pl_orgbox o ON o.id = ibidder AND o.type = 6 AND o.active = 1
        JOIN pl_company c ON c.id = o.company_id AND c.active = 1 AND c.domain_id = p.buyer_domain_id
        WHERE a.id = iauction AND coalesce(a.allow_vb, 0) = 1 AND trunc(a.the_date) = trunc(sysdate())
          AND pkg_pl_bidding.vb_approved(o.id));
END
$$;
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bid_state(iauction integer, iinventory integer) RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    RETURN (
        SELECT jsonb_build_object('inventory_id', ai.inventory_id,
                                  'amt', trunc(coalesce(ai.bidcurbid, 0))::bigint,
                                  'bidderid', ai.biduserid,
                                  'bid1', trunc(nb.bid1)::bigint, 'bid2', trunc(nb.bid2)::bigint,
                                  'bid3', trunc(nb.bid3)::bigint)
        FROM pl_auction_inventory ai
        JOIN pl_auction a ON a.id = ai.auction_id
        CROSS JOIN LATERAL pkg_pl_bidding.next_bids(a.pool_id, ai.bidcurbid, ai.bidinc) nb
        WHERE ai.auction_id = iauction AND ai.inventory_id = iinventory);
END
$$;
