-- after: 0025_monitors_and_partner_exchange
-- Processes the queued incoming messages (all of them with 0): each is read, checked against
-- its yard's credentials, matched to the pool's vehicle and marked done or failed, once.
CREATE OR REPLACE FUNCTION pkg_brenlow.process_xml_in(ipl_network_xml_in_id numeric)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
DECLARE
    m quendrix.pl_network_xml_in;
    doc xml;
    yard quendrix.pl_network_yards;
    note text;
    new_status integer;
    other bigint;
    password text;
BEGIN
    FOR m IN SELECT * FROM quendrix.pl_network_xml_in
             WHERE status = 1 AND (ipl_network_xml_in_id = 0 OR id = ipl_network_xml_in_id)
             ORDER BY id FOR UPDATE SKIP LOCKED
    LOOP
        note := 'OK';
        new_status := 2;
        BEGIN
            doc := pkg_brenlow.parse(m.xml);
            IF doc IS NULL THEN
                RAISE EXCEPTION 'empty message';
            END IF;
            m.network_request := coalesce(pkg_brenlow.value_of(doc, 'NetworkRequest'),
                                          (xpath('name(/*)', doc))[1]::text);
            m.nationalyardid_in := pkg_brenlow.value_of(doc, 'NationalYardID');
            m.recvlocationid_in := pkg_brenlow.value_of(doc, 'RecvLocationID');
            m.federaltaxid_in := pkg_brenlow.value_of(doc, 'FederalTaxID');
            m.assignortaxnumber_in := pkg_brenlow.value_of(doc, 'AssignorTaxNumber');
            m.username_in := pkg_brenlow.value_of(doc, 'UserName');
            password := pkg_brenlow.value_of(doc, 'Password');
            -- The partner's password is checked, never kept: the stored message shows a mask.
            IF password IS NOT NULL THEN
                m.password_in := quendrix.credential_mask();
                m.xml := regexp_replace(m.xml, '(<([A-Za-z0-9_]+:)?Password>)[^<]*(</)', '\1********\3', 'g');
            END IF;
            m.stock_num := pkg_brenlow.value_of(doc, 'StockNumber');
            m.alt_stock_num := pkg_brenlow.value_of(doc, 'AltStockNumber');
            SELECT * INTO yard FROM quendrix.pl_network_yards WHERE nationalyardid = m.nationalyardid_in;
            IF NOT FOUND THEN
                RAISE EXCEPTION 'unknown yard %', coalesce(m.nationalyardid_in, '(none)');
            END IF;
            m.network_yard_id := yard.id;
            m.network_id := yard.network_id;
            m.pool_id := yard.pool_id;
            IF NOT coalesce(pkg_brenlow.credentials_match(yard.id, m.username_in, password), false) THEN
                RAISE EXCEPTION 'FAILURE: the user name or password is wrong';
            END IF;
            SELECT id INTO m.inventory_id FROM quendrix.pl_inventory
            WHERE pool_id = yard.pool_id AND alt_stock_num = m.alt_stock_num;
            m.params := 'NetworkRequest=' || coalesce(m.network_request, '')
                        || E'\nStockNumber=' || coalesce(m.stock_num, '')
                        || E'\nAltStockNumber=' || coalesce(m.alt_stock_num, '');
            -- An answer to one of our messages confirms or fails it.
            IF upper(m.network_request) = 'RETURNMSG' THEN
                other := pkg_brenlow.value_of(doc, 'XmlOutId')::bigint;
                IF upper(m.xml) LIKE '%FAILURE%' THEN
                    UPDATE quendrix.pl_network_xml_out SET status = 4, return_string = 'FAILURE', processed_date = sysdate()
                    WHERE id = other;
                ELSE
                    UPDATE quendrix.pl_network_xml_out SET status = 2, return_string = 'SUCCESS', processed_date = sysdate()
                    WHERE id = other;
                END IF;
            ELSIF m.inventory_id IS NULL THEN
                new_status := 3;
                note := 'OK, no vehicle with the stock number ' || coalesce(m.alt_stock_num, '(none)');
            END IF;
        EXCEPTION WHEN OTHERS THEN
            new_status := 4;
            note := SQLERRM;
        END;
        UPDATE quendrix.pl_network_xml_in
        SET status = new_status, processed_date = sysdate(), result_note = left(note, 4000),
            network_request = m.network_request, nationalyardid_in = m.nationalyardid_in,
            recvlocationid_in = m.recvlocationid_in, federaltaxid_in = m.federaltaxid_in,
            assignortaxnumber_in = m.assignortaxnumber_in, username_in = m.username_in,
            password_in = m.password_in, xml = m.xml,
            stock_num = m.stock_num, alt_stock_num = m.alt_stock_num, network_yard_id = m.network_yard_id,
            network_id = m.network_id, pool_id = m.pool_id, inventory_id = m.inventory_id, params = m.params
        WHERE id = m.id;
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.process_xml_in(ipl_network_xml_in_id numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_brenlow.process_xml_in(ipl_network_xml_in_id numeric) TO zelto_admin;
