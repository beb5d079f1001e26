-- A vehicle's tow papers that the tow company's delivery has taken (processed) are the
-- delivery's record: a session takes back only papers not taken yet, and adds papers only as not
-- taken. The client asks for no more; the database holds it to that whatever text it sends.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE POLICY untaken_removed ON pl_inventory_files AS RESTRICTIVE FOR DELETE TO zelto_user, zelto_admin
    USING (processed IS NULL);
CREATE POLICY added_untaken ON pl_inventory_files AS RESTRICTIVE FOR INSERT TO zelto_user, zelto_admin
    WITH CHECK (processed IS NULL AND status IS NULL);
