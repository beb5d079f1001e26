-- The stored report texts on 64-bit keys (2901).
-- The bidding history compared the bidder's id with the floor bidder's 1 in decode(), whose
-- first two arguments must be of one type: a bigint id beside an integer literal matched no
-- function, and the report stopped. The literal is a bigint now.
-- The texts cast the ids they are given (vehicle, auction, sale line, payment, receipt, company,
-- yard, tow call ...) to integer, which fails for an id past 2^31 before the text reads a row:
-- they cast them to bigint. Counts, flags, pools and till numbers stay integer.
-- tests/server/tst_gate_demosql plans every stored text against the schema.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DO $$
DECLARE
    r record;
    stored text;
    fixed text;
BEGIN
    SELECT concat_ws(E'\n', svalue, svalue1, svalue2, svalue3) INTO stored
    FROM qx_string WHERE stringtype = 18 AND skey = '*' AND sdesc = 'BIDDINGHISTORY.FRF';
    IF stored IS NULL OR strpos(stored, 'decode(BH.bidder_id, 1, ') = 0 THEN
        RAISE EXCEPTION 'the report text of BiddingHistory.frf does not name the floor bidder as expected';
    END IF;
    CALL public.put_report_sql(ARRAY['BiddingHistory.frf'],
                               replace(stored, 'decode(BH.bidder_id, 1, ', 'decode(BH.bidder_id, 1::bigint, '));

    FOR r IN SELECT sdesc, concat_ws(E'\n', svalue, svalue1, svalue2, svalue3) AS stored
             FROM qx_string WHERE stringtype = 18 AND skey = '*' ORDER BY sdesc LOOP
        fixed := regexp_replace(r.stored,
            'cast\(:(inventory_id|car_id|auction_id|saleline_id|bidder_id|payment_id|buyer_payment_id|'
            'adv_vendor_payment_id|receipt_id|company_id|vendor_id|yard_id|location|item|call_id|detail_id|'
            'relocation_id) as integer\)',
            'cast(:\1 as bigint)', 'gi');
        IF fixed <> r.stored THEN
            CALL public.put_report_sql(ARRAY[r.sdesc], fixed);
        END IF;
    END LOOP;
END
$$;
