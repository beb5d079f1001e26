-- after: 0025_monitors_and_partner_exchange
-- Cuts the request out of a received web page (escaped inside XMLDATA) and queues it for the
-- message's pool. Runs with its owner's rights (no session writes the inbox): a session queues
-- only a message of its own pool; another pool's is not found.
CREATE OR REPLACE FUNCTION pkg_brenlow.fromweb_proc(nid numeric, INOUT retval character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    w quendrix.xml_fromweb;
    pool integer := quendrix.session_pool_id();
    body text;
    s integer;
    e integer;
    queued bigint;
BEGIN
    SELECT * INTO w FROM quendrix.xml_fromweb
    WHERE id = nid
      AND (pool_id = pool OR (pool IS NULL AND session_user NOT IN ('zelto_session_user', 'zelto_session_admin')))
    FOR UPDATE;
    IF NOT FOUND THEN
        retval := 'NOT FOUND';
        RETURN;
    END IF;
    IF upper(coalesce(w.webpage, '')) = 'SENDDATA' THEN
        retval := 'NOT A REQUEST';
        RETURN;
    END IF;
    SELECT id INTO queued FROM quendrix.pl_network_xml_in WHERE orgin_xml_in = w.id;
    IF FOUND THEN
        retval := 'QUEUED ' || queued;
        RETURN;
    END IF;
    body := regexp_replace(regexp_replace(coalesce(w.data, ''), '&lt;', '<', 'gi'), '&gt;', '>', 'gi');
    s := strpos(upper(body), '<XMLDATA>');
    e := strpos(upper(body), '</XMLDATA>');
    IF s = 0 OR e <= s THEN
        retval := 'NO XMLDATA';
    ELSE
        body := substr(body, s + 9, e - s - 9);
        INSERT INTO quendrix.pl_network_xml_in (orgin_xml_in, xml, status, pool_id)
        VALUES (w.id, body, 1, w.pool_id) RETURNING id INTO queued;
        retval := 'QUEUED ' || queued;
    END IF;
    UPDATE quendrix.xml_fromweb SET result = retval WHERE id = w.id;
END
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.fromweb_proc(nid numeric, INOUT retval character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_brenlow.fromweb_proc(nid numeric, INOUT retval character varying) TO zelto_admin;
