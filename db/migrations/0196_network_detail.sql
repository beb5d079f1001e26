-- The detail panel of the Network tab. The panel reads v_pl_detail as the session, and the
-- origin pool's row policy hides a received vehicle from it, so the panel showed nothing. This
-- function returns the detail row of a network vehicle to the pools at either end of it, and
-- nothing to any other pool.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pkg_pl_dovrel.network_detail(iid integer) RETURNS SETOF v_pl_detail
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
    SELECT d.* FROM quendrix.v_pl_detail d
    JOIN quendrix.pl_inventory i ON i.id = d.id
    WHERE d.id = iid AND nvl(i.dovrel_pool_id, 0) > 0
      AND (i.dovrel_pool_id = (SELECT quendrix.session_pool_id()) OR i.pool_id = (SELECT quendrix.session_pool_id()))
$$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.network_detail(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_detail(integer) TO zelto_user, zelto_admin;
