-- after: 0025_monitors_and_partner_exchange
-- Hands the queued outgoing messages to the partner's web service, which takes them from here
-- with status 2 and answers with a RETURNMSG; bconfirms 1 also re-sends the unconfirmed ones.
CREATE OR REPLACE FUNCTION pkg_brenlow.process_xml_out(bconfirms numeric, ipl_network_xml_out_id numeric)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
BEGIN
    UPDATE quendrix.pl_network_xml_out
    SET status = 2, processed_date = sysdate(), retrycount = retrycount + CASE WHEN status = 1 THEN 0 ELSE 1 END
    WHERE (status = 1 OR (bconfirms = 1 AND status = 3))
      AND (ipl_network_xml_out_id = 0 OR id = ipl_network_xml_out_id);
END
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.process_xml_out(bconfirms numeric, ipl_network_xml_out_id numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_brenlow.process_xml_out(bconfirms numeric, ipl_network_xml_out_id numeric) TO zelto_admin;
