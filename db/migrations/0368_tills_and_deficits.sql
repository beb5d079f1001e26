-- Tills are closed and accepted only through the server's two steps, which check the right, the
-- pool and the till's state; a session may still correct the date of an accepted till. The
-- deficits view gains the flags, results and buyer fees of the Deficits tab and lists only the
-- vehicles whose money is not settled, besides the network sales it listed before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- ---- Tills

-- The state moves forward only: open, closed, accepted. A session's own statement may change
-- nothing but the date of a till already accepted (to another date, never back to none).
REVOKE UPDATE, DELETE ON pl_till FROM zelto_user, zelto_admin;
GRANT UPDATE (accepted_date) ON pl_till TO zelto_user, zelto_admin;

CREATE FUNCTION pl_till_forward_only() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF owner_step_is('till step') THEN
        RETURN NEW;
    END IF;
    IF OLD.accepted_date IS NULL OR NEW.accepted_date IS NULL THEN
        RAISE EXCEPTION 'Only the accepted date of an accepted till can be corrected.'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT pl_session_action_right('actAcceptTill') THEN
        RAISE EXCEPTION 'You may not accept tills.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_till_forward_only BEFORE UPDATE ON pl_till
    FOR EACH ROW EXECUTE FUNCTION pl_till_forward_only();

CREATE SCHEMA IF NOT EXISTS pkg_pl_till;
GRANT USAGE ON SCHEMA pkg_pl_till TO zelto_user, zelto_admin;

-- Closes (istep 'close') or accepts (istep 'accept') a till of the session's pool. oresult is
-- empty when the step was taken, else why not; the till is locked while it is checked, so two
-- cashiers' clicks take the step once.
CREATE FUNCTION pkg_pl_till.till_step(iid integer, istep text, OUT oresult varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool constant integer := session_pool_id();
    till pl_till;
BEGIN
    IF istep NOT IN ('close', 'accept') THEN
        oresult := 'There is no such step.';
        RETURN;
    END IF;
    IF pool IS NULL OR NOT pl_session_action_right(CASE istep WHEN 'close' THEN 'actCloseTill' ELSE 'actAcceptTill' END) THEN
        oresult := CASE istep WHEN 'close' THEN 'You may not close tills.' ELSE 'You may not accept tills.' END;
        RETURN;
    END IF;
    SELECT T.* INTO till FROM pl_till T WHERE T.id = iid AND T.pool_id = pool AND nvl(T.user_id, 0) <> 0 FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such till.';
        RETURN;
    END IF;
    PERFORM owner_step_begin('till step');
    IF istep = 'close' THEN
        IF nvl(till.closed, 0) = 1 THEN
            oresult := 'This till is already closed.';
        ELSE
            UPDATE pl_till SET closed = 1, close_date = sysdate() WHERE id = till.id;
            oresult := '';
        END IF;
    ELSIF nvl(till.closed, 0) <> 1 THEN
        oresult := 'This till is not closed yet: close it before accepting it.';
    ELSIF till.accepted_date IS NOT NULL THEN
        oresult := 'This till is already accepted.';
    ELSE
        UPDATE pl_till SET accepted_date = sysdate() WHERE id = till.id;
        oresult := '';
    END IF;
    PERFORM owner_step_end();
END
$$;
CREATE FUNCTION pkg_pl_till.close_till(iid integer, OUT oresult varchar)
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_till.till_step(iid, 'close') $$;
CREATE FUNCTION pkg_pl_till.accept_till(iid integer, OUT oresult varchar)
LANGUAGE sql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_till.till_step(iid, 'accept') $$;
REVOKE ALL ON FUNCTION pkg_pl_till.till_step(integer, text), pkg_pl_till.close_till(integer),
    pkg_pl_till.accept_till(integer), pl_till_forward_only() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_till.till_step(integer, text), pkg_pl_till.close_till(integer),
    pkg_pl_till.accept_till(integer) TO zelto_user, zelto_admin;

-- ---- Deficits

-- A vehicle is a deficit while it is open and its money is not settled: returned, never picked
-- up or abandoned and the vendor not paid, sold at a loss the vendor has not paid, financed by a
-- floor plan company that has not paid, or any balance left with the vendor (final_result,
-- positive = owed to the vendor). The network sales stay listed in every state, as the network
-- payments read them here. The columns it had stay first, in their order.
CREATE OR REPLACE VIEW v_pl_deficit WITH (security_invoker = true) AS
WITH money AS (
    SELECT I.id,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND C.charge_type_id = 5) AS adv_charges,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id AND C.charge_type_id = 6) AS pool_charges,
           (SELECT nvl(sum(C.amount), 0) FROM pl_inventory_charges C WHERE C.inventory_id = I.id) AS all_charges,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 2) AS adv_charges_prepaid,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type = 12) AS network_charges_prepaid,
           (SELECT nvl(sum(CASE WHEN nvl(P.incoming, 0) = 0 THEN -P.amount ELSE P.amount END), 0)
            FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND P.type IN (11, 13)) AS network_settled,
           EXISTS (SELECT 1 FROM pl_auction A WHERE A.id = I.auction_id AND upper(A.type) = 'NETWORK SALE') AS network_sale
    FROM pl_inventory I
)
SELECT I.pool_id, I.id, I.ctrl_num, I.alt_stock_num, I.year, I.make, I.model, I.vin, I.claim_num, I.stripped_claim_num,
       I.claimant, I.insured, VC.id AS vendor_id, VC.code AS vendor_code, VC.name AS vendor_name,
       I.filing_id, F.name AS filing_entity_name, I.filing_id AS office_id, F.name AS office_name,
       I.adjuster_id, A.name AS adjuster_name,
       M.adv_charges, M.pool_charges, M.all_charges, M.adv_charges_prepaid, M.network_charges_prepaid,
       nvl(I.bid_paid, 0) AS bid_paid, I.buyer_fee,
       I.call_date, I.release_date, I.pickup_date, I.sale_date, I.vendor_billed_date, I.vendor_paid_date,
       I.paid_date AS buyer_paid_date, I.internal_status, L.short_name AS yard_name, I.location_id,
       CASE WHEN M.network_sale AND I.sale_date IS NOT NULL
            THEN nvl(I.bid_paid, 0) + M.network_charges_prepaid - M.adv_charges END AS network_proceed_result,
       CASE WHEN M.network_sale AND I.sale_date IS NOT NULL
            THEN nvl(I.bid_paid, 0) + M.network_charges_prepaid - M.adv_charges - M.network_settled END AS network_final_result,
       I.buyer_id::varchar(25) AS buyer_id, I.buyer_id::varchar(25) AS bidder_id, B.name AS bidder_name,
       BC.id AS buyer_company_id, BC.code AS buyer_company_code, BC.name AS buyer_company_name,
       I.draft_fee, I.misc_fee, I.delivery_fee, I.internet_fee, I.tax_fee, I.late_fee,
       D.npu, D.unpaid_los, D.abandonment, D.return_vehicle, D.unpaid_floor_plan,
       I.return_request_date, I.aband_vendor_date, I.aband_application_date,
       R.proceed_result, R.final_result, I.fp_company_id, I.fp_paid_date
