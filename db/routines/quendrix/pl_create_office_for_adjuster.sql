-- after: 0002_users_and_roles
-- Runs with the session's rights, so only a representative the session sees gets an office,
-- and the office lands in that representative's own company.
CREATE OR REPLACE FUNCTION quendrix.pl_create_office_for_adjuster(adjuster_id bigint, OUT office_id bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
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
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_create_office_for_adjuster(adjuster_id bigint, OUT office_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_create_office_for_adjuster(adjuster_id bigint, OUT office_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_create_office_for_adjuster(adjuster_id bigint, OUT office_id bigint) TO zelto_user;
