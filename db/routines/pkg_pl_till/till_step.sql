-- after: 0368_tills_and_deficits
-- Closes (istep 'close') or accepts (istep 'accept') a till of the session's pool. oresult is
-- empty when the step was taken, else why not; the till is locked while it is checked, so two
-- cashiers' clicks take the step once.
CREATE OR REPLACE FUNCTION pkg_pl_till.till_step(iid bigint, istep text, OUT oresult character varying)
 RETURNS character varying
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool constant integer := session_pool_id();
    till pl_till;
BEGIN
    IF istep NOT IN ('close', 'accept') THEN
        oresult := 'There is no such step.';
        RETURN;
    END IF;
    IF pool IS NULL OR NOT pl_session_action_right(CASE istep WHEN 'close' THEN 'actCloseTill' ELSE 'actAcceptTill' END) THEN
        oresult := CASE istep WHEN 'close' THEN 'You may not close tills.' ELSE 'You may not accept tills.' END;
        RETURN;
    END IF;
    SELECT T.* INTO till FROM pl_till T WHERE T.id = iid AND T.pool_id = pool AND nvl(T.user_id, 0) <> 0 FOR UPDATE;
    IF NOT FOUND THEN
        oresult := 'There is no such till.';
        RETURN;
    END IF;
    PERFORM owner_step_begin('till step');
    IF istep = 'close' THEN
        IF nvl(till.closed, 0) = 1 THEN
            oresult := 'This till is already closed.';
        ELSE
            UPDATE pl_till SET closed = 1, close_date = sysdate() WHERE id = till.id;
            oresult := '';
        END IF;
    ELSIF nvl(till.closed, 0) <> 1 THEN
        oresult := 'This till is not closed yet: close it before accepting it.';
    ELSIF till.accepted_date IS NOT NULL THEN
        oresult := 'This till is already accepted.';
    ELSE
        UPDATE pl_till SET accepted_date = sysdate() WHERE id = till.id;
        oresult := '';
    END IF;
    PERFORM owner_step_end();
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_till.till_step(iid bigint, istep text, OUT oresult character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_till.till_step(iid bigint, istep text, OUT oresult character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_till.till_step(iid bigint, istep text, OUT oresult character varying) TO zelto_user;
