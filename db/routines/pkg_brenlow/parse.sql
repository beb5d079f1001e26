-- after: 0025_monitors_and_partner_exchange
-- A partner message is parsed only when it carries no document type: no DTD, no entities.
CREATE OR REPLACE FUNCTION pkg_brenlow.parse(itext text)
 RETURNS xml
 LANGUAGE plpgsql
 IMMUTABLE
AS $function$
BEGIN
    IF itext IS NULL OR btrim(itext) = '' THEN
        RETURN NULL;
    END IF;
    IF strpos(upper(itext), '<!DOCTYPE') > 0 OR strpos(upper(itext), '<!ENTITY') > 0 THEN
        RAISE EXCEPTION 'partner XML with a document type is refused';
    END IF;
    RETURN xmlparse(DOCUMENT itext);
END
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.parse(itext text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_brenlow.parse(itext text) TO zelto_admin;
