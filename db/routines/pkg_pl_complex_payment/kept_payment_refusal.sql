-- after: 2902_report_texts_take_64_bit_keys
-- The refusal of an open payment (an A/R prepaid) whose money stays as it went (payment_kept),
-- for iaction 'delete' or 'change' (its amount or payment type); '' when it may go or change.
-- Money in a deposit made is paid back and taken again as new payments of today; money that
-- went out comes back as a new payment of today.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.kept_payment_refusal(p pl_buyer_payment, iaction text)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE WHEN K.kept = '' THEN ''
                ELSE format(E'This Payment %s.\r\n\r\n%s', K.kept,
                            CASE WHEN iaction = 'delete' AND nvl(p.outgoing, 0) = 0 THEN 'You cannot delete it: pay it back instead.'
                                 WHEN iaction = 'delete' THEN 'You cannot delete it: what comes back is a new payment of today.'
                                 ELSE 'You cannot change its amount or payment type: pay it back and enter the right payment as a new one.' END)
           END
    FROM (SELECT pkg_pl_complex_payment.payment_kept(p) AS kept) K
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.kept_payment_refusal(p pl_buyer_payment, iaction text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.kept_payment_refusal(p pl_buyer_payment, iaction text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.kept_payment_refusal(p pl_buyer_payment, iaction text) TO zelto_user;
