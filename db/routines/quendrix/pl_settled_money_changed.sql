-- after: 0001_base
-- ---- What a routine changes on a settled row is recorded (the sessions' own statements were
-- refused before this runs).
CREATE OR REPLACE FUNCTION quendrix.pl_settled_money_changed()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    before jsonb := CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END;
    after jsonb := CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END;
    event text;
    settled boolean;
    amount_column text := 'amount';
    item numeric;
    vehicle numeric := (before ->> 'inventory_id')::numeric;
BEGIN
    IF session_pool_id() IS NULL THEN
        RETURN NULL;
    END IF;
    CASE TG_TABLE_NAME
    WHEN 'pl_buyer_payment' THEN
        event := 'CHANGE_SETTLED_PAYMENT';
        settled := pl_payment_is_settled(OLD);
    WHEN 'pl_buyer_payment_receipt' THEN
        event := 'CHANGE_SETTLED_RECEIPT';
        settled := pl_receipt_is_settled(OLD);
        amount_column := NULL;
    WHEN 'pl_company_charges' THEN
        event := 'CHANGE_PAID_CHARGE';
        settled := nvl(OLD.receipt_id, 0) <> 0;
    WHEN 'pl_auction_inventory' THEN
        event := 'CHANGE_PAID_VEHICLE';
        settled := nvl(OLD.is_paid, 0) <> 0 OR nvl(OLD.receipt_id, 0) <> 0;
        amount_column := 'receipt_id';
    END CASE;
    IF NOT settled OR (TG_OP = 'UPDATE' AND before = after) THEN
        RETURN NULL;
    END IF;
    item := (before ->> CASE WHEN TG_TABLE_NAME = 'pl_auction_inventory' THEN 'inventory_id' ELSE 'id' END)::numeric;
    PERFORM record_money_exception(event, item, vehicle, left(format('%s %s', lower(TG_OP), TG_TABLE_NAME), 100),
                                   (before ->> amount_column)::numeric, (after ->> amount_column)::numeric);
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_settled_money_changed() FROM PUBLIC;
