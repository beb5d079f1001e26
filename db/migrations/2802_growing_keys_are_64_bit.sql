-- The keys of rows that grow with every day's work and that no routine takes as a 32-bit
-- argument (the journal; comments, events, documents, files and lien rows of vehicles; tow
-- calls' charges and payments; partner messages; integration events; user settings) and the
-- columns that name them become 64-bit: a sequence is 64-bit, and a 32-bit column would stop
-- every pool's inserts with "integer out of range" once its sequence passed 2^31 (a session's
-- stored rows draw keys too). Views that read these columns are dropped here and made again from
-- their files after the migrations; triggers and row policies that name them are made again as
-- they were.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.widen_to_bigint: its current text is db/routines/public/widen_to_bigint.sql
SELECT public.widen_to_bigint(ARRAY[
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
    'app_user_settings.id']);
