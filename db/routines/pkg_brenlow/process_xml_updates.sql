-- after: 0025_monitors_and_partner_exchange
-- Gathers the queued field updates of each vehicle into one outgoing message.
CREATE OR REPLACE FUNCTION pkg_brenlow.process_xml_updates(ipl_network_updates_id numeric)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
DECLARE
    v record;
    out_id bigint;
BEGIN
    FOR v IN SELECT u.network_id, u.iid,
                    array_agg(u.id ORDER BY u.id) AS ids,
                    xmlelement(name "Updates", xmlattributes(u.iid AS "InventoryId"),
                               xmlagg(xmlelement(name "Update", xmlattributes(u.xml_op AS "Op", u.xpath AS "Path"), u.xvalue)
                                      ORDER BY u.id))::text AS body
             FROM (SELECT * FROM quendrix.pl_network_updates
                   WHERE status = 1 AND (ipl_network_updates_id = 0 OR id = ipl_network_updates_id)
                   FOR UPDATE SKIP LOCKED) u
             GROUP BY u.network_id, u.iid
    LOOP
        INSERT INTO quendrix.pl_network_xml_out (network_id, inventory_id, msg_type, xml, status)
        VALUES (v.network_id, v.iid, 'UPDATE', v.body, 1) RETURNING id INTO out_id;
        UPDATE quendrix.pl_network_updates SET status = 2, xml_out_id = out_id WHERE id = ANY (v.ids);
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.process_xml_updates(ipl_network_updates_id numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_brenlow.process_xml_updates(ipl_network_updates_id numeric) TO zelto_admin;
