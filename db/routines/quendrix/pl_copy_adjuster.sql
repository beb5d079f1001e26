-- after: 0002_users_and_roles
-- ---- Copies and combines --------------------------------------------------------------------
-- A copy of an entity under a new name, reporting to the same parents; no web login goes with
-- it, nor the balance and credit limit, which are the original's own. Runs with the session's
-- rights, so only entities the session sees are copied.
CREATE OR REPLACE FUNCTION quendrix.pl_copy_adjuster(source_id bigint, target_name character varying, OUT new_adjuster_id bigint)
 RETURNS bigint
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    src pl_orgbox;
    copy pl_orgbox;
BEGIN
    SELECT * INTO src FROM pl_orgbox WHERE id = source_id;
    IF src.id IS NULL OR btrim(coalesce(target_name, '')) = '' THEN
        RAISE EXCEPTION 'New Representative Name is Empty.';
    END IF;
    new_adjuster_id := quendrix.draw_key('seq_pl_orgbox');
    copy := jsonb_populate_record(src, jsonb_build_object('id', new_adjuster_id, 'name', btrim(target_name),
                                                          'login_info_id', NULL, 'date_created', sysdate(),
                                                          'on_account', NULL, 'credit_limit', NULL));
    INSERT INTO pl_orgbox SELECT copy.*;
    INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
    SELECT r.parent_orgbox_id, new_adjuster_id FROM pl_orgbox_relationship r WHERE r.child_orgbox_id = source_id;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_copy_adjuster(source_id bigint, target_name character varying, OUT new_adjuster_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_copy_adjuster(source_id bigint, target_name character varying, OUT new_adjuster_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_copy_adjuster(source_id bigint, target_name character varying, OUT new_adjuster_id bigint) TO zelto_user;
