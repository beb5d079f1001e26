-- after: 0117_company_ar_payments
-- The automatic vendor payment pays the vehicles whose vendor is not paid yet, as the advance run.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.vendor_complex_payment(ipoolid integer, iitems bigint, iyardid bigint, icompanyid bigint, ifilingid bigint, iinventoryid bigint, ichecknum bigint, iuserid integer, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    one constant boolean := nvl(iinventoryid, 0) > 0;
    consolidation integer;
    pay_type integer;
    type_name text;
    next_number bigint;
    item record;
    group_key text := NULL;
    ids bigint[] := '{}';
    results numeric[] := '{}';
    payee text;
    posted integer := 0;
    answer integer;
    failure text;
BEGIN
    IF pool IS NULL OR ipoolid IS DISTINCT FROM pool THEN
        oresult := 'Automatic payments are made in the pool of the session only.';
        RETURN;
    END IF;
    IF NOT pl_session_action_right(CASE WHEN one THEN 'actPayOneItem' ELSE 'actPayAllItems' END) THEN
        oresult := 'You may not issue automatic vendor payments.';
        RETURN;
    END IF;
    SELECT nvl(C.vendor_check_grouping, 0), CASE WHEN nvl(C.paid_payment_type, 2) IN (1, 2, 9) THEN nvl(C.paid_payment_type, 2) ELSE 2 END
    INTO consolidation, pay_type
    FROM pl_company C JOIN pl_pool P ON P.id = pool
    WHERE C.id = icompanyid AND C.domain_id = P.vendor_domain_id;
    IF NOT FOUND THEN
        oresult := 'There is no such vendor company.';
        RETURN;
    END IF;
    IF nvl(ifilingid, 0) <> 0 AND NOT EXISTS (
        SELECT 1 FROM pl_orgbox O WHERE O.id = ifilingid AND O.company_id = icompanyid AND O.type = 1) THEN
        oresult := 'There is no such office of the vendor.';
        RETURN;
    END IF;
    IF ichecknum IS NULL OR ichecknum < 0 OR ichecknum > 9999999999 THEN
        oresult := 'The first check number must be a whole number of at most 10 digits.';
        RETURN;
    END IF;
    SELECT T.name INTO type_name FROM pl_payment_type T WHERE T.id = pay_type;
    PERFORM pkg_pl_complex_payment.lock_advance_runs();
    next_number := CASE WHEN ichecknum > 0 THEN ichecknum ELSE pkg_pl_complex_payment.next_vendor_check_number() END;

    BEGIN
        FOR item IN
            SELECT I.id, cast(nvl(O.company_name, O.name) AS text) AS payee,
                   nvl(pkg_pl_complex_payment.get_proceed_result(I.id), 0) AS result
            FROM pl_inventory I
            JOIN pl_orgbox O ON O.id = I.filing_id AND O.company_id = icompanyid
            JOIN pl_company VC ON VC.id = O.company_id
            LEFT JOIN pl_location L ON L.id = I.location_id
            WHERE I.pool_id = pool AND (nvl(ifilingid, 0) = 0 OR I.filing_id = ifilingid)
              AND (NOT one OR I.id = iinventoryid)
              AND nvl(I.action_pending, 0) <> 0 AND nvl(I.arbitration_flag, 0) = 0 AND I.sale_date IS NOT NULL
              AND I.vendor_billed_date IS NULL AND I.vendor_paid_date IS NULL
              AND (nvl(VC.paid_if_final_title_in, 0) = 0 OR I.title_state_received_date IS NOT NULL)
              AND pkg_pl_complex_payment.advance_pay_due(VC.adv_vendor_pay_type, VC.adv_vendor_pay_days, I.sale_date, I.paid_date,
                                                        cast(sysdate() AS pg_catalog.date))
              AND (nvl(iitems, 0) = 0 OR (iitems = 1 AND nvl(I.not_vehicle, 0) = 0) OR (iitems = 2 AND I.not_vehicle = 1))
              AND (nvl(iyardid, 0) = 0 OR I.location_id = iyardid OR (iyardid = -11 AND nvl(L.network_pool, 0) = 0)
                   OR (iyardid = -22 AND nvl(L.network_pool, 0) > 0))
            ORDER BY upper(nvl(O.company_name, O.name)), I.sale_date, I.ctrl_num, I.id
        LOOP
            IF one AND item.result <= 0 THEN
                oresult := 'This vehicle has no proceeds to pay.';
                RETURN;
            END IF;
            CONTINUE WHEN NOT one AND ((consolidation = 0 AND item.result <= 0) OR (consolidation = 1 AND item.result < 0));
            IF group_key IS DISTINCT FROM (CASE WHEN one OR consolidation = 0 THEN item.id::text ELSE upper(item.payee) END) THEN
                IF cardinality(ids) > 0 THEN
                    answer := pkg_pl_complex_payment.post_auto_receipt(icompanyid, ifilingid, ids, results, pay_type, type_name,
                                                                       next_number, payee);
                    IF answer < 0 THEN
                        failure := answer::text;
                        RAISE EXCEPTION USING ERRCODE = 'ZV001';
                    ELSIF answer > 0 THEN
                        posted := posted + 1;
                        next_number := next_number + CASE WHEN pay_type = 1 THEN 0 ELSE 1 END;
                    END IF;
                END IF;
                group_key := CASE WHEN one OR consolidation = 0 THEN item.id::text ELSE upper(item.payee) END;
                ids := '{}';
                results := '{}';
                payee := item.payee;
            END IF;
            ids := ids || item.id;
            results := results || item.result;
        END LOOP;
        IF cardinality(ids) > 0 THEN
            answer := pkg_pl_complex_payment.post_auto_receipt(icompanyid, ifilingid, ids, results, pay_type, type_name, next_number,
                                                               payee);
            IF answer < 0 THEN
                failure := answer::text;
                RAISE EXCEPTION USING ERRCODE = 'ZV001';
            ELSIF answer > 0 THEN
                posted := posted + 1;
            END IF;
        END IF;
    EXCEPTION WHEN SQLSTATE 'ZV001' THEN
        oresult := CASE failure
            WHEN '-1' THEN 'A vehicle was billed or changed meanwhile: nothing was paid.'
            WHEN '-2' THEN 'A vehicle''s result changed meanwhile: nothing was paid.'
            WHEN '-4' THEN 'The check numbers would pass 10 digits: nothing was paid.'
            ELSE 'The payment was refused (the right to issue checks is needed): nothing was paid.' END;
        RETURN;
    END;
    IF one AND posted = 0 THEN
        oresult := 'This vehicle is not payable now.';
    ELSIF posted = 0 THEN
        oresult := 'There are no vehicles with proceeds to pay.';
    ELSE
        oresult := '';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.vendor_complex_payment(ipoolid integer, iitems bigint, iyardid bigint, icompanyid bigint, ifilingid bigint, iinventoryid bigint, ichecknum bigint, iuserid integer, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_complex_payment(ipoolid integer, iitems bigint, iyardid bigint, icompanyid bigint, ifilingid bigint, iinventoryid bigint, ichecknum bigint, iuserid integer, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.vendor_complex_payment(ipoolid integer, iitems bigint, iyardid bigint, icompanyid bigint, ifilingid bigint, iinventoryid bigint, ichecknum bigint, iuserid integer, OUT oresult character varying) TO zelto_user;
