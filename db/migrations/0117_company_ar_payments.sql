-- Single A/R payments of vendor and buyer companies: money a company handed in that no receipt
-- has taken yet (complex 2, type 4). The editors store them through one function, which checks
-- that the company is of the session pool's domain on its side, that the office or bidder and
-- the vehicle are the company's, and that the payment is still open and not a changed piece of
-- a split payment.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SCHEMA IF NOT EXISTS pkg_pl_complex_payment;
GRANT USAGE ON SCHEMA pkg_pl_complex_payment TO zelto_user, zelto_admin;

-- Why the stored payment may not be changed; empty when it may.
CREATE FUNCTION pkg_pl_complex_payment.company_payment_refusal(p pl_buyer_payment) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE
        WHEN nvl(p.receipt_id, 0) > 0 THEN
            E'This Payment is ALREADY assigned: Something has been paid by it.\r\n\r\nYou cannot change it!'
        WHEN nvl(p.complex, 0) <> 2 THEN
            CASE WHEN upper(p.vendor_or_buyer) = 'BUYER'
                 THEN E'This Payment is NOT Buyer Company Payment.\r\n\r\nYou cannot change it!'
                 ELSE E'This Payment is NOT Vendor Company Payment.\r\n\r\nYou cannot change it!' END
        WHEN nvl(p.id_original, 0) > 0 AND p.amount IS DISTINCT FROM p.amount_original THEN
            E'This Payment is NOT Original Payment: It is a piece of the original payment.\r\n\r\nYou cannot change it!'
        ELSE '' END
$$;

-- The payment types a side may record.
CREATE FUNCTION pkg_pl_complex_payment.company_payment_types(iside text) RETURNS integer[]
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE WHEN iside = 'BUYER' THEN ARRAY[1, 2, 3, 4, 5, 6, 8, 9] ELSE ARRAY[1, 2, 3, 4, 8, 9] END
$$;

-- Stores a new single payment (iid null or 0) or changes an open one. The pool, the user, the
-- dates and the kind are the server's; the document number also goes into num when it is a
-- whole number other than 0. oresult is empty on success, else the reason nothing was stored.
-- Runs with the session's rights, so the table's pool policy guards it as well.
CREATE FUNCTION pkg_pl_complex_payment.save_company_payment(
    iid integer, iside varchar, icompany_id integer, iorgbox_id integer, ipayment_type_id integer, iamount numeric,
    idescription varchar, idoc_number varchar, iinventory_id integer, OUT oid integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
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
    UPDATE pl_buyer_payment
    SET amount = iamount, description = nullif(idescription, ''), payment_type_id = ipayment_type_id,
        num = coalesce(number, old.num), doc_number = doc, company_id = icompany_id, orgbox_id = nvl(iorgbox_id, 0),
        inventory_id = nullif(iinventory_id, 0),
        -- A split payment restored to its whole keeps its original amount equal to its amount,
        -- or a change of the amount would lock it as if it were a piece.
        amount_original = CASE WHEN nvl(old.id_original, 0) > 0 THEN iamount ELSE old.amount_original END
    WHERE id = oid;
    oresult := '';
END
$$;

-- Removes an open single payment; oresult says why not otherwise.
CREATE FUNCTION pkg_pl_complex_payment.delete_company_payment(iid integer, OUT oresult varchar)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    old pl_buyer_payment;
BEGIN
    SELECT * INTO old FROM pl_buyer_payment WHERE id = iid AND pool_id = session_pool_id() FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such payment.';
        RETURN;
    END IF;
    oresult := pkg_pl_complex_payment.company_payment_refusal(old);
    IF oresult = '' THEN
        DELETE FROM pl_buyer_payment WHERE id = iid;
    END IF;
END
$$;

REVOKE ALL ON FUNCTION pkg_pl_complex_payment.company_payment_refusal(pl_buyer_payment),
    pkg_pl_complex_payment.company_payment_types(text),
    pkg_pl_complex_payment.save_company_payment(integer, varchar, integer, integer, integer, numeric, varchar, varchar,
                                                integer),
    pkg_pl_complex_payment.delete_company_payment(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.company_payment_refusal(pl_buyer_payment),
    pkg_pl_complex_payment.company_payment_types(text),
    pkg_pl_complex_payment.save_company_payment(integer, varchar, integer, integer, integer, numeric, varchar, varchar,
                                                integer),
    pkg_pl_complex_payment.delete_company_payment(integer) TO zelto_user, zelto_admin;
