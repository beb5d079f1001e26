-- after: 0117_company_ar_payments
-- The register steps of the outgoing checks for both kinds of rows: a payment row (id above 0)
-- as mark_checks moves it, a vehicle's own check (id 0 and below, the vendor payment -id)
-- here: cleared, uncleared, or the record of a voided one deleted (while its day and its void's
-- are not over, voided_check_refusal). All the chosen checks move or none; the answer names the
-- first that stopped it. Other steps are mark_checks' alone.
CREATE OR REPLACE FUNCTION pkg_pl_complex_payment.mark_register_checks(iaction character varying, iids bigint[], OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    step constant text := lower(nvl(iaction, ''));
    control constant text := CASE step WHEN 'clear' THEN 'actMarkCleared' WHEN 'unclear' THEN 'actMarkUncleared'
                                       WHEN 'delete' THEN 'actDeleteVoidedCheck' END;
    n integer := 0;
    ident integer;
    done integer;
    amount numeric;
    car bigint;
    others integer[];
BEGIN
    IF control IS NULL OR NOT EXISTS (SELECT 1 FROM unnest(iids) AS X WHERE X <= 0) THEN
        oresult := pkg_pl_complex_payment.mark_checks(iaction, iids);
        RETURN;
    END IF;
    IF pool IS NULL OR NOT pl_session_action_right(control) THEN
        oresult := 'You may not change checks this way.';
        RETURN;
    END IF;
    IF step = 'delete' AND cardinality(iids) <> 1 THEN
        oresult := 'This step takes one check at a time.';
        RETURN;
    END IF;
    IF step = 'delete' THEN
        SELECT pkg_pl_complex_payment.voided_check_refusal(V.the_date, V.voided_date, coalesce(nullif(trim(V.num), ''), V.id::text))
        INTO oresult
        FROM pl_vendor_payment V WHERE V.id = -iids[1] AND V.pool_id = pool AND V.voided_date IS NOT NULL;
        IF oresult <> '' THEN
            RETURN;
        END IF;
    END IF;
    others := ARRAY(SELECT X FROM unnest(iids) AS X WHERE X > 0);
    BEGIN
        FOREACH ident IN ARRAY iids LOOP
            n := n + 1;
            CONTINUE WHEN ident > 0;
            IF step IN ('clear', 'unclear') THEN
                PERFORM owner_step_begin('check register clear');
                UPDATE pl_vendor_payment V
                SET cleared_date = CASE step WHEN 'clear' THEN sysdate() END
                WHERE V.id = -ident AND V.pool_id = pool AND nvl(V.incoming, 0) = 0 AND V.payment_type_id = 2 AND V.amount > 0
                  AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL AND V.voided_date IS NULL
                  AND (V.cleared_date IS NULL) = (step = 'clear')
                  AND EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = V.inventory_id AND I.pool_id = pool)
                RETURNING V.id, V.amount, V.inventory_id INTO done, amount, car;
                PERFORM owner_step_end();
            ELSE
                DELETE FROM pl_vendor_payment V
                WHERE V.id = -ident AND V.pool_id = pool AND V.voided_date IS NOT NULL
                  AND nvl(V.receipt_id, 0) = 0 AND V.migration_id IS NULL
                RETURNING V.id, V.amount, V.inventory_id INTO done, amount, car;
            END IF;
            IF done IS NULL THEN
                RAISE EXCEPTION USING ERRCODE = 'ZR001';
            END IF;
            PERFORM record_money_exception('CHECK_' || upper(step), done, car,
                                           left(format('Check register: %s of a vehicle''s check', step), 100), amount, NULL);
            done := NULL;
        END LOOP;
        IF cardinality(others) > 0 THEN
            oresult := pkg_pl_complex_payment.mark_checks(iaction, others);
            IF oresult <> '' THEN
                RAISE EXCEPTION USING ERRCODE = 'ZR002';
            END IF;
        END IF;
    EXCEPTION
        WHEN SQLSTATE 'ZR001' THEN
            oresult := format('Check %s of %s is not a check of this pool that can take this step; nothing was changed.',
                              n, cardinality(iids));
            RETURN;
        WHEN SQLSTATE 'ZR002' THEN
            -- mark_checks' answer stands; the vehicles' checks went back with it.
            RETURN;
    END;
    oresult := '';
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_complex_payment.mark_register_checks(iaction character varying, iids bigint[], OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.mark_register_checks(iaction character varying, iids bigint[], OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_complex_payment.mark_register_checks(iaction character varying, iids bigint[], OUT oresult character varying) TO zelto_user;
