-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.write_event(iauction bigint, isale_line bigint, imsg character varying, iparams jsonb)
 RETURNS bigint
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    seq bigint;
    params jsonb := jsonb_strip_nulls(iparams || jsonb_build_object('MsgName', imsg, 'auction_id', iauction,
                                                                    'sale_line_id', isale_line));
    note text;
BEGIN
    INSERT INTO pl_vb_event_seq AS s (auction_id, last_seq) VALUES (iauction, 1)
    ON CONFLICT (auction_id) DO UPDATE SET last_seq = s.last_seq + 1
    RETURNING last_seq INTO seq;
    INSERT INTO pl_vb_event (auction_id, event_seq, sale_line_id, msg_name, params)
    VALUES (iauction, seq, isale_line, imsg, params);
    note := iauction || ':' || seq || ':' || params::text;
    -- A notification holds less than 8000 bytes.
    IF octet_length(note) > 7000 THEN
        note := iauction::text;
    END IF;
    PERFORM pg_notify('zelto_vb', note);
    RETURN seq;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.write_event(iauction bigint, isale_line bigint, imsg character varying, iparams jsonb) FROM PUBLIC;
