-- Internet bidders log in to the bid server with their web login: the login of the person
-- (pl_orgbox.login_info_id, pl_login_info, its hash in pl_login_secret), for an active bidder of
-- an active company of the login's domain whose virtual-bidding registration is approved
-- (vb_billing_item.approval_status 2). The bid server's own login table goes; its logins become
-- the bidders' web logins where they had none, and its approvals their registrations.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The registration's review: 1 approval requested, 2 approved, 3 not approved.
ALTER TABLE vb_billing_item
    ADD COLUMN IF NOT EXISTS approval_status integer,
    ADD COLUMN IF NOT EXISTS approval_comments varchar(1024);

DO $$
DECLARE
    l record;
    login integer;
BEGIN
    FOR l IN
        SELECT b.bidder_id, b.login_name, b.password_hash, c.domain_id
        FROM quendrix.bc_vb_login b
        JOIN quendrix.pl_orgbox o ON o.id = b.bidder_id
        JOIN quendrix.pl_company c ON c.id = o.company_id
        WHERE o.login_info_id IS NULL
          AND NOT EXISTS (SELECT 1 FROM quendrix.pl_login_info li
                          WHERE li.domain_id = c.domain_id AND upper(li.login_name) = upper(b.login_name))
        ORDER BY b.id
    LOOP
        -- Two bid-server logins of one domain that differ only in case: the first keeps it.
        CONTINUE WHEN EXISTS (SELECT 1 FROM quendrix.pl_login_info li
                              WHERE li.domain_id = l.domain_id AND upper(li.login_name) = upper(l.login_name));
        INSERT INTO quendrix.pl_login_info (domain_id, login_name, must_change_password)
        VALUES (l.domain_id, left(l.login_name, 50), 0)
        RETURNING id INTO login;
        INSERT INTO quendrix.pl_login_secret (login_info_id, password_hash) VALUES (login, l.password_hash);
        UPDATE quendrix.pl_orgbox SET login_info_id = login WHERE id = l.bidder_id;
    END LOOP;
END
$$;
UPDATE vb_billing_item bi SET approval_status = 2
FROM bc_vb_login b
WHERE b.bidder_id = bi.pl_orgbox_id AND b.vb_approved = 1 AND bi.approval_status IS NULL;
INSERT INTO vb_billing_item (pl_orgbox_id, enabled, approval_status)
SELECT DISTINCT ON (b.bidder_id) b.bidder_id, 1, CASE WHEN b.vb_approved = 1 THEN 2 ELSE 1 END
FROM bc_vb_login b
WHERE NOT EXISTS (SELECT 1 FROM vb_billing_item bi WHERE bi.pl_orgbox_id = b.bidder_id)
ORDER BY b.bidder_id, b.vb_approved DESC;
-- Routine pkg_pl_bidding.vb_approved: its current text is db/routines/pkg_pl_bidding/vb_approved.sql
-- Routine pkg_pl_bidding.bidder_login: its current text is db/routines/pkg_pl_bidding/bidder_login.sql
-- Routine pkg_pl_bidding.bidder_may_follow: its current text is db/routines/pkg_pl_bidding/bidder_may_follow.sql

DROP TABLE bc_vb_login;
DROP SEQUENCE seq_bc_vb_login;
