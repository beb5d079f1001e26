-- after: 2902_report_texts_take_64_bit_keys
-- Why money cannot be dated so, or '' when it can: new money (or money moved to another day or
-- till) belongs to a deposit still to be made, or goes out on a day still open. Money taken that
-- would land in a deposit made (cash, a card, a draft or a wire of a day that is over, anything
-- in a closed or accepted till) and money paid out on a day that is over would change that day's
-- deposit or journals after the fact. A check, money order or cashier's check taken is at the
-- pool until the register deposits it, so it keeps the date written on it, as on its day.
-- iname names the money ("Cash #60", "The cash payment").
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.dated_money_refusal(iincoming boolean, ipayment_type_id integer, idate timestamp without time zone,
                                                                      itill bigint, iname text)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE
        WHEN K.kept = '' THEN ''
        WHEN iincoming THEN
            format('%s dated %s would change %s, which was made: a deposit made stays as it went. Take it as money of today (on '
                   'no till, or an open one) instead.',
                   iname, to_char(idate, 'DD-MON-YYYY'), regexp_replace(K.kept, '^is in ', ''))
        ELSE format('%s dated %s would have gone out on a day that is over: that day stays as it went. Date it today instead.',
                    iname, to_char(idate, 'DD-MON-YYYY')) END
    FROM (SELECT pkg_pl_complex_payment.money_kept(iincoming, ipayment_type_id, idate, NULL, NULL, itill) AS kept) K
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.dated_money_refusal(iincoming boolean, ipayment_type_id integer, idate timestamp without time zone, itill bigint, iname text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.dated_money_refusal(iincoming boolean, ipayment_type_id integer, idate timestamp without time zone, itill bigint, iname text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.dated_money_refusal(iincoming boolean, ipayment_type_id integer, idate timestamp without time zone, itill bigint, iname text) TO zelto_user;
