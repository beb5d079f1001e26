-- A web domain (its row in domain, its pages in web_content) was written by every pool's
-- administrator: one of another domain rewrote its pages and, by adding its own pool to the
-- row's pool list, read the domain's stored files. Every pool still reads the web domains; a row
-- and its pages are written only by the administrators of the pools the row lists, and the list
-- grows only by the session's own pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.web_domain_lists_pool: its current text is db/routines/quendrix/web_domain_lists_pool.sql
-- Routine quendrix.web_domain_pools_kept: its current text is db/routines/quendrix/web_domain_pools_kept.sql
COMMENT ON TABLE domain IS 'owner: none
The public web sites, read by every pool; a row is written only by the administrators of the pools it lists.';
COMMENT ON TABLE web_content IS 'owner: none
The pages of a web domain, read by every pool; written only by the administrators of the pools its domain lists.';
ALTER TABLE domain ENABLE ROW LEVEL SECURITY;
CREATE POLICY every_pool_reads ON domain FOR SELECT TO zelto_user, zelto_admin USING (true);
CREATE POLICY new_domains ON domain FOR INSERT TO zelto_admin WITH CHECK (true);
CREATE POLICY listed_pools_change ON domain FOR UPDATE TO zelto_admin
    USING (web_domain_lists_pool(pool_ids, (SELECT session_pool_id()))) WITH CHECK (true);
CREATE POLICY listed_pools_remove ON domain FOR DELETE TO zelto_admin
    USING (web_domain_lists_pool(pool_ids, (SELECT session_pool_id())));
CREATE TRIGGER domain_pools_kept BEFORE INSERT OR UPDATE OF pool_ids ON domain
    FOR EACH ROW EXECUTE FUNCTION web_domain_pools_kept();
ALTER TABLE web_content ENABLE ROW LEVEL SECURITY;
CREATE POLICY every_pool_reads ON web_content FOR SELECT TO zelto_user, zelto_admin USING (true);
CREATE POLICY listed_pools_write ON web_content FOR ALL TO zelto_admin
    USING (EXISTS (SELECT 1 FROM domain d WHERE d.domainid = web_content.domainid
                                           AND web_domain_lists_pool(d.pool_ids, (SELECT session_pool_id()))))
    WITH CHECK (EXISTS (SELECT 1 FROM domain d WHERE d.domainid = web_content.domainid
                                                AND web_domain_lists_pool(d.pool_ids, (SELECT session_pool_id()))));
