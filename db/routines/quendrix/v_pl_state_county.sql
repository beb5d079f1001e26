-- after: 0008_vin_and_zip_decoding
-- Counties by state, for the tow pages' county choices; the county is stored by its name.
CREATE OR REPLACE VIEW v_pl_state_county WITH (security_invoker = true) AS
SELECT DISTINCT Z.state AS statecode, Z.county AS county_code, Z.county AS county_name
FROM zip_codes Z
WHERE Z.county IS NOT NULL;
ALTER VIEW quendrix.v_pl_state_county SET (security_invoker=true);
REVOKE ALL ON quendrix.v_pl_state_county FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_state_county TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_state_county TO zelto_user;