FROM pl_inventory I
JOIN money M ON M.id = I.id
LEFT JOIN pl_orgbox F ON F.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = F.company_id
LEFT JOIN pl_orgbox A ON A.id = I.adjuster_id
LEFT JOIN pl_location L ON L.id = I.location_id
LEFT JOIN pl_orgbox B ON B.id = I.buyer_id
LEFT JOIN pl_company BC ON BC.id = B.company_id
-- The vendor's result as the receipts count it (a vendor paid on the sale price alone carries
-- neither charges nor prepaids), and the balance the server's accounting keeps.
CROSS JOIN LATERAL (
    SELECT nvl(I.bid_paid, 0.00)
               - CASE WHEN nvl(VC.paid_sale_amount, 0) = 0 THEN M.all_charges - M.adv_charges_prepaid ELSE 0 END AS proceed_result,
           nvl(I.fin_result, 0.00) AS final_result
) R
CROSS JOIN LATERAL (
    SELECT CASE WHEN nvl(I.never_pickedup, 0) = 1 AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS npu,
           CASE WHEN I.sale_date IS NOT NULL AND R.proceed_result < 0 AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_los,
           CASE WHEN I.aband_vendor_date IS NOT NULL AND I.vendor_paid_date IS NULL THEN 1 ELSE 0 END AS abandonment,
           CASE WHEN I.return_request_date IS NOT NULL AND I.sale_date IS NULL AND I.vendor_paid_date IS NULL
                THEN 1 ELSE 0 END AS return_vehicle,
           CASE WHEN nvl(I.fp_company_id, 0) > 0 AND I.fp_paid_date IS NULL THEN 1 ELSE 0 END AS unpaid_floor_plan
) D
WHERE M.network_sale
   OR (nvl(I.action_pending, 0) = 1
       AND (D.npu + D.unpaid_los + D.abandonment + D.return_vehicle + D.unpaid_floor_plan > 0 OR R.final_result <> 0));
GRANT SELECT ON v_pl_deficit TO zelto_user, zelto_admin;
