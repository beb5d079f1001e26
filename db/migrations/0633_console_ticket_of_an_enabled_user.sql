-- A console ticket lasts twelve hours; a user disabled meanwhile must not open a bidding
-- console with one given out before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pkg_pl_bidding.check_ticket(idomain varchar, iuser varchar, iticket varchar,
                                                       OUT user_id integer, OUT pool_id integer)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
    SELECT t.user_id, t.pool_id FROM bc_ticket t
    JOIN app_users u ON u.id = t.user_id AND u.enabled = 1
    WHERE t.ticket_hash = public.digest(coalesce(iticket, ''), 'sha256') AND t.expires > now()
      AND t.pool_code = upper(btrim(idomain)) AND lower(t.user_name) = lower(btrim(iuser))
$$;
