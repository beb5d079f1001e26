-- Bidders and buyer companies: the bidder's contact, payment-type and fee-plan columns, the
-- public-buyers company type, the virtual-bidding registrations a bidder made on the web, and
-- the on-account balance and credit limit, which change only through the functions below: the
-- amount is a number, the comment a bound value, and the balance, its history row and the audit
-- entry are written in one transaction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_orgbox
    ADD COLUMN IF NOT EXISTS contact_method varchar(10),
    ADD COLUMN IF NOT EXISTS send_sale_list_method varchar(10),
    ADD COLUMN IF NOT EXISTS driver_license varchar(50),
    ADD COLUMN IF NOT EXISTS no_1 integer,
    ADD COLUMN IF NOT EXISTS no_2 integer,
    ADD COLUMN IF NOT EXISTS no_3 integer,
    ADD COLUMN IF NOT EXISTS no_4 integer,
    ADD COLUMN IF NOT EXISTS no_5 integer,
    ADD COLUMN IF NOT EXISTS no_6 integer,
    ADD COLUMN IF NOT EXISTS no_7 integer,
    ADD COLUMN IF NOT EXISTS no_8 integer,
    ADD COLUMN IF NOT EXISTS no_9 integer,
    ADD COLUMN IF NOT EXISTS no_10 integer,
    ADD COLUMN IF NOT EXISTS auction_access_id varchar(30),
    ADD COLUMN IF NOT EXISTS first_name varchar(50),
    ADD COLUMN IF NOT EXISTS middle_name varchar(50),
    ADD COLUMN IF NOT EXISTS last_name varchar(50),
    ADD COLUMN IF NOT EXISTS federal_tax_id varchar(30),
    ADD COLUMN IF NOT EXISTS default_bfp_id integer REFERENCES pl_bfp (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS non_vehicle_bfp_id integer REFERENCES pl_bfp (id) ON DELETE SET NULL;

ALTER TABLE pl_company
    ADD COLUMN IF NOT EXISTS no_1 integer,
    ADD COLUMN IF NOT EXISTS no_2 integer,
    ADD COLUMN IF NOT EXISTS no_3 integer,
    ADD COLUMN IF NOT EXISTS no_4 integer,
    ADD COLUMN IF NOT EXISTS no_5 integer,
    ADD COLUMN IF NOT EXISTS no_6 integer,
    ADD COLUMN IF NOT EXISTS no_7 integer,
    ADD COLUMN IF NOT EXISTS no_8 integer,
    ADD COLUMN IF NOT EXISTS no_9 integer,
    ADD COLUMN IF NOT EXISTS no_10 integer,
    ADD COLUMN IF NOT EXISTS auction_access_id varchar(30),
    ADD COLUMN IF NOT EXISTS doing_business_as varchar(100),
    ADD COLUMN IF NOT EXISTS payment_terms varchar(50),
    ADD COLUMN IF NOT EXISTS license_state varchar(2),
    ADD COLUMN IF NOT EXISTS auction_access_reason_code varchar(20),
    ADD COLUMN IF NOT EXISTS auto_delivery_delta integer,
    ADD COLUMN IF NOT EXISTS buyer_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS internet_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS bc_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS tax_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS buyer_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS internet_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS bc_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS tax_non_fee_schedule_id integer REFERENCES pl_buyer_fee_schedule (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS non_vehicle_bfp_id integer REFERENCES pl_bfp (id) ON DELETE SET NULL,
    ADD COLUMN IF NOT EXISTS buyer_event_group_id integer REFERENCES pl_event_group (id) ON DELETE SET NULL;

-- The GL account of a history row is staff's to fill in; the rest is the server's.
GRANT UPDATE (gl_account) ON pl_company_onaccount TO zelto_user, zelto_admin;

-- The company of walk-in bidders: its bidders keep their own balances.
INSERT INTO pl_company_type (id, name) VALUES (12, 'Public Buyers') ON CONFLICT (id) DO NOTHING;

-- The registrations bidders make on the web for virtual bidding; each item of a registration
-- (vb_billing_item) is matched to one bidder, and the pool approves it there. Registrations come
-- from the web side: sessions read them through their items.
CREATE SEQUENCE seq_vb_billing;
CREATE TABLE vb_billing (
    id integer PRIMARY KEY DEFAULT nextval('seq_vb_billing'),
    firstname varchar(50),
    lastname varchar(50),
    companyname varchar(100),
    phone varchar(20),
    address1 varchar(100),
    address2 varchar(100),
    city varchar(50),
    statecode varchar(2),
    zip varchar(10),
    fax varchar(20),
    bid_for_desc varchar(200),
    from_pools varchar(200),
    date_created timestamp NOT NULL DEFAULT sysdate()
);
CREATE INDEX IF NOT EXISTS vb_billing_item_billing_ix ON vb_billing_item (billing_id);
REVOKE INSERT, UPDATE, DELETE ON vb_billing FROM zelto_user, zelto_admin;
SELECT public.restrict_to_pool('vb_billing', 'EXISTS (SELECT 1 FROM quendrix.vb_billing_item i WHERE i.billing_id = vb_billing.id)');
SELECT public.declare_owner('vb_billing', 'domain');

-- The bidders' view also tells whether a bidder registered for virtual bidding.
CREATE OR REPLACE VIEW vw_pl_buyer_orgbox WITH (security_invoker = true) AS
SELECT o.id, c.code AS num, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax,
       o.email, o.active, o.active AS orgbox_active, c.domain_id, c.id AS company_id,
       c.code AS company_code, c.name AS company_name, c.company_type_id, c.active AS company_active,
       c.on_account AS company_on_account, o.notes AS bidder_notes, c.credit_limit AS company_credit_limit,
       (SELECT count(*) FROM vb_billing_item i WHERE i.pl_orgbox_id = o.id) AS vb_exist
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
WHERE o.type = 6;

-- The buyer company list also shows the address and the company's roles.
CREATE OR REPLACE VIEW vw_pl_company_buyer WITH (security_invoker = true) AS
SELECT c.id, c.code, c.name, c.city, c.state, c.zip, c.phone, c.active, c.domain_id, c.company_type_id,
       c.address, c.fax, c.dealer_license, c.letter_of_use, c.is_vendor, c.is_buyer
FROM pl_company c
WHERE nvl(c.is_buyer, 0) = 1
   OR EXISTS (SELECT 1 FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 6);

CREATE FUNCTION pkg_pl_except_event.log_change_bidderonaccount(iid numeric, iamount numeric, stext varchar)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('CHANGE_BIDDERONACCOUNT', iid, ifee_name => stext, inew => iamount) $$;

CREATE FUNCTION pkg_pl_except_event.log_change_buyeronaccount(iid numeric, iamount numeric, stext varchar)
RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT pkg_pl_except_event.write_event('CHANGE_BUYERONACCOUNT', iid, ifee_name => stext, inew => iamount) $$;

-- Sessions change a balance or a limit only through the functions below (which run as the
-- owner); an edit of the record that tries is refused, so a stale editor cannot undo a change.
CREATE FUNCTION pl_guard_account_columns() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF current_user IN ('zelto_session_user', 'zelto_session_admin')
       AND (NEW.on_account IS DISTINCT FROM OLD.on_account OR NEW.credit_limit IS DISTINCT FROM OLD.credit_limit) THEN
        RAISE EXCEPTION 'The on-account balance and the credit limit are changed only by their own actions'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_orgbox_guard_account BEFORE UPDATE OF on_account, credit_limit ON pl_orgbox
    FOR EACH ROW EXECUTE FUNCTION pl_guard_account_columns();
CREATE TRIGGER pl_company_guard_account BEFORE UPDATE OF on_account, credit_limit ON pl_company
    FOR EACH ROW EXECUTE FUNCTION pl_guard_account_columns();

-- The account holder (a bidder, 'orgbox', or a buyer company, 'company') when the session's
-- domains reach it; raises otherwise, so no session touches another pool's accounts.
CREATE FUNCTION pl_account_holder_check(kind text, iid integer) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    domain integer;
BEGIN
    IF kind = 'orgbox' THEN
        SELECT c.domain_id INTO domain FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id WHERE o.id = iid;
    ELSE
        SELECT c.domain_id INTO domain FROM pl_company c WHERE c.id = iid;
    END IF;
    IF NOT coalesce(domain = ANY (session_domain_ids()::integer[]), false) THEN
        RAISE EXCEPTION 'No such account holder: %', iid USING ERRCODE = 'no_data_found';
    END IF;
END
$$;

-- The text a history row gives a limit: as the editors show it, empty for none.
CREATE FUNCTION pl_limit_text(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = pg_catalog
AS $$ SELECT coalesce(to_char(v, 'FM999,999,999,990.00'), '') $$;

-- A payment on account (itake 0) raises the balance by iamount, a take (itake 1) lowers it; the
-- history row carries the signed change, the audit entry the amount as given. A zero amount
-- changes nothing (0 rows); a comment that is empty once trimmed is refused.
CREATE FUNCTION pl_change_on_account(kind text, iid integer, iamount numeric, itake integer, stext varchar)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    delta numeric;
    holder text := CASE kind WHEN 'orgbox' THEN 'Bidder' ELSE 'Buyer' END;
BEGIN
    PERFORM pl_account_holder_check(kind, iid);
    IF iamount IS NULL OR iamount = 0 THEN
        RETURN 0;
    END IF;
    IF btrim(coalesce(stext, '')) = '' THEN
        RAISE EXCEPTION 'The Comment must be filled in!!!' USING ERRCODE = 'check_violation';
    END IF;
    delta := CASE WHEN coalesce(itake, 0) <> 0 THEN -iamount ELSE iamount END;
    IF kind = 'orgbox' THEN
        UPDATE pl_orgbox SET on_account = nvl(on_account, 0) + delta WHERE id = iid;
        INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text)
        VALUES (iid, sysdate(), session_user_id(), delta, stext);
        PERFORM pkg_pl_except_event.log_change_bidderonaccount(iid, iamount,
            CASE WHEN coalesce(itake, 0) <> 0 THEN 'Delete From ' ELSE 'Add On ' END || holder || ' OnAccount');
    ELSE
        UPDATE pl_company SET on_account = nvl(on_account, 0) + delta WHERE id = iid;
        INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text)
        VALUES (iid, sysdate(), session_user_id(), delta, stext);
        PERFORM pkg_pl_except_event.log_change_buyeronaccount(iid, iamount,
            CASE WHEN coalesce(itake, 0) <> 0 THEN 'Delete From ' ELSE 'Add On ' END || holder || ' OnAccount');
    END IF;
    RETURN 1;
END
$$;

-- A new credit limit (privileged users only) with a history row of amount 0 naming the old and
-- the new limit; the same limit changes nothing (0 rows).
CREATE FUNCTION pl_set_credit_limit(kind text, iid integer, ilimit numeric)
RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    old numeric;
    note text;
BEGIN
    PERFORM pl_require_admin('change a credit limit');
    PERFORM pl_account_holder_check(kind, iid);
    IF ilimit IS NULL THEN
        RAISE EXCEPTION 'The credit limit must be a number' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    IF kind = 'orgbox' THEN
        SELECT credit_limit INTO old FROM pl_orgbox WHERE id = iid FOR UPDATE;
    ELSE
        SELECT credit_limit INTO old FROM pl_company WHERE id = iid FOR UPDATE;
    END IF;
    IF old IS NOT DISTINCT FROM round(ilimit, 2) THEN
        RETURN 0;
    END IF;
    note := 'Changing Credit Limit from $' || pl_limit_text(old) || ' to $' || pl_limit_text(round(ilimit, 2));
    IF kind = 'orgbox' THEN
        UPDATE pl_orgbox SET credit_limit = ilimit WHERE id = iid;
        INSERT INTO pl_orgbox_onaccount (orgbox_id, the_date, user_id, amount, text)
        VALUES (iid, sysdate(), session_user_id(), 0, note);
    ELSE
        UPDATE pl_company SET credit_limit = ilimit WHERE id = iid;
        INSERT INTO pl_company_onaccount (company_id, the_date, user_id, amount, text)
        VALUES (iid, sysdate(), session_user_id(), 0, note);
    END IF;
    RETURN 1;
END
$$;
REVOKE ALL ON FUNCTION pl_change_on_account(text, integer, numeric, integer, varchar),
                       pl_set_credit_limit(text, integer, numeric),
                       pl_account_holder_check(text, integer) FROM PUBLIC;

-- What sessions call: the owner's rights for the write, the checks above for who may.
CREATE FUNCTION pl_bidder_change_on_account(iorgbox_id integer, iamount numeric, itake integer, stext varchar,
                                            OUT iresult integer)
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT quendrix.pl_change_on_account('orgbox', iorgbox_id, iamount, itake, stext) $$;

CREATE FUNCTION pl_buyer_change_on_account(icompany_id integer, iamount numeric, itake integer, stext varchar,
                                           OUT iresult integer)
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT quendrix.pl_change_on_account('company', icompany_id, iamount, itake, stext) $$;

CREATE FUNCTION pl_bidder_set_credit_limit(iorgbox_id integer, ilimit numeric, OUT iresult integer)
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT quendrix.pl_set_credit_limit('orgbox', iorgbox_id, ilimit) $$;

CREATE FUNCTION pl_buyer_set_credit_limit(icompany_id integer, ilimit numeric, OUT iresult integer)
LANGUAGE sql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$ SELECT quendrix.pl_set_credit_limit('company', icompany_id, ilimit) $$;
