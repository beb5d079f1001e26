-- Companies and their entities are shared by the pools of a domain, but what names them (vehicles,
-- receipts, charges, payments, sale results, settings) is each pool's own. A combine deletes one
-- company or entity and moves everything that named it, in every pool: a buyer combine needed no
-- administrator at all and checked neither company's role, so a clerk of a pool sharing the demo
-- pool's buyer domain could fold the demo pool's buyers into each other and rewrite its sold
-- vehicles, receipts and payments.
--
-- Now every combine of companies is the administrators' work, combines only companies of the
-- role it is for (a buyer combine buyers, a vendor combine vendors), and is refused, naming the
-- pool, while a row of another pool names the company or the entity that would go, not only a
-- setting: that pool's own administrator decides what becomes of its rows. Bidders are still
-- combined at the sign-in desk, through the entities' combine and under the same refusal. The
-- buyer combine moves the receipt and payment columns that name buyer companies without a
-- foreign key too, which it left naming the deleted company.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The code of a pool other than the session's whose rows name the company (ikind 'company') or
-- the entity ('orgbox') iid, or null: the foreign keys to it from the pools' own tables and the
-- columns that name it without one (the pools' settings are asked apart). The pool of a row is its
-- pool_id, or that of the vehicle, auction, tow call or agreement it hangs on.
CREATE FUNCTION pl_other_pool_naming(ikind text, iid integer) RETURNS varchar
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    parent constant regclass := CASE ikind WHEN 'company' THEN 'quendrix.pl_company'::regclass
                                           ELSE 'quendrix.pl_orgbox'::regclass END;
    ref record;
    pool_of text;
    other varchar;
BEGIN
    IF session_pool_id() IS NULL THEN
        RETURN NULL;
    END IF;
    FOR ref IN
        WITH named(tbl, col) AS (
            SELECT k.conrelid::regclass, a.attname::text
            FROM pg_constraint k
            JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = k.conkey[1]
            WHERE k.contype = 'f' AND k.confrelid = parent AND array_length(k.conkey, 1) = 1
            UNION
            SELECT v.tbl::regclass, v.col
            FROM (VALUES
                ('company', 'quendrix.pl_buyer_payment', 'company_id'),
                ('company', 'quendrix.pl_buyer_payment', 'fp_company_id'),
                ('company', 'quendrix.pl_buyer_payment_receipt', 'buyer_company_id'),
                ('company', 'quendrix.pl_buyer_payment_receipt', 'vendor_company_id'),
                ('company', 'quendrix.pl_inventory', 'fp_company_id'),
                ('company', 'quendrix.pl_accounting', 'buyer_id'),
                ('company', 'quendrix.pl_tow_agreement_detail', 'tow_company_id'),
                ('orgbox', 'quendrix.pl_buyer_payment', 'orgbox_id'),
                ('orgbox', 'quendrix.pl_buyer_payment_receipt', 'buyer_id'),
                ('orgbox', 'quendrix.pl_buyer_payment_receipt', 'filing_id'),
                ('orgbox', 'quendrix.pl_company_charges', 'filing_id'),
                ('orgbox', 'quendrix.pl_tow_call_details', 'invoice_orgbox_id'),
                ('orgbox', 'quendrix.pl_bid_history', 'bidder_id')
            ) AS v (kind, tbl, col)
            WHERE v.kind = ikind)
        SELECT n.tbl, n.col,
               EXISTS (SELECT 1 FROM pg_attribute a
                       WHERE a.attrelid = n.tbl AND a.attname = 'pool_id' AND NOT a.attisdropped) AS has_pool,
               (SELECT format('(SELECT p.pool_id FROM %s p WHERE p.id = t.%I)', k.confrelid::regclass, a.attname)
                FROM pg_constraint k
                JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = k.conkey[1]
                WHERE k.contype = 'f' AND k.conrelid = n.tbl AND array_length(k.conkey, 1) = 1
                  AND k.confrelid IN ('quendrix.pl_inventory'::regclass, 'quendrix.pl_auction'::regclass,
                                      'quendrix.pl_tow_call'::regclass, 'quendrix.pl_tow_agreement'::regclass)
                ORDER BY a.attnum
                LIMIT 1) AS through
        FROM named n
        WHERE split_part(obj_description(n.tbl, 'pg_class'), E'\n', 1) = 'owner: pool'
          AND n.tbl <> 'quendrix.pl_pool'::regclass
    LOOP
        pool_of := CASE WHEN ref.has_pool THEN 't.pool_id' ELSE ref.through END;
        IF pool_of IS NULL THEN
            -- A pool's table whose rows cannot be told apart: nobody's combine may touch them.
            pool_of := 'NULL::integer';
        END IF;
        other := NULL;
        EXECUTE format('SELECT coalesce(p.code, ''(unknown)'') FROM %s t LEFT JOIN quendrix.pl_pool p ON p.id = %s '
                       'WHERE t.%I = $1 AND (%s) IS DISTINCT FROM $2 ORDER BY p.code LIMIT 1',
                       ref.tbl, pool_of, ref.col, pool_of)
            INTO other USING iid, session_pool_id();
        IF other IS NOT NULL THEN
            RETURN other;
        END IF;
    END LOOP;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION pl_other_pool_naming(text, integer) FROM PUBLIC;

-- Refuses, naming the pool, when a setting or a row of a pool other than the session's names
-- the company or entity a combine would remove.
CREATE FUNCTION pl_combine_other_pools_refusal(ikind text, igone integer) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    other varchar;
BEGIN
    IF session_pool_id() IS NULL THEN
        RETURN;
    END IF;
    PERFORM pl_combine_settings_refusal(ikind, igone);
    other := pl_other_pool_naming(ikind, igone);
    IF other IS NOT NULL THEN
        RAISE EXCEPTION 'The % to be combined away is named by rows of pool %: its administrator changes them first',
            CASE ikind WHEN 'company' THEN 'company' ELSE 'entity' END, other
            USING ERRCODE = 'insufficient_privilege';
    END IF;
END
$$;
REVOKE ALL ON FUNCTION pl_combine_other_pools_refusal(text, integer) FROM PUBLIC;

CREATE OR REPLACE FUNCTION usp_pl_combine_buyers(new_buyer_id integer, old_buyer_id integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    col record;
BEGIN
    IF session_pool_id() IS NOT NULL AND NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may combine buyer companies' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF new_buyer_id IS NULL OR old_buyer_id IS NULL OR new_buyer_id = old_buyer_id THEN
        RAISE EXCEPTION 'You cannot combine Buyer Company with itself!!!';
    END IF;
    IF (SELECT count(*) FROM pl_company c
        WHERE c.id IN (new_buyer_id, old_buyer_id) AND nvl(c.is_buyer, 0) = 1
          AND (session_pool_id() IS NULL OR c.domain_id = ANY (quendrix.session_domain_ids()))) <> 2
       OR (SELECT count(DISTINCT c.domain_id) FROM pl_company c WHERE c.id IN (new_buyer_id, old_buyer_id)) <> 1 THEN
        RAISE EXCEPTION 'No such buyer companies' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM pl_company WHERE id IN (new_buyer_id, old_buyer_id) ORDER BY id FOR UPDATE;
    PERFORM pl_combine_other_pools_refusal('company', old_buyer_id);
    FOR col IN
        SELECT DISTINCT cl.relname AS tbl, a.attname AS att
        FROM pg_attribute a
        JOIN pg_class cl ON cl.oid = a.attrelid
        WHERE cl.relnamespace = 'quendrix'::regnamespace AND cl.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped
          AND cl.relname <> 'pl_company'
          AND (a.attname = 'company_id'
               OR EXISTS (SELECT 1 FROM pg_constraint k
                          WHERE k.contype = 'f' AND k.conrelid = cl.oid AND k.confrelid = 'quendrix.pl_company'::regclass
                            AND a.attnum = ANY (k.conkey)))
    LOOP
        EXECUTE format('UPDATE quendrix.%I SET %I = $1 WHERE %I = $2', col.tbl, col.att, col.att)
            USING new_buyer_id, old_buyer_id;
    END LOOP;
    UPDATE pl_buyer_payment SET fp_company_id = new_buyer_id WHERE fp_company_id = old_buyer_id;
    UPDATE pl_buyer_payment_receipt SET buyer_company_id = new_buyer_id WHERE buyer_company_id = old_buyer_id;
    UPDATE pl_accounting SET buyer_id = new_buyer_id WHERE buyer_id = old_buyer_id;
    UPDATE pl_license SET object_id = new_buyer_id WHERE object_type = 1 AND object_id = old_buyer_id;
    -- The old company's history rows moved above; its balance goes with them.
    UPDATE pl_company
    SET on_account = CASE WHEN on_account IS NULL AND (SELECT on_account FROM pl_company WHERE id = old_buyer_id) IS NULL
                          THEN NULL
                          ELSE nvl(on_account, 0) + nvl((SELECT on_account FROM pl_company WHERE id = old_buyer_id), 0) END
    WHERE id = new_buyer_id;
    DELETE FROM pl_company WHERE id = old_buyer_id;
END
$$;

CREATE OR REPLACE FUNCTION usp_pl_combine_vendors(new_vendor_id integer, old_vendor_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    keep constant integer := usp_pl_combine_vendors.new_vendor_id;
    gone constant integer := usp_pl_combine_vendors.old_vendor_id;
    keep_domain integer;
    gone_domain integer;
BEGIN
    IF session_pool_id() IS NOT NULL AND NOT session_is_admin() THEN
        RAISE EXCEPTION 'Only an administrator may combine vendors' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF keep = gone THEN
        RAISE EXCEPTION 'You cannot combine Vendor with itself!!!';
    END IF;
    SELECT domain_id INTO keep_domain FROM pl_company WHERE id = keep AND nvl(is_vendor, 0) = 1;
    SELECT domain_id INTO gone_domain FROM pl_company WHERE id = gone AND nvl(is_vendor, 0) = 1;
    IF keep_domain IS NULL OR gone_domain IS NULL OR keep_domain <> gone_domain
       OR (session_pool_id() IS NOT NULL AND NOT coalesce(keep_domain = ANY (session_domain_ids()), false)) THEN
        RAISE EXCEPTION 'No such vendor' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM pl_company WHERE id IN (keep, gone) ORDER BY id FOR UPDATE;
    PERFORM pl_combine_other_pools_refusal('company', gone);
    -- The kept company's default bank stays the one default.
    IF EXISTS (SELECT 1 FROM pl_company_bank WHERE company_id = keep AND is_default = 1) THEN
        UPDATE pl_company_bank SET is_default = 0 WHERE company_id = gone;
    END IF;
    PERFORM pl_move_references('pl_company'::regclass, gone, keep);
    -- Columns that name companies without a foreign key.
    UPDATE pl_vfp SET vendor_id = keep WHERE vendor_id = gone;
    UPDATE pl_buyer_payment SET company_id = keep WHERE company_id = gone;
    UPDATE pl_buyer_payment SET fp_company_id = keep WHERE fp_company_id = gone;
    UPDATE pl_buyer_payment_receipt SET vendor_company_id = keep WHERE vendor_company_id = gone;
    UPDATE pl_inventory SET fp_company_id = keep WHERE fp_company_id = gone;
    UPDATE pl_pool SET dealer_group_id = keep WHERE dealer_group_id = gone;
    UPDATE pl_pool SET individual_group_id = keep WHERE individual_group_id = gone;
    UPDATE pl_pool SET nonauto_group_id = keep WHERE nonauto_group_id = gone;
    UPDATE pl_pool SET vfp_model_vendor_id = keep WHERE vfp_model_vendor_id = gone;
    -- The old company's on-account history moved with the references above; its balance goes
    -- with it, so the kept balance stays the sum of its history.
    UPDATE pl_company k
    SET on_account = CASE WHEN k.on_account IS NULL AND g.on_account IS NULL THEN NULL
                          ELSE nvl(k.on_account, 0) + nvl(g.on_account, 0) END
    FROM pl_company g
    WHERE k.id = keep AND g.id = gone;
    DELETE FROM pl_company WHERE id = gone;
END
$$;

CREATE OR REPLACE FUNCTION usp_pl_combine_orgboxes(keep_orgbox_id integer, remove_orgbox_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    keep constant integer := usp_pl_combine_orgboxes.keep_orgbox_id;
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
$$;
