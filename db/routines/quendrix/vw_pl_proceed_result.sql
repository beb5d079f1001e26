-- after: 1020_sale_day_routines
-- The sold vehicle's figures gain what the vendor gets (sale price less the vehicle's charges
-- plus its advance prepaids, both counting 0 for a vendor paid on the sale price alone;
-- negative = a loss on sale) and what the buyer paid or owes (the sale line it was paid on, else
-- the sale figures of the vehicle record: its price and its buyer fee, as the journal's purchase
-- and the receipt that paid it count them). The columns it had stay first, as they were.
CREATE OR REPLACE VIEW quendrix.vw_pl_proceed_result WITH (security_invoker=true) AS
 SELECT i.id AS inventory_id,
    i.pool_id,
    i.sale_date,
    COALESCE(ai.sale_amount, i.bid_paid) AS sale_amount,
    COALESCE(pl_sale_total_due(ai.*) - COALESCE(ai.sale_amount, 0::numeric), i.buyer_fee, 0::numeric) AS buyer_fees,
    COALESCE(c.seller_fees, 0::numeric) AS seller_fees,
    COALESCE(c.charges, 0::numeric) AS charges,
    COALESCE(ai.sale_amount, i.bid_paid, 0::numeric) - COALESCE(c.charges, 0::numeric) AS result,
    i.id,
    i.receipt_id,
    nvl(i.bid_paid, 0) AS bid_paid,
    t.all_charges,
    t.all_prepaids,
    nvl(i.bid_paid, 0) - t.all_charges + t.all_prepaids AS proceed_result,
    COALESCE(pl_sale_total_due(ROW(s.auction_id, s.inventory_id, s.sale_row, s.sale_slot, s.sale_line_id, s.seq_order, s.sale_pos, s.willcall, s.buyer_id, s.buyer_auction_id, s.counter_offer_amount, s.bid_amount, s.is_sold, s.is_paid, s.sale_amount, s.buyer_fee, s.draft_fee, s.willcall_choice, s.misc_fee, s.receipt_id, s.migration_id, s.biduserid, s.bidaliasid, s.bidcurbid, s.bidmaxbid, s.lotclosedatetime, s.biddatetime, s.willcall_talked_to, s.bidinc, s.bidwasvirtual, s.online_sale, s.run_number, s.delivery_fee, s.internet_fee, s.tax_fee, s.late_fee, s.bidoldbid, s.id, s.gate_fee, s.load_fee, s.storage_fee, s.renege_fee, s.title_fee, s.oldbiduserid, s.oldbidaliasid, s.oldbidmaxbid, s.entered_date, s.no_sale_date, s.quendrix_sale_event, s.entered_nosale_date, s.entered_by, NULL, NULL)), nvl(i.bid_paid, 0) + nvl(i.buyer_fee, 0)) AS buyer_result
   FROM pl_inventory i
     LEFT JOIN pl_auction_inventory ai ON ai.inventory_id = i.id AND ai.auction_id = i.auction_id AND COALESCE(ai.is_sold, 0) > 0
     LEFT JOIN LATERAL ( SELECT sum(ic.amount) FILTER (WHERE ic.charge_type_id = 6) AS seller_fees,
            sum(ic.amount) AS charges
           FROM pl_inventory_charges ic
          WHERE ic.inventory_id = i.id) c ON true
     LEFT JOIN pl_orgbox f ON f.id = i.filing_id
     LEFT JOIN pl_company vc ON vc.id = f.company_id
     LEFT JOIN LATERAL ( SELECT x.auction_id,
            x.inventory_id,
            x.sale_row,
            x.sale_slot,
            x.sale_line_id,
            x.seq_order,
            x.sale_pos,
            x.willcall,
            x.buyer_id,
            x.buyer_auction_id,
            x.counter_offer_amount,
            x.bid_amount,
            x.is_sold,
            x.is_paid,
            x.sale_amount,
            x.buyer_fee,
            x.draft_fee,
            x.willcall_choice,
            x.misc_fee,
            x.receipt_id,
            x.migration_id,
            x.biduserid,
            x.bidaliasid,
            x.bidcurbid,
            x.bidmaxbid,
            x.lotclosedatetime,
            x.biddatetime,
            x.willcall_talked_to,
            x.bidinc,
            x.bidwasvirtual,
            x.online_sale,
            x.run_number,
            x.delivery_fee,
            x.internet_fee,
            x.tax_fee,
            x.late_fee,
            x.bidoldbid,
            x.id,
            x.gate_fee,
            x.load_fee,
            x.storage_fee,
            x.renege_fee,
            x.title_fee,
            x.oldbiduserid,
            x.oldbidaliasid,
            x.oldbidmaxbid,
            x.entered_date,
            x.no_sale_date,
            x.quendrix_sale_event,
            x.entered_nosale_date,
            x.entered_by
           FROM pl_auction_inventory x
          WHERE x.inventory_id = i.id AND nvl(x.is_sold, 0) > 0
          ORDER BY (nvl(x.receipt_id, 0) = nvl(i.receipt_id, 0)) DESC, x.auction_id DESC
         LIMIT 1) s ON true
     CROSS JOIN LATERAL ( SELECT
                CASE
                    WHEN nvl(vc.paid_sale_amount, 0) = 0 THEN COALESCE(c.charges, 0::numeric)
                    ELSE 0::numeric
                END AS all_charges,
                CASE
                    WHEN nvl(vc.paid_sale_amount, 0) = 0 THEN ( SELECT COALESCE(sum(
                            CASE
                                WHEN nvl(p.incoming, 0) <> 0 THEN p.amount
                                ELSE - p.amount
                            END), 0::numeric) AS "coalesce"
                       FROM pl_vendor_payment p
                      WHERE p.inventory_id = i.id AND p.type = 2)
                    ELSE 0::numeric
                END AS all_prepaids) t
  WHERE i.sale_date IS NOT NULL;
REVOKE ALL ON quendrix.vw_pl_proceed_result FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_proceed_result TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.vw_pl_proceed_result TO zelto_user;
