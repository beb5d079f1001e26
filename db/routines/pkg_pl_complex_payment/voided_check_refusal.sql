-- after: 2902_report_texts_take_64_bit_keys
-- Why the record of a voided check stays, or '' when it may go: the check went out on its day and
-- its void came back on the void's day, and both days' registers and Cash Disbursements Journals
-- list them. Once either day is over, the record stays as they hold it.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.voided_check_refusal(idate timestamp without time zone, ivoided timestamp without time zone,
                                                                       inum text)
 RETURNS text
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
    SELECT CASE WHEN trunc(idate) < trunc(sysdate()) OR trunc(ivoided) < trunc(sysdate())
                THEN format('Check #%s went out on %s and was voided on %s: its record stays as those days'' registers and journals hold '
                            'it; nothing was changed.', inum, to_char(idate, 'DD-MON-YYYY'), to_char(ivoided, 'DD-MON-YYYY'))
                ELSE '' END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.voided_check_refusal(idate timestamp without time zone, ivoided timestamp without time zone, inum text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
