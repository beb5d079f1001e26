-- after: 0005_companies_and_vehicles
-- When a vehicle met an event of the buyer plans' trigger list (upper case); null when it has
-- not (yet), or for an event no vehicle date records.
CREATE OR REPLACE FUNCTION quendrix.pl_bfp_event_date(i pl_inventory, ievent text)
 RETURNS timestamp without time zone
 LANGUAGE sql
 STABLE
AS $function$
    SELECT CASE upper(btrim(ievent))
        WHEN 'SOLD' THEN I.sale_date
        WHEN 'PAID' THEN I.paid_date
        WHEN 'OFF LOT' THEN I.offlot_date
        WHEN 'FINAL TITLE OUT' THEN I.title_buyer_sent_date
        WHEN 'DELIVERY REQUEST' THEN I.delivery_request_date
        END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_bfp_event_date(i pl_inventory, ievent text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_event_date(i pl_inventory, ievent text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_event_date(i pl_inventory, ievent text) TO zelto_user;
