-- An office made for a representative added under one of the pool's catch-all companies
-- (individuals, non-auto individuals, dealers): named and placed as the representative, the
-- representative reporting to it and filing under it by default.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Runs with the session's rights, so only a representative the session sees gets an office,
-- and the office lands in that representative's own company.
CREATE FUNCTION pl_create_office_for_adjuster(adjuster_id integer, OUT office_id integer)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    rep pl_orgbox;
BEGIN
    SELECT * INTO rep FROM pl_orgbox WHERE id = adjuster_id AND type = 3;
    IF rep.id IS NULL THEN
        RAISE EXCEPTION 'Representative % does not exist.', adjuster_id USING ERRCODE = 'no_data_found';
    END IF;
    INSERT INTO pl_orgbox (company_id, type, name, address1, city, state, zip, phone)
    VALUES (rep.company_id, 1, rep.name, rep.address1, rep.city, rep.state, rep.zip, rep.phone)
    RETURNING id INTO office_id;
    INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id) VALUES (office_id, adjuster_id);
    UPDATE pl_orgbox SET default_office = office_id WHERE id = adjuster_id;
END
$$;
REVOKE ALL ON FUNCTION pl_create_office_for_adjuster(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_create_office_for_adjuster(integer) TO zelto_user, zelto_admin;
