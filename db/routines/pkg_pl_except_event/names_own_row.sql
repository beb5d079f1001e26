-- after: 0007_data_module_procedures
-- Whether the row an exceptional event names is the session's pool's (its domains' for a
-- company or a bidder), or one this transaction deleted: a session records events about its own
-- rows only, and another pool's row answers as a row that exists nowhere. The memo of deleted rows
-- is a setting a client could write too, so it counts only for a row that exists in no pool.
CREATE OR REPLACE FUNCTION pkg_pl_except_event.names_own_row(ievent_type character varying, iid numeric, iinventory_id numeric)
 RETURNS boolean
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    me pl_pool;
    kind text := CASE
        WHEN ievent_type IN ('DELETE_CAR', 'CHANGE_BUYERFEES', 'CLOSE_CAR', 'UNCLOSE_CAR', 'MOVEOFFLOT_CAR', 'DOWNLOAD_CARDOCS') THEN 'pl_inventory'
        WHEN ievent_type IN ('DELETE_BUYERPAYMENT', 'CLEAR_BUYERPAYMENT', 'REMOVECAR_OA_BUYERPAYMENT', 'REMOVECAR_AR_BUYERPAYMENT',
                             'REJECTFEE_BUYERPAYMENT', 'DELETE_VENDORPAYMENT', 'REMOVECAR_VENDORPAYMENT') THEN 'pl_buyer_payment_receipt'
        WHEN ievent_type = 'DELETE_CHECK' THEN 'pl_vendor_payment'
        WHEN ievent_type = 'DELETE_AR_CHARGE' THEN 'pl_company_charges'
        WHEN ievent_type = 'DELETE_AR_PAYMENT' THEN 'pl_buyer_payment'
        WHEN ievent_type = 'CHANGE_BUYERONACCOUNT' THEN 'pl_company'
        WHEN ievent_type = 'CHANGE_BIDDERONACCOUNT' THEN 'pl_orgbox'
        END;
    deleted constant text := coalesce(current_setting('zelto.deleted_rows', true), '');
    anywhere boolean;
BEGIN
    SELECT * INTO me FROM pl_pool WHERE id = session_pool_id();
    IF iinventory_id IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = iinventory_id AND I.pool_id = me.id)
       AND (strpos(deleted, format(' pl_inventory:%s ', iinventory_id)) = 0
            OR EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = iinventory_id)) THEN
        RETURN false;
    END IF;
    IF kind IS NULL THEN
        RETURN true;
    END IF;
    IF iid IS NOT NULL AND strpos(deleted, format(' %s:%s ', kind, iid)) > 0 THEN
        -- kind is one of the tables named above, never the caller's text.
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I WHERE id = $1)', kind) INTO anywhere USING iid;
        IF NOT anywhere THEN
            RETURN true;
        END IF;
    END IF;
    RETURN CASE kind
        WHEN 'pl_inventory' THEN EXISTS (SELECT 1 FROM pl_inventory I WHERE I.id = iid AND I.pool_id = me.id)
        WHEN 'pl_buyer_payment_receipt' THEN EXISTS (SELECT 1 FROM pl_buyer_payment_receipt R WHERE R.id = iid AND R.pool_id = me.id)
        WHEN 'pl_vendor_payment' THEN EXISTS (SELECT 1 FROM pl_vendor_payment V WHERE V.id = iid AND V.pool_id = me.id)
        WHEN 'pl_company_charges' THEN EXISTS (SELECT 1 FROM pl_company_charges C WHERE C.id = iid AND C.pool_id = me.id)
        WHEN 'pl_buyer_payment' THEN EXISTS (SELECT 1 FROM pl_buyer_payment B WHERE B.id = iid AND B.pool_id = me.id)
        WHEN 'pl_company' THEN EXISTS (SELECT 1 FROM pl_company C WHERE C.id = iid
                                       AND C.domain_id IN (me.vendor_domain_id, me.buyer_domain_id))
        ELSE EXISTS (SELECT 1 FROM pl_orgbox O JOIN pl_company C ON C.id = O.company_id WHERE O.id = iid
                     AND C.domain_id IN (me.vendor_domain_id, me.buyer_domain_id))
        END;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_except_event.names_own_row(ievent_type character varying, iid numeric, iinventory_id numeric) FROM PUBLIC;
