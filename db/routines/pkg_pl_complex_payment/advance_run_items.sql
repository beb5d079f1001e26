-- after: 0117_company_ar_payments
-- The advance run pays a vehicle whose vendor is not paid yet (a check written from the
-- vehicle's payments paid it, even before it was billed).
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.advance_run_items(ivendors bigint[], iitem bigint, idpv integer, ilocation bigint, ilisting boolean DEFAULT false, iprocess_id bigint DEFAULT NULL::integer)
 RETURNS TABLE(id bigint, ctrl_num integer, vendor_id bigint, vendor_name character varying, vendor_code character varying, payee character varying, filing_id bigint, paid_payment_type integer, vendor_grouping_type integer, proceeds numeric, auction_id bigint, sale_line_id bigint, seq_order integer, claim_num character varying, vehicle text, adjuster_name character varying, filing_entity_address text, filing_csz text)
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT I.id, I.ctrl_num, VC.id, VC.name, VC.code, cast(nvl(O.company_name, O.name) AS varchar), I.filing_id,
           nvl(VC.paid_payment_type, 2), nvl(VC.vendor_check_grouping, 0),
           CASE WHEN ilisting AND nvl(VC.paid_if_final_title_in, 0) <> 0 AND I.title_state_received_date IS NULL THEN 0
                ELSE nvl(I.bid_paid, 0) + CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN PP.total - CH.total ELSE 0 END
           END,
           I.auction_id, AI.sale_line_id, AI.seq_order, I.claim_num, concat_ws(' ', I.year, I.make, I.model),
           ADJ.name, concat_ws(' ', nvl(O.address1, VC.address), nullif(O.address2, '')),
           nvl(O.city, VC.city) || ', ' || nvl(O.state, VC.state) || ' ' || nvl(O.zip, VC.zip)
    FROM pl_inventory I
    JOIN pl_auction_inventory AI ON AI.auction_id = I.auction_id AND AI.inventory_id = I.id AND AI.is_sold = 1
    JOIN pl_orgbox O ON O.id = I.filing_id
    JOIN pl_company VC ON VC.id = O.company_id AND (ivendors IS NULL OR VC.id = ANY (ivendors))
    LEFT JOIN pl_orgbox ADJ ON ADJ.id = I.adjuster_id
    LEFT JOIN pl_location L ON L.id = I.location_id
    CROSS JOIN LATERAL (SELECT coalesce(sum(C.amount), 0) AS total FROM pl_inventory_charges C
                        WHERE C.inventory_id = I.id) CH
    CROSS JOIN LATERAL (SELECT coalesce(sum(P.amount), 0) AS total FROM pl_vendor_payment P
                        WHERE P.inventory_id = I.id AND nvl(P.incoming, 0) > 0 AND P.type IN (1, 2, 3)) PP
    WHERE I.pool_id = session_pool_id()
      AND nvl(I.action_pending, 0) > 0 AND I.manually_billed IS NULL 
      AND (I.vendor_paid_date IS NULL OR (iprocess_id IS NOT NULL AND I.adv_vendor_payment_id = iprocess_id))
      AND (I.vendor_billed_date IS NULL OR (iprocess_id IS NOT NULL AND I.adv_vendor_payment_id = iprocess_id))
      AND (iitem = 0 OR (iitem = 1 AND nvl(I.not_vehicle, 0) = 0) OR (iitem = 2 AND I.not_vehicle = 1))
      AND (idpv = 0 OR (idpv = 1 AND nvl(I.dpv_ready_to_pay, 0) = 2) OR (idpv = 2 AND nvl(I.dpv_ready_to_pay, 0) <> 2))
      AND (ilocation = 0 OR I.location_id = ilocation OR (ilocation = -11 AND nvl(L.network_pool, 0) = 0)
           OR (ilocation = -22 AND nvl(L.network_pool, 0) > 0))
      AND (ilisting OR nvl(VC.paid_if_final_title_in, 0) = 0 OR I.title_state_received_date IS NOT NULL)
      AND CASE WHEN nvl(I.not_vehicle, 0) > 0 AND NOT ilisting THEN I.paid_date IS NOT NULL
               ELSE pkg_pl_complex_payment.advance_pay_due(VC.adv_vendor_pay_type, VC.adv_vendor_pay_days, I.sale_date,
                                                           I.paid_date, cast(sysdate() AS pg_catalog.date)) END
    ORDER BY VC.name, VC.id, 6, 10, I.ctrl_num, I.id
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.advance_run_items(ivendors bigint[], iitem bigint, idpv integer, ilocation bigint, ilisting boolean, iprocess_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_run_items(ivendors bigint[], iitem bigint, idpv integer, ilocation bigint, ilisting boolean, iprocess_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.advance_run_items(ivendors bigint[], iitem bigint, idpv integer, ilocation bigint, ilisting boolean, iprocess_id bigint) TO zelto_user;
