-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.usp_pl_combine_bidders(keep_orgbox_id bigint, remove_orgbox_id bigint)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    keep constant bigint := usp_pl_combine_bidders.keep_orgbox_id;
    gone constant integer := usp_pl_combine_bidders.remove_orgbox_id;
BEGIN
    IF keep = gone THEN
        RAISE EXCEPTION 'You cannot combine Bidder with itself!!!';
    END IF;
    PERFORM pl_session_bidder_domain(keep);
    PERFORM pl_session_bidder_domain(gone);
    PERFORM 1 FROM pl_orgbox WHERE id IN (keep, gone) ORDER BY id FOR UPDATE;
    PERFORM pl_combine_settings_refusal('orgbox', gone);
    -- Balances join only when both are the session's pool's money (or no pool's).
    PERFORM pl_account_state('orgbox', keep);
    PERFORM pl_account_state('orgbox', gone);
    DELETE FROM pl_auction_buyers g
    WHERE g.buyer_id = gone AND EXISTS (SELECT 1 FROM pl_auction_buyers k WHERE k.buyer_id = keep AND k.auction_id = g.auction_id);
    UPDATE pl_license SET object_id = keep WHERE object_type = 2 AND object_id = gone;
    UPDATE pl_orgbox SET on_account = CASE WHEN on_account IS NULL AND (SELECT on_account FROM pl_orgbox WHERE id = gone) IS NULL
                                           THEN NULL
                                           ELSE nvl(on_account, 0) + nvl((SELECT on_account FROM pl_orgbox WHERE id = gone), 0) END,
                         account_pool_id = coalesce(account_pool_id, (SELECT account_pool_id FROM pl_orgbox WHERE id = gone))
    WHERE id = keep;
    PERFORM owner_step_begin('combine bidders');
    PERFORM usp_pl_combine_orgboxes(keep, gone);
    PERFORM owner_step_end();
END
$function$;
REVOKE ALL ON FUNCTION quendrix.usp_pl_combine_bidders(keep_orgbox_id bigint, remove_orgbox_id bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_combine_bidders(keep_orgbox_id bigint, remove_orgbox_id bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.usp_pl_combine_bidders(keep_orgbox_id bigint, remove_orgbox_id bigint) TO zelto_user;
