-- A login filter denies the users of the domain it names, so an administrator of one pool could
-- keep every user of another pool, or of all pools ("*"), from logging in. A session writes the
-- filters of its own login domain only, and the addresses of those filters; every session still
-- reads them all, and the filters of every domain come from the operator.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE app_filters ENABLE ROW LEVEL SECURITY;
CREATE POLICY filters_read ON app_filters FOR SELECT TO zelto_user, zelto_admin USING (true);
CREATE POLICY filters_own ON app_filters TO zelto_user, zelto_admin
    USING (upper(domainname) = (SELECT quendrix.session_pool_code()))
    WITH CHECK (upper(domainname) = (SELECT quendrix.session_pool_code()));
CREATE POLICY server_rows ON app_filters TO zelto_auth USING (true) WITH CHECK (true);

ALTER TABLE app_filters_ip ENABLE ROW LEVEL SECURITY;
CREATE POLICY filters_read ON app_filters_ip FOR SELECT TO zelto_user, zelto_admin USING (true);
CREATE POLICY filters_own ON app_filters_ip TO zelto_user, zelto_admin
    USING (EXISTS (SELECT 1 FROM quendrix.app_filters f
                   WHERE f.id = app_filters_id AND upper(f.domainname) = (SELECT quendrix.session_pool_code())))
    WITH CHECK (EXISTS (SELECT 1 FROM quendrix.app_filters f
                        WHERE f.id = app_filters_id AND upper(f.domainname) = (SELECT quendrix.session_pool_code())));
CREATE POLICY server_rows ON app_filters_ip TO zelto_auth USING (true) WITH CHECK (true);
