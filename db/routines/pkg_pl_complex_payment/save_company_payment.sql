-- after: 0117_company_ar_payments
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.save_company_payment(iid bigint, iside character varying, icompany_id bigint, iorgbox_id bigint, ipayment_type_id integer, iamount numeric, idescription character varying, idoc_number character varying, iinventory_id bigint, OUT oid bigint, OUT oresult character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    side constant text := upper(trim(iside));
    who constant text := CASE WHEN upper(trim(iside)) = 'BUYER' THEN 'buyer' ELSE 'vendor' END;
    pool constant integer := session_pool_id();
    doc constant text := nullif(trim(idoc_number), '');
    number numeric;
    old pl_buyer_payment;
    why text;
BEGIN
    oid := nullif(iid, 0);
    IF side IS NULL OR side NOT IN ('VENDOR', 'BUYER') THEN
        oresult := 'A company payment is a vendor or a buyer payment.';
        RETURN;
    END IF;
    IF nvl(icompany_id, 0) = 0 THEN
        oresult := initcap(who) || ' Company must be selected!';
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pl_company c JOIN pl_pool p ON p.id = pool
                   WHERE c.id = icompany_id
                     AND c.domain_id = CASE WHEN side = 'BUYER' THEN p.buyer_domain_id ELSE p.vendor_domain_id END) THEN
        oresult := E'There is no such ' || who || E'.\r\n\r\nYou cannot change it!';
        RETURN;
    END IF;
    IF nvl(iorgbox_id, 0) <> 0 AND NOT EXISTS (
        SELECT 1 FROM pl_orgbox o WHERE o.id = iorgbox_id AND o.company_id = icompany_id
                                    AND o.type = CASE WHEN side = 'BUYER' THEN 6 ELSE 1 END) THEN
        oresult := CASE WHEN side = 'BUYER' THEN 'The bidder is not one of this buyer company.'
                        ELSE 'The office is not one of this vendor company.' END;
        RETURN;
    END IF;
    IF ipayment_type_id IS NULL OR NOT ipayment_type_id = ANY (pkg_pl_complex_payment.company_payment_types(side)) THEN
        oresult := 'Payment Type must be selected!';
        RETURN;
    END IF;
    IF nvl(iamount, 0) = 0 THEN
        oresult := 'Payment Amount must be entered!';
        RETURN;
    END IF;
    -- A single payment entered by hand may be below 0 (a correction); it is an amount all the same.
    oresult := pl_amount_refusal(iamount, 'Payment Amount', NULL);
    IF oresult IS NOT NULL THEN
        RETURN;
    END IF;
    IF nvl(iinventory_id, 0) <> 0 AND (side <> 'BUYER' OR NOT EXISTS (
        SELECT 1 FROM pl_inventory i JOIN pl_orgbox b ON b.id = i.buyer_id
        WHERE i.id = iinventory_id AND i.pool_id = pool AND b.company_id = icompany_id AND b.type = 6
          AND (nvl(iorgbox_id, 0) = 0 OR i.buyer_id = iorgbox_id))) THEN
        oresult := 'The vehicle was not bought by this buyer.';
        RETURN;
    END IF;
    IF doc ~ '^-?[0-9]{1,20}$' AND doc::numeric <> 0 THEN
        number := doc::numeric;
    END IF;

    IF oid IS NULL THEN
        INSERT INTO pl_buyer_payment (amount, description, payment_type_id, num, doc_number, company_id, orgbox_id,
                                      vendor_or_buyer, type, complex, outgoing, inventory_id, pool_id, user_id)
        VALUES (iamount, nullif(idescription, ''), ipayment_type_id, number, doc, icompany_id, nvl(iorgbox_id, 0), side,
                4, 2, 0, nullif(iinventory_id, 0), pool, session_user_id())
        RETURNING id INTO oid;
        oresult := '';
        RETURN;
    END IF;

    SELECT * INTO old FROM pl_buyer_payment WHERE id = oid AND pool_id = pool FOR UPDATE;
    IF NOT FOUND OR upper(old.vendor_or_buyer) IS DISTINCT FROM side THEN
        oresult := 'There is no such payment.';
        RETURN;
    END IF;
    why := pkg_pl_complex_payment.company_payment_refusal(old);
    IF why <> '' THEN
        oresult := why;
        RETURN;
    END IF;
    -- Money of a deposit made is as it went to the bank: another amount or kind of money would
    -- rewrite that deposit. Its texts, company and vehicle stay correctable; the money itself is
    -- paid back and taken again instead.
    IF iamount IS DISTINCT FROM old.amount OR ipayment_type_id IS DISTINCT FROM old.payment_type_id THEN
        oresult := pkg_pl_complex_payment.kept_payment_refusal(old, 'change');
        IF oresult <> '' THEN
            RETURN;
        END IF;
    END IF;
    UPDATE pl_buyer_payment
    SET amount = iamount, description = nullif(idescription, ''), payment_type_id = ipayment_type_id,
        num = coalesce(number, old.num), doc_number = doc, company_id = icompany_id, orgbox_id = nvl(iorgbox_id, 0),
        inventory_id = nullif(iinventory_id, 0)
    WHERE id = oid;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.save_company_payment(iid bigint, iside character varying, icompany_id bigint, iorgbox_id bigint, ipayment_type_id integer, iamount numeric, idescription character varying, idoc_number character varying, iinventory_id bigint, OUT oid bigint, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.save_company_payment(iid bigint, iside character varying, icompany_id bigint, iorgbox_id bigint, ipayment_type_id integer, iamount numeric, idescription character varying, idoc_number character varying, iinventory_id bigint, OUT oid bigint, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.save_company_payment(iid bigint, iside character varying, icompany_id bigint, iorgbox_id bigint, ipayment_type_id integer, iamount numeric, idescription character varying, idoc_number character varying, iinventory_id bigint, OUT oid bigint, OUT oresult character varying) TO zelto_user;
