-- after: 0068_live_bidding
-- The audience text of a message: printable characters only, at most 200 of them.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.plain_text(itext text)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
AS $function$ SELECT left(btrim(regexp_replace(coalesce(itext, ''), '[[:cntrl:]]+', ' ', 'g')), 200) $function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.plain_text(itext text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.plain_text(itext text) TO zelto_auth;
