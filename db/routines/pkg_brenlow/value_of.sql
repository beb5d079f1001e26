-- after: 0025_monitors_and_partner_exchange
-- The text of the first element of that name anywhere in the message, or NULL.
CREATE OR REPLACE FUNCTION pkg_brenlow.value_of(idoc xml, iname text)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
AS $function$
    SELECT nullif(btrim((xpath('(//*[local-name()="' || iname || '"])[1]/text()', idoc))[1]::text), '')
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.value_of(idoc xml, iname text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_brenlow.value_of(idoc xml, iname text) TO zelto_admin;
