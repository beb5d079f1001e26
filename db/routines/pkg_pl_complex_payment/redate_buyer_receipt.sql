-- after: 0117_company_ar_payments
-- The receipt's date, its vehicles' paid date and its own payments' date moved to today (idays 0)
-- or tomorrow (1): the money goes with the receipt into that day's deposit, so the deposit, the cash
-- journals and the receivables keep agreeing. Money already in a deposit made (an earlier day's,
-- an accepted till's, or a check deposited) stays on its day, and so does the receipt.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.redate_buyer_receipt(ireceipt_id bigint, idays integer, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    r pl_buyer_payment_receipt;
BEGIN
    IF idays IS NULL OR idays NOT IN (0, 1) THEN
        oresult := 'A receipt is redated to today or tomorrow only.';
        RETURN;
    END IF;
    IF NOT pl_session_action_right(CASE idays WHEN 0 THEN 'actRedateToToday' ELSE 'actRedateToTomorrow' END) THEN
        oresult := 'You may not redate receipts.';
        RETURN;
    END IF;
    r := pkg_pl_complex_payment.own_buyer_receipt(ireceipt_id);
    IF r.id IS NULL THEN
        oresult := 'There is no such buyer receipt.';
        RETURN;
    END IF;
    oresult := pkg_pl_complex_payment.banked_receipt_payment(r.id);
    IF oresult <> '' THEN
        oresult := oresult || ': the receipt stays on that day.';
        RETURN;
    END IF;
    PERFORM record_money_exception('REDATE_BUYERPAYMENT', r.id, NULL, to_char(trunc(sysdate()) + idays, 'MM/DD/YYYY'), NULL, NULL);
    UPDATE pl_inventory SET paid_date = trunc(sysdate()) + idays
    WHERE receipt_id = r.id OR id IN (SELECT inventory_id FROM pl_auction_inventory WHERE receipt_id = r.id);
    UPDATE pl_buyer_payment_receipt SET the_date = trunc(sysdate()) + idays WHERE id = r.id;
    UPDATE pl_buyer_payment P SET the_date = trunc(sysdate()) + idays
    WHERE P.receipt_id = r.id AND pkg_pl_complex_payment.receipt_own_payment(r, P);
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.redate_buyer_receipt(ireceipt_id bigint, idays integer, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.redate_buyer_receipt(ireceipt_id bigint, idays integer, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.redate_buyer_receipt(ireceipt_id bigint, idays integer, OUT oresult character varying) TO zelto_user;
