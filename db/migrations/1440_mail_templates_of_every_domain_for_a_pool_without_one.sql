-- A pool that serves no web domain lists the mail templates of every domain; a template is still
-- added, changed and removed only by a pool of its own web domain.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

DROP POLICY domain_rows ON qx_not_template;
CREATE POLICY domain_rows_read ON qx_not_template FOR SELECT TO zelto_user, zelto_admin
    USING ((SELECT quendrix.web_domain_of(quendrix.session_pool_id())) IN (0, car_domainid));
CREATE POLICY domain_rows_insert ON qx_not_template FOR INSERT TO zelto_user, zelto_admin
    WITH CHECK (car_domainid = (SELECT quendrix.web_domain_of(quendrix.session_pool_id())));
CREATE POLICY domain_rows_update ON qx_not_template FOR UPDATE TO zelto_user, zelto_admin
    USING (car_domainid = (SELECT quendrix.web_domain_of(quendrix.session_pool_id())))
    WITH CHECK (car_domainid = (SELECT quendrix.web_domain_of(quendrix.session_pool_id())));
CREATE POLICY domain_rows_delete ON qx_not_template FOR DELETE TO zelto_user, zelto_admin
    USING (car_domainid = (SELECT quendrix.web_domain_of(quendrix.session_pool_id())));
