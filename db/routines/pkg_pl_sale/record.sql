-- after: 0230_one_sale_per_vehicle
-- Writes a sale result on the locked auction row as bid entry and the consoles enter it: will
-- call "No" (or "Called" with the seller's "Confirm") sells at the amount; "Yes" (or "Called"
-- without the seller's answer) waits for the seller, with no counter offer yet; any other answer
-- of a call leaves it unsold. The buyer must be registered for the auction; the buyer fee is the
-- one given, else the auction's for the amount; the sale-event mark follows the buyer domain's
-- placeholder bidders. IISSOLD 1 = sold; NSALEAMOUNT the amount sold at, NULL when not sold.
CREATE OR REPLACE FUNCTION pkg_pl_sale.record(ai pl_auction_inventory, ibuyer bigint, ibadge bigint, namount numeric, nfee numeric, swillcall character varying, schoice character varying, OUT iissold integer, OUT nsaleamount numeric)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    call varchar := coalesce(nullif(btrim(swillcall), ''), 'No');
    choice varchar := nullif(btrim(schoice), '');
    sold boolean;
    waiting boolean;
    fee numeric;
    placeholder integer;
BEGIN
    IF call NOT IN ('No', 'Yes', 'Called') OR choice NOT IN ('Confirm', 'Counter', 'Negotiate', 'Accepted', 'Declined') THEN
        RAISE EXCEPTION 'Unknown will call "%" / "%"', call, choice USING ERRCODE = 'check_violation';
    END IF;
    IF namount IS NULL THEN
        RAISE EXCEPTION 'The bid amount must be above 0.' USING ERRCODE = 'check_violation';
    END IF;
    PERFORM pl_require_amount(namount, 'The bid amount', 1);
    PERFORM pl_require_amount(nfee, 'A buyer fee', 0);
    IF NOT EXISTS (SELECT 1 FROM pl_auction_buyers ab WHERE ab.auction_id = ai.auction_id AND ab.buyer_id = ibuyer) THEN
        RAISE EXCEPTION 'Buyer #% is not registered for this auction!', coalesce(ibadge::text, ibuyer::text);
    END IF;
    fee := coalesce(nfee, usp_pl_calculate_buyer_fee(ai.auction_id, ai.sale_line_id, ai.inventory_id, ibuyer, namount));
    IF fee < 0 THEN
        RAISE EXCEPTION 'A buyer fee cannot be negative.' USING ERRCODE = 'check_violation';
    END IF;
    sold := call = 'No' OR (call = 'Called' AND choice = 'Confirm');
    waiting := call = 'Yes' OR (call = 'Called' AND choice IS NULL);
    SELECT CASE WHEN ibuyer IN (nvl(d.foreign_bidder_id, -1), nvl(d.foreign_bidder_id_ruvo, -1)) THEN 1 ELSE 0 END
    INTO placeholder
    FROM pl_auction a JOIN pl_pool p ON p.id = a.pool_id LEFT JOIN pl_domain d ON d.id = p.buyer_domain_id
    WHERE a.id = ai.auction_id;
    PERFORM pkg_pl_sale.open_pass(ai.auction_id, ai.inventory_id);
    UPDATE pl_auction_inventory x
    SET buyer_id = ibuyer, buyer_auction_id = ibadge, bid_amount = namount, buyer_fee = fee,
        willcall = CASE WHEN waiting THEN 'Yes' ELSE call END,
        willcall_choice = CASE WHEN waiting THEN NULL ELSE choice END,
        counter_offer_amount = CASE WHEN waiting THEN 0 ELSE x.counter_offer_amount END,
        is_sold = CASE WHEN sold THEN 1 WHEN waiting THEN NULL ELSE x.is_sold END,
        sale_amount = CASE WHEN sold THEN namount END,
        quendrix_sale_event = nvl(placeholder, 0),
        entered_date = sysdate(), entered_by = (session_identity()).user_name
    WHERE x.id = ai.id;
    PERFORM pkg_pl_sale.close_pass(ai.auction_id, ai.inventory_id);
    iissold := CASE WHEN sold THEN 1 ELSE 0 END;
    nsaleamount := CASE WHEN sold THEN namount END;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.record(ai pl_auction_inventory, ibuyer bigint, ibadge bigint, namount numeric, nfee numeric, swillcall character varying, schoice character varying, OUT iissold integer, OUT nsaleamount numeric) FROM PUBLIC;
