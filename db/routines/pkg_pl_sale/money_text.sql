-- after: 0230_one_sale_per_vehicle
-- An amount as the refusals show it.
CREATE OR REPLACE FUNCTION pkg_pl_sale.money_text(iamount numeric)
 RETURNS character varying
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT '$' || to_char(coalesce(iamount, 0), 'FM999,999,999,990.00') $function$;
REVOKE ALL ON FUNCTION pkg_pl_sale.money_text(iamount numeric) FROM PUBLIC;
