-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_combine_orgboxes(keep_orgbox_id bigint, remove_orgbox_id bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    keep constant bigint := usp_pl_combine_orgboxes.keep_orgbox_id;
    gone constant integer := usp_pl_combine_orgboxes.remove_orgbox_id;
BEGIN
    IF session_pool_id() IS NOT NULL AND NOT session_is_admin() AND NOT owner_step_is('combine bidders') THEN
        RAISE EXCEPTION 'Only an administrator may combine entities' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF keep = gone THEN
        RAISE EXCEPTION 'You cannot combine Orgbox with itself!!!';
    END IF;
    IF NOT pl_session_sees_orgbox(keep) OR NOT pl_session_sees_orgbox(gone) THEN
        RAISE EXCEPTION 'No such entity' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF (SELECT company_id FROM pl_orgbox WHERE id = keep) <> (SELECT company_id FROM pl_orgbox WHERE id = gone) THEN
        RAISE EXCEPTION 'You cannot combine entities of different companies!!!';
    END IF;
    PERFORM 1 FROM pl_orgbox WHERE id IN (keep, gone) ORDER BY id FOR UPDATE;
    PERFORM pl_combine_other_pools_refusal('orgbox', gone);
    -- Links move unless the kept entity has them already or would report to itself.
    INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
    SELECT keep, r.child_orgbox_id FROM pl_orgbox_relationship r
    WHERE r.parent_orgbox_id = gone AND r.child_orgbox_id NOT IN (keep, gone)
    ON CONFLICT DO NOTHING;
    INSERT INTO pl_orgbox_relationship (parent_orgbox_id, child_orgbox_id)
    SELECT r.parent_orgbox_id, keep FROM pl_orgbox_relationship r
    WHERE r.child_orgbox_id = gone AND r.parent_orgbox_id NOT IN (keep, gone)
    ON CONFLICT DO NOTHING;
    DELETE FROM pl_orgbox_relationship WHERE gone IN (parent_orgbox_id, child_orgbox_id);
    UPDATE pl_orgbox SET default_office = NULL WHERE id = keep AND default_office = gone;
    PERFORM pl_move_references('pl_orgbox'::regclass, gone, keep);
    -- Columns that name entities without a foreign key.
    UPDATE pl_buyer_payment SET orgbox_id = keep WHERE orgbox_id = gone;
    UPDATE pl_buyer_payment_receipt SET filing_id = keep WHERE filing_id = gone;
    UPDATE pl_company_charges SET filing_id = keep WHERE filing_id = gone;
    UPDATE pl_tow_call_details SET invoice_orgbox_id = keep WHERE invoice_orgbox_id = gone;
    UPDATE pl_pool SET dpv_adjuster_id = keep WHERE dpv_adjuster_id = gone;
    UPDATE pl_pool SET dpv_filing_id = keep WHERE dpv_filing_id = gone;
    UPDATE pl_pool SET dpv_buyer_id = keep WHERE dpv_buyer_id = gone;
    DELETE FROM pl_orgbox WHERE id = gone;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_combine_orgboxes(keep_orgbox_id bigint, remove_orgbox_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_combine_orgboxes(keep_orgbox_id bigint, remove_orgbox_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_combine_orgboxes(keep_orgbox_id bigint, remove_orgbox_id bigint) TO zelto_user;
