-- after: 0025_monitors_and_partner_exchange
-- Queues yesterday's public comments of the partner's vehicles; a comment is queued once only.
CREATE OR REPLACE FUNCTION pkg_brenlow.process_xml_comments()
 RETURNS void
 LANGUAGE plpgsql
AS $function$
DECLARE
    c record;
    out_id bigint;
BEGIN
    FOR c IN SELECT cm.id, cm.assignment_id, cm.cmts, cm.added_date, n.network_id
             FROM quendrix.pl_inventory_comment cm
             JOIN LATERAL (SELECT x.network_id FROM quendrix.pl_network_xml_in x
                           WHERE x.inventory_id = cm.assignment_id AND x.network_id IS NOT NULL
                           ORDER BY x.id DESC LIMIT 1) n ON true
             WHERE cm.private = 0
               AND cm.added_date >= trunc(sysdate()) - interval '1 day' AND cm.added_date < trunc(sysdate())
               AND NOT EXISTS (SELECT 1 FROM quendrix.pl_network_comment_sent s WHERE s.comment_id = cm.id)
             ORDER BY cm.id
             FOR UPDATE OF cm SKIP LOCKED
    LOOP
        INSERT INTO quendrix.pl_network_xml_out (network_id, inventory_id, msg_type, xml, status)
        VALUES (c.network_id, c.assignment_id, 'COMMENT',
                xmlelement(name "Comment", xmlattributes(c.assignment_id AS "InventoryId", c.added_date AS "Date"),
                           c.cmts)::text, 1)
        RETURNING id INTO out_id;
        INSERT INTO quendrix.pl_network_comment_sent (comment_id, xml_out_id) VALUES (c.id, out_id)
        ON CONFLICT (comment_id) DO NOTHING;
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.process_xml_comments() FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_brenlow.process_xml_comments() TO zelto_admin;
