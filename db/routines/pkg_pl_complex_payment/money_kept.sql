-- after: 2902_report_texts_take_64_bit_keys
-- Why money stays as it went, or '' when it may still be corrected in place. Money taken is fixed
-- once it is in a deposit made: a check the register marked deposited (whatever its day), money
-- counted in a till that was closed or accepted, or money no register follows to the bank (cash,
-- a card, a wire, a draft: anything but a check, money order or cashier's check) on a day that is
-- over, as its day's deposit took it. A check still waiting in Depositing Checks, and money in a
-- till still open, are at the pool: their deposit is not made. Money paid out is fixed once its
-- day is over (it left the pool that day) or the bank cleared it. The answer says which deposit or
-- day: "is in the deposit of 17-DEC-2026 (till #12 is accepted)", "went out on 11-DEC-2026".
-- The way back is a new row of today: a void, a pay-back, a payment taken again.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.money_kept(iincoming boolean, ipayment_type_id integer, idate timestamp without time zone,
                                                             ideposited timestamp without time zone, icleared timestamp without time zone,
                                                             itill bigint)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE
        WHEN iincoming AND ideposited IS NOT NULL THEN 'is in the deposit of ' || to_char(ideposited, 'DD-MON-YYYY')
        WHEN iincoming AND T.id IS NOT NULL THEN
            format('is in the deposit of %s (till #%s is %s)', to_char(idate, 'DD-MON-YYYY'), T.id,
                   CASE WHEN T.accepted_date IS NOT NULL THEN 'accepted' ELSE 'closed' END)
        WHEN iincoming AND nvl(itill, 0) = 0 AND coalesce(ipayment_type_id, 0) NOT IN (2, 3, 4) AND trunc(idate) < trunc(sysdate()) THEN
            'is in the deposit of ' || to_char(idate, 'DD-MON-YYYY')
        WHEN NOT iincoming AND icleared IS NOT NULL THEN 'went out on ' || to_char(idate, 'DD-MON-YYYY') || ' and was cleared'
        WHEN NOT iincoming AND trunc(idate) < trunc(sysdate()) THEN 'went out on ' || to_char(idate, 'DD-MON-YYYY')
        ELSE '' END
    FROM (SELECT 1) one
    LEFT JOIN pl_till T ON T.id = nullif(itill, 0) AND (nvl(T.closed, 0) <> 0 OR T.accepted_date IS NOT NULL)
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.money_kept(iincoming boolean, ipayment_type_id integer, idate timestamp without time zone, ideposited timestamp without time zone, icleared timestamp without time zone, itill bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.money_kept(iincoming boolean, ipayment_type_id integer, idate timestamp without time zone, ideposited timestamp without time zone, icleared timestamp without time zone, itill bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.money_kept(iincoming boolean, ipayment_type_id integer, idate timestamp without time zone, ideposited timestamp without time zone, icleared timestamp without time zone, itill bigint) TO zelto_user;
