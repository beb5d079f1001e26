-- The stripped form of a claim number: letters and digits only, upper-cased, empty as NULL; the
-- same form the vehicle trigger keeps in stripped_claim_num, so that a typed claim number finds
-- its duplicates through the (pool_id, stripped_claim_num) index whatever its punctuation or case.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION ufn_string_strip(s varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT nullif(upper(regexp_replace(coalesce(s, ''), '[^A-Za-z0-9]', '', 'g')), '') $$;

-- The vendor companies with their phone, which the acceptance editor shows beside the vendor.
CREATE OR REPLACE VIEW vw_pl_company_vendor WITH (security_invoker = true) AS
SELECT c.id, c.name, c.code, c.domain_id, c.active, c.city, c.state, c.phone
FROM pl_company c
WHERE nvl(c.is_vendor, 1) <> 0;
