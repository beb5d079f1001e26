-- The keys of rows that grow with every day's work and that no routine takes as a 32-bit
-- argument (the journal; comments, events, documents, files and lien rows of vehicles; tow
-- calls' charges and payments; partner messages; integration events; user settings) and the
-- columns that name them become 64-bit: a sequence is 64-bit, and a 32-bit column would stop
-- every pool's inserts with "integer out of range" once its sequence passed 2^31 (a session's
-- stored rows draw keys too). Views that read these columns are dropped here and made again from
-- their files after the migrations; triggers and row policies that name them are made again as
-- they were.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DO $$
DECLARE
    wide CONSTANT text[] := ARRAY[
        -- the journal, which every posting writes to
        'pl_accounting.id', 'pl_accounting.original_id',
        -- comments (and the partner messages that name one), events, documents, files, scanned
        -- images, condition-report problems and lien rows of vehicles
        'pl_inventory_comment.id', 'pl_network_comment_sent.comment_id', 'pl_company_comment.id',
        'pl_orgbox_comment.id', 'pl_tow_call_comment.id', 'pl_inventory_event.id', 'pl_inventory_doc.id',
        'pl_inventory_files.id', 'app_scanned_images.id', 'pl_inventory_cr.id', 'pl_inventory_dmv.id',
        -- the events handed to integrations and the claims data received
        'pl_integration_event.id', 'pl_iaa_data.id',
        -- the charges and payments of tow calls and towing runs
        'pl_inventory_internal_charges.id', 'pl_tow_call_charges.id', 'pl_tow_call_payments.id',
        -- partner messages, in and out, and what names them
        'xml_fromweb.id', 'pl_network_xml_in.id', 'pl_network_xml_in.orgin_xml_in', 'pl_network_xml_out.id',
        'pl_network_xml_out.xml_in_id', 'pl_network_xml_out.other_xml_id', 'pl_network_updates.id',
        'pl_network_updates.xml_out_id', 'pl_network_comment_sent.xml_out_id',
        -- user settings
        'app_user_settings.id'];
    col text;
    v record;
    t record;
    remade text[] := '{}';
BEGIN
    -- What reads or names a column whose type changes.
    CREATE TEMP TABLE named ON COMMIT DROP AS
    SELECT DISTINCT d.classid, d.objid, a.attrelid
    FROM unnest(wide) AS w (name)
    JOIN pg_attribute a ON a.attrelid = ('quendrix.' || split_part(w.name, '.', 1))::regclass
                       AND a.attname = split_part(w.name, '.', 2)
    JOIN pg_depend d ON d.refobjid = a.attrelid AND d.refobjsubid = a.attnum;
    -- The views (and what hangs on them) go.
    FOR v IN
        SELECT DISTINCT r.ev_class::regclass AS view
        FROM named n JOIN pg_rewrite r ON n.classid = 'pg_rewrite'::regclass AND r.oid = n.objid
        WHERE r.ev_class <> n.attrelid
    LOOP
        IF to_regclass(v.view::text) IS NOT NULL THEN
            EXECUTE format('DROP VIEW %s CASCADE', v.view);
        END IF;
    END LOOP;
    -- Triggers (UPDATE OF, WHEN) and row policies are made again as they were.
    FOR t IN
        SELECT pg_get_triggerdef(g.oid) AS def, format('DROP TRIGGER %I ON %s', g.tgname, g.tgrelid::regclass) AS drop
        FROM (SELECT DISTINCT n.objid FROM named n WHERE n.classid = 'pg_trigger'::regclass) n
        JOIN pg_trigger g ON g.oid = n.objid
        UNION ALL
        SELECT format('CREATE POLICY %I ON %s AS %s FOR %s TO %s%s%s', p.polname, p.polrelid::regclass,
                      CASE WHEN p.polpermissive THEN 'PERMISSIVE' ELSE 'RESTRICTIVE' END,
                      CASE p.polcmd WHEN 'r' THEN 'SELECT' WHEN 'a' THEN 'INSERT' WHEN 'w' THEN 'UPDATE'
                                    WHEN 'd' THEN 'DELETE' ELSE 'ALL' END,
                      (SELECT string_agg(CASE WHEN r = 0 THEN 'PUBLIC' ELSE quote_ident(r::regrole::text) END, ', ')
                       FROM unnest(p.polroles) AS r),
                      ' USING (' || pg_get_expr(p.polqual, p.polrelid) || ')',
                      ' WITH CHECK (' || pg_get_expr(p.polwithcheck, p.polrelid) || ')'),
               format('DROP POLICY %I ON %s', p.polname, p.polrelid::regclass)
        FROM (SELECT DISTINCT n.objid FROM named n WHERE n.classid = 'pg_policy'::regclass) n
        JOIN pg_policy p ON p.oid = n.objid
    LOOP
        remade := remade || t.def;
        EXECUTE t.drop;
    END LOOP;
    FOREACH col IN ARRAY wide LOOP
        EXECUTE format('ALTER TABLE quendrix.%I ALTER COLUMN %I TYPE bigint', split_part(col, '.', 1), split_part(col, '.', 2));
    END LOOP;
    FOREACH col IN ARRAY remade LOOP
        EXECUTE col;
    END LOOP;
END
$$;
