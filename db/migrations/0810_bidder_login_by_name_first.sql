-- A bidder's login (with his password, and with his ticket after a lost connection) looks for
-- his login name first and asks whether his registration is approved only of the rows found.
-- Planned from stale statistics (a thousand bidders just added) the approval check ran for
-- every bidder of the company before the name was compared: 20 ms a login, and a crowd coming
-- back at once waited half a minute for the last of them. Login names are compared without
-- their domain here, so the name needs an index of its own.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX IF NOT EXISTS pl_login_info_upper_name_ix ON pl_login_info (upper(login_name));

CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_login(ilogin varchar, OUT bidder_id integer, OUT password_hash varchar)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
    WITH named AS MATERIALIZED (
        SELECT o.id, s.password_hash
        FROM pl_login_info li
        JOIN pl_login_secret s ON s.login_info_id = li.id
        JOIN pl_orgbox o ON o.login_info_id = li.id AND o.type = 6 AND o.active = 1
        JOIN pl_company c ON c.id = o.company_id AND c.active = 1 AND c.domain_id = li.domain_id
        WHERE upper(li.login_name) = upper(btrim(ilogin))),
    candidates AS MATERIALIZED (
        SELECT id, password_hash FROM named WHERE pkg_pl_bidding.vb_approved(id))
    SELECT id, password_hash::varchar FROM candidates WHERE (SELECT count(*) FROM candidates) = 1
$$;
