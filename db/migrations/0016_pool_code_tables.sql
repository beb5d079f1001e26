-- Tables that name their pool by its code rather than its id: declared as such (a column comment
-- beginning "pool:", which the checks of pool-owned tables read) and kept to the session's pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

COMMENT ON COLUMN app_user_settings.domain_name IS 'pool: the code of the pool (login domain) the setting belongs to';
COMMENT ON COLUMN app_domain_printers.domain IS 'pool: the code of the pool whose default printer this is';

SELECT public.restrict_to_pool('app_user_settings', 'upper(domain_name) = (SELECT quendrix.session_pool_code())');
SELECT public.restrict_to_pool('app_domain_printers', 'domain = (SELECT quendrix.session_pool_code())');
