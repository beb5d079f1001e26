-- The write check of the string table judged a row's key as typed, while the client looks keys
-- up trimmed and in upper case: a row keyed 'DEMO ' or ' *' named no pool to the check, so any
-- session could write it, and the demo pool's report runner then read it as its own (or every
-- pool's). The key is now judged as it is looked up: blanks at either end left out, upper case.
--
-- The pools of one business share their domains and usually their domain's short name, which
-- may be the code of one of them (DEMO and DEMOW both have the short name DEMO). A key that
-- equals a pool's code names that pool, never the domain: another pool of the domain cannot
-- write the texts a pool looks up first. A key that is neither a pool's code nor a domain's
-- short name (nor one of the numbered owners below) names no owner and is read by every pool,
-- as the field list a user may set for many vehicles (type 27): like '*', such rows come from
-- the migrations and no session writes them.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The key as the client looks it up.
CREATE FUNCTION qx_string_key_as_looked_up(key text) RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$ SELECT upper(regexp_replace(coalesce(key, ''), '^\s+|\s+$', '', 'g')) $$;
GRANT EXECUTE ON FUNCTION qx_string_key_as_looked_up(text) TO zelto_user, zelto_admin;

CREATE OR REPLACE FUNCTION qx_string_key_is_sessions(stype integer, key text) RETURNS boolean
LANGUAGE plpgsql STABLE
SET search_path = quendrix, pg_catalog, pg_temp
AS $$
DECLARE
    named qx_string;
    k constant text := qx_string_key_as_looked_up(key);
BEGIN
    IF k IN ('', '*') THEN
        RETURN false;
    ELSIF stype IN (21, 22) AND k ~ '^[0-9]+$' THEN
        RETURN EXISTS (SELECT 1 FROM pl_pool p WHERE p.id = session_pool_id() AND p.buyer_domain_id::text = k);
    ELSIF stype IN (51, 53) AND k ~ '^[0-9]+$' THEN
        RETURN k = session_pool_id()::text;
    ELSIF stype IN (23, 29) AND k ~ '^[0-9]{1,9}$' THEN
        -- A licence type's colour (23) and an export's name (29) go with the row they name.
        SELECT r.* INTO named FROM qx_string r WHERE r.id = k::integer AND r.stringtype NOT IN (23, 29);
        RETURN NOT FOUND OR qx_string_key_is_sessions(named.stringtype, named.skey);
    END IF;
    IF EXISTS (SELECT 1 FROM pl_pool p WHERE qx_string_key_as_looked_up(p.code) = k) THEN
        RETURN EXISTS (SELECT 1 FROM pl_pool p WHERE p.id = session_pool_id() AND qx_string_key_as_looked_up(p.code) = k);
    END IF;
    RETURN EXISTS (SELECT 1 FROM pl_pool p
                   WHERE p.id = session_pool_id() AND qx_string_key_as_looked_up(p.domain_shortname) = k);
END
$$;

COMMENT ON TABLE qx_string IS E'owner: none\nRead by every pool; a row keyed by its owner (a pool, its domain) is written by that owner only, judged by the key as it is looked up (trimmed, upper case); a pool''s code names that pool even where it is a domain''s short name; one of every pool (*, or a key naming no owner) by migrations only.';
