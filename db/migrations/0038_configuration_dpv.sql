-- The direct-purchase settings of the configuration editor: the password that starts a DPV
-- run, set and checked only here, and the lookups of the DPV buyer, representative and filing
-- office (bidders, representatives and the offices a representative reports to); the vehicle's
-- pickup address that web-link placeholders name.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Where the vehicle stands before it is towed in: the web links' placeholders name these.
ALTER TABLE pl_inventory
    ADD COLUMN IF NOT EXISTS location_address varchar(100),
    ADD COLUMN IF NOT EXISTS location_city varchar(50),
    ADD COLUMN IF NOT EXISTS location_state varchar(2),
    ADD COLUMN IF NOT EXISTS location_zip varchar(10);

-- Reports-to links between organisation entities: the child reports to the parent (a
-- representative to its offices).
CREATE TABLE pl_orgbox_relationship (
    parent_orgbox_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    child_orgbox_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    PRIMARY KEY (parent_orgbox_id, child_orgbox_id)
);
CREATE INDEX pl_orgbox_relationship_child_ix ON pl_orgbox_relationship (child_orgbox_id);

-- Bidders with their company, and representatives with theirs.
CREATE VIEW quendrix.vw_pl_buyer_orgbox WITH (security_invoker = true) AS
SELECT o.id, c.code AS num, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax,
       o.email, o.active, o.active AS orgbox_active, c.domain_id, c.id AS company_id,
       c.code AS company_code, c.name AS company_name, c.company_type_id, c.active AS company_active,
       c.on_account AS company_on_account
FROM quendrix.pl_orgbox o
JOIN quendrix.pl_company c ON c.id = o.company_id
WHERE o.type = 6;

CREATE VIEW quendrix.vw_pl_adjuster WITH (security_invoker = true) AS
SELECT o.id, o.name, o.company_id, c.name AS company_name, o.address1, o.city, o.state, o.zip,
       o.phone, NULL::integer AS default_office, o.active
FROM quendrix.pl_orgbox o
JOIN quendrix.pl_company c ON c.id = o.company_id
WHERE o.type = 3;

-- The DPV password lives only as a salted slow hash in pl_pool_secret, which no session reads.
-- An administrator sets it for the session's own pool; the text is compared trimmed, and an
-- empty text removes it (a pool without one accepts only an empty entry, as before).
CREATE FUNCTION pl_set_dpv_password(ipassword varchar, OUT result integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, public, pg_catalog, pg_temp
AS $$
DECLARE
    pool integer := session_pool_id();
    typed text := btrim(coalesce(ipassword, ''));
BEGIN
    IF pool IS NULL OR NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator of the pool may set the DPV password'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF typed = '' THEN
        DELETE FROM pl_pool_secret WHERE pool_id = pool;
        result := 0;
        RETURN;
    END IF;
    INSERT INTO pl_pool_secret (pool_id, dpv_password_hash) VALUES (pool, public.crypt(typed, public.gen_salt('bf', 8)))
    ON CONFLICT (pool_id) DO UPDATE SET dpv_password_hash = EXCLUDED.dpv_password_hash;
    result := 1;
END
$$;

-- 1 when the entry matches the session pool's DPV password, else 0; the DPV run asks for it.
CREATE FUNCTION pl_check_dpv_password(ipassword varchar, OUT result integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER
SET search_path = quendrix, public, pg_catalog, pg_temp
AS $$
DECLARE
    stored text;
    typed text := btrim(coalesce(ipassword, ''));
BEGIN
    SELECT s.dpv_password_hash INTO stored FROM pl_pool_secret s WHERE s.pool_id = session_pool_id();
    IF stored IS NULL THEN
        result := CASE WHEN typed = '' THEN 1 ELSE 0 END;
    ELSE
        result := CASE WHEN public.crypt(typed, stored) = stored THEN 1 ELSE 0 END;
    END IF;
END
$$;

-- Whether the session's pool has a DPV password (the settings page says so; it never shows it).
CREATE FUNCTION pl_dpv_password_exists(OUT result integer)
LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = quendrix, public, pg_catalog, pg_temp
AS $$
    SELECT count(*)::integer FROM pl_pool_secret s
    WHERE s.pool_id = session_pool_id() AND s.dpv_password_hash IS NOT NULL
$$;

REVOKE ALL ON FUNCTION pl_set_dpv_password(varchar) FROM PUBLIC;
REVOKE ALL ON FUNCTION pl_check_dpv_password(varchar) FROM PUBLIC;
REVOKE ALL ON FUNCTION pl_dpv_password_exists() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_set_dpv_password(varchar) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pl_check_dpv_password(varchar) TO zelto_user, zelto_admin;
GRANT EXECUTE ON FUNCTION pl_dpv_password_exists() TO zelto_user, zelto_admin;
