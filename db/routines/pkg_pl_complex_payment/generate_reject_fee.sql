-- after: 0117_company_ar_payments
-- A reject fee of irate percent of the vehicle's total as an open A/R charge of the buyer, from
-- the buyer plan's reject charge of the pool's vendor domain; without one the charge has no name
-- and no plan references.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.generate_reject_fee(ireceipt_id bigint, iinventory_id bigint, irate integer, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    r pl_buyer_payment_receipt;
    ai pl_auction_inventory;
    fee pl_fp_charge;
    stock bigint;
BEGIN
    IF NOT pl_session_action_right(format('actGenerateRejectFee%s', irate)) THEN
        oresult := 'You may not generate reject fees.';
        RETURN;
    END IF;
    IF irate IS NULL OR irate <= 0 OR irate > 100 THEN
        oresult := 'The reject fee rate must be between 1 and 100 percent.';
        RETURN;
    END IF;
    r := pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id);
    IF r.id IS NULL THEN
        oresult := 'There is no such buyer receipt.';
        RETURN;
    END IF;
    SELECT * INTO ai FROM pl_auction_inventory WHERE receipt_id = r.id AND inventory_id = iinventory_id;
    IF NOT FOUND THEN
        oresult := 'The vehicle is not on this receipt.';
        RETURN;
    END IF;
    SELECT fc.* INTO fee FROM pl_fp_charge fc JOIN pl_fp f ON f.id = fc.fp_id
    JOIN pl_pool p ON p.id = r.pool_id AND f.vendor_domain_id = p.vendor_domain_id
    WHERE upper(f.plan_code) = 'BUYER' AND upper(fc.chargename) LIKE 'REJECT%'
    ORDER BY fc.chargename LIMIT 1;
    SELECT ctrl_num INTO stock FROM pl_inventory WHERE id = ai.inventory_id;
    PERFORM pkg_pl_except_event.log_rejectfee_buyerpayment(r.id, ai.inventory_id, irate || '%');
    INSERT INTO pl_company_charges (company_id, filing_id, inventory_id, auction_id, date_time, charge_name, amount, comments,
                                    fp_charge_id, groupingname, reportingcolumn, income_acct, cost_acct, cost_amt, sale_line_id,
                                    pool_id, vendor_or_buyer, migration_id)
    SELECT b.company_id, ai.buyer_id, ai.inventory_id, ai.auction_id, trunc(sysdate()), fee.chargename,
           round(pl_sale_total_due(ai) * irate / 100, 2), left(format('%s%% Reject Fee For Stock #%s', irate, stock), 50),
           coalesce(fee.id, 0), fee.groupingname, coalesce(fee.reportingcolumn, 0), fee.income_acct, fee.cost_acct, fee.cost_amt,
           ai.sale_line_id, r.pool_id, 'BUYER',
           10007
    FROM pl_orgbox b WHERE b.id = ai.buyer_id;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.generate_reject_fee(ireceipt_id bigint, iinventory_id bigint, irate integer, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.generate_reject_fee(ireceipt_id bigint, iinventory_id bigint, irate integer, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.generate_reject_fee(ireceipt_id bigint, iinventory_id bigint, irate integer, OUT oresult character varying) TO zelto_user;
