-- after: 0117_company_ar_payments
-- One group of the automatic payment as a vendor receipt: 0 when the group does not come to more
-- than 0 (left open), -4 when its number has more than 10 digits, else what pl_post_vendor_receipt
-- answers (the receipt id; its -1, -2, -3 stop the payment).
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.post_auto_receipt(icompanyid bigint, ifilingid bigint, iids bigint[], iresults numeric[], ipay_type integer, itype_name text, inumber bigint, ipayee text)
 RETURNS integer
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    total numeric := (SELECT coalesce(sum(R), 0) FROM unnest(iresults) AS R);
    doc text := CASE WHEN ipay_type = 1 THEN '' ELSE inumber::text END;
BEGIN
    IF total <= 0 THEN
        RETURN 0;
    END IF;
    IF length(doc) > 10 THEN
        RETURN -4;
    END IF;
    RETURN pkg_pl_complex_payment.pl_post_vendor_receipt(icompanyid, ifilingid, iids, iresults, '{}', '{}', total, 0, 0, ipay_type,
                                                        11, itype_name, doc, ipayee, 0, 0);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.post_auto_receipt(icompanyid bigint, ifilingid bigint, iids bigint[], iresults numeric[], ipay_type integer, itype_name text, inumber bigint, ipayee text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.post_auto_receipt(icompanyid bigint, ifilingid bigint, iids bigint[], iresults numeric[], ipay_type integer, itype_name text, inumber bigint, ipayee text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.post_auto_receipt(icompanyid bigint, ifilingid bigint, iids bigint[], iresults numeric[], ipay_type integer, itype_name text, inumber bigint, ipayee text) TO zelto_user;
