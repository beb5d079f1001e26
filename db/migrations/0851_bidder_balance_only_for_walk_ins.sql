-- A bidder keeps a balance and a limit of its own only in the public-buyers company (the walk-in
-- bidders); a dealer's bidder is paid for through its company's account, so the bidder editor
-- shows such a bidder's balance without letting it change. The sessions' functions now refuse
-- the change as well, after the check that the bidder is the session's to reach. Receipts keep
-- moving any bidder's balance through their own routines.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE FUNCTION pl_require_public_bidder(iid integer) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM pl_account_holder_check('orgbox', iid);
    IF NOT EXISTS (SELECT 1 FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
                   WHERE o.id = iid AND c.company_type_id = 12) THEN
        RAISE EXCEPTION 'Only a bidder of the Public Buyers company has an account of its own; change its company''s account'
            USING ERRCODE = 'check_violation';
    END IF;
END
$$;
REVOKE ALL ON FUNCTION pl_require_public_bidder(integer) FROM PUBLIC;

CREATE OR REPLACE FUNCTION pl_bidder_change_on_account(iorgbox_id integer, iamount numeric, itake integer, stext varchar,
                                                       OUT iresult integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM quendrix.pl_require_public_bidder(iorgbox_id);
    iresult := quendrix.pl_change_on_account('orgbox', iorgbox_id, iamount, itake, stext);
END
$$;

CREATE OR REPLACE FUNCTION pl_bidder_set_credit_limit(iorgbox_id integer, ilimit numeric, OUT iresult integer)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    PERFORM quendrix.pl_require_public_bidder(iorgbox_id);
    iresult := quendrix.pl_set_credit_limit('orgbox', iorgbox_id, ilimit);
END
$$;
