-- Buyers: the company and bidder columns the Buyers list and the sign-in desk read, the list's
-- views, the badge check of the desk, combining two buyer companies, badges that keep their
-- check number and one valid badge per person, and web logins whose passwords only the server
-- sees (as a salted slow hash).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_company
    ADD COLUMN IF NOT EXISTS credit_limit numeric(12, 2),
    ADD COLUMN IF NOT EXISTS manual_alarm varchar(500),
    ADD COLUMN IF NOT EXISTS paid_amount numeric(12, 2),
    ADD COLUMN IF NOT EXISTS paid_date timestamp,
    ADD COLUMN IF NOT EXISTS paid_thru timestamp,
    ADD COLUMN IF NOT EXISTS sales_tax_number varchar(30),
    ADD COLUMN IF NOT EXISTS dealer_license varchar(30),
    ADD COLUMN IF NOT EXISTS dealer_expiration_date timestamp,
    ADD COLUMN IF NOT EXISTS salvage_license varchar(30),
    ADD COLUMN IF NOT EXISTS salvage_expiration_date timestamp,
    ADD COLUMN IF NOT EXISTS letter_of_use varchar(30),
    ADD COLUMN IF NOT EXISTS contact_method varchar(10),
    ADD COLUMN IF NOT EXISTS send_sale_list_method varchar(10),
    ADD COLUMN IF NOT EXISTS auto_delivery integer,
    ADD COLUMN IF NOT EXISTS auto_draft_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_misc_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_gate_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_load_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_title_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_draft_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_misc_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_gate_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_load_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS auto_non_title_fee numeric(12, 2),
    ADD COLUMN IF NOT EXISTS bfp_id integer,
    ADD COLUMN IF NOT EXISTS natb_num varchar(30);

ALTER TABLE pl_orgbox
    ADD COLUMN IF NOT EXISTS paid_amount numeric(12, 2),
    ADD COLUMN IF NOT EXISTS paid_date timestamp,
    ADD COLUMN IF NOT EXISTS paid_thru timestamp,
    ADD COLUMN IF NOT EXISTS credit_limit numeric(12, 2),
    ADD COLUMN IF NOT EXISTS inventory_num varchar(30);

CREATE INDEX IF NOT EXISTS pl_company_upper_name_ix ON pl_company (upper(name) varchar_pattern_ops);
CREATE INDEX IF NOT EXISTS pl_orgbox_login_ix ON pl_orgbox (login_info_id);

-- Web logins. A login may serve several people (an umbrella login); its password lives only as
-- a hash in pl_login_secret, which no session reads: the server's functions below set and test it.
CREATE SEQUENCE seq_pl_login_info;
CREATE TABLE pl_login_info (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_login_info'),
    domain_id integer NOT NULL REFERENCES pl_domain (id),
    login_name varchar(50) NOT NULL,
    allow_change_password integer,
    must_change_password integer NOT NULL DEFAULT 1,
    last_login_date timestamp,
    date_created timestamp NOT NULL DEFAULT sysdate()
);
CREATE UNIQUE INDEX pl_login_info_name_ix ON pl_login_info (domain_id, upper(login_name));
SELECT public.restrict_to_pool('pl_login_info', 'domain_id = ANY ((SELECT quendrix.session_domain_ids())::integer[])');
SELECT public.declare_owner('pl_login_info', 'domain');

CREATE TABLE pl_login_secret (
    login_info_id integer PRIMARY KEY REFERENCES pl_login_info (id) ON DELETE CASCADE,
    password_hash text NOT NULL
);
REVOKE ALL ON pl_login_secret FROM PUBLIC, zelto_user, zelto_admin;
SELECT public.declare_owner('pl_login_secret', 'server');

-- A login goes with the last person who uses it.
CREATE FUNCTION pl_orgbox_drop_unused_login() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF OLD.login_info_id IS NOT NULL
       AND (TG_OP = 'DELETE' OR NEW.login_info_id IS DISTINCT FROM OLD.login_info_id)
       AND NOT EXISTS (SELECT 1 FROM pl_orgbox o WHERE o.login_info_id = OLD.login_info_id) THEN
        DELETE FROM pl_login_info WHERE id = OLD.login_info_id;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER pl_orgbox_drop_unused_login AFTER UPDATE OF login_info_id OR DELETE ON pl_orgbox
    FOR EACH ROW EXECUTE FUNCTION pl_orgbox_drop_unused_login();

-- 1 when the login name is free in the person's domain (its own login aside), else 0. Names
-- identify logins: with passwords kept as hashes no two logins of a domain share a name.
CREATE FUNCTION pl_check_login_info(iorgboxid integer, susername varchar, spassword varchar DEFAULT NULL,
                                    OUT iresult integer)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    domain integer;
    own integer;
BEGIN
    SELECT c.domain_id, o.login_info_id INTO domain, own
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = iorgboxid;
    IF domain IS NULL OR btrim(coalesce(susername, '')) = '' THEN
        iresult := 0;
        RETURN;
    END IF;
    iresult := CASE WHEN EXISTS (SELECT 1 FROM pl_login_info li
                                 WHERE li.domain_id = domain AND upper(li.login_name) = upper(btrim(susername))
                                   AND li.id IS DISTINCT FROM own)
                    THEN 0 ELSE 1 END;
END
$$;

-- A new login for a person, linked in the same transaction, with a one-time password that the
-- person must change at the first web login. The password is returned once (for the mail to
-- the person) and kept only as a hash. Raises when the name is taken or the person unknown.
CREATE FUNCTION pl_create_login_info(iorgboxid integer, sloginname varchar,
                                     OUT ologininfoid integer, OUT spassword varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    domain integer;
    name text := btrim(coalesce(sloginname, ''));
BEGIN
    SELECT c.domain_id INTO domain
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = iorgboxid AND c.domain_id = ANY (quendrix.session_domain_ids());
    IF domain IS NULL THEN
        RAISE EXCEPTION 'No such person' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF name = '' THEN
        RAISE EXCEPTION 'Username can not be blank!';
    END IF;
    IF EXISTS (SELECT 1 FROM pl_login_info WHERE domain_id = domain AND upper(login_name) = upper(name)) THEN
        RAISE EXCEPTION 'Username already exists in Your Company Domain!';
    END IF;
    spassword := translate(encode(public.gen_random_bytes(9), 'base64'), '+/', 'xy');
    INSERT INTO pl_login_info (domain_id, login_name, must_change_password) VALUES (domain, name, 1)
    RETURNING id INTO ologininfoid;
    INSERT INTO pl_login_secret (login_info_id, password_hash)
    VALUES (ologininfoid, public.crypt(spassword, public.gen_salt('bf', 8)));
    UPDATE pl_orgbox SET login_info_id = ologininfoid WHERE id = iorgboxid;
END
$$;
REVOKE ALL ON FUNCTION pl_create_login_info(integer, varchar) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_create_login_info(integer, varchar) TO zelto_user, zelto_admin;

-- A new one-time password for a login of the session's domains, returned once.
CREATE FUNCTION pl_reset_login_password(ilogininfoid integer, OUT spassword varchar)
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_login_info
                   WHERE id = ilogininfoid AND domain_id = ANY (quendrix.session_domain_ids())) THEN
        RAISE EXCEPTION 'No such login' USING ERRCODE = 'insufficient_privilege';
    END IF;
    spassword := translate(encode(public.gen_random_bytes(9), 'base64'), '+/', 'xy');
    INSERT INTO pl_login_secret (login_info_id, password_hash)
    VALUES (ilogininfoid, public.crypt(spassword, public.gen_salt('bf', 8)))
    ON CONFLICT (login_info_id) DO UPDATE SET password_hash = EXCLUDED.password_hash;
    UPDATE pl_login_info SET must_change_password = 1 WHERE id = ilogininfoid;
END
$$;
REVOKE ALL ON FUNCTION pl_reset_login_password(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_reset_login_password(integer) TO zelto_user, zelto_admin;

-- Badges: the database gives the id and the check number, whatever the client sends, and keeps
-- the check number for the badge's life; a badge made valid leaves every other badge of its
-- person invalid.
CREATE FUNCTION pl_badge_keys() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.id := nextval('quendrix.seq_pl_badge');
        NEW.hash := floor(random() * 100000)::integer;
        NEW.date_created := sysdate();
    ELSE
        NEW.id := OLD.id;
        NEW.hash := OLD.hash;
        NEW.orgbox_id := OLD.orgbox_id;
    END IF;
    RETURN NEW;
END
$$;
ALTER TABLE pl_badge ALTER COLUMN id DROP DEFAULT, ALTER COLUMN hash DROP DEFAULT;
CREATE TRIGGER pl_badge_keys BEFORE INSERT OR UPDATE ON pl_badge FOR EACH ROW EXECUTE FUNCTION pl_badge_keys();

CREATE FUNCTION pl_badge_one_valid() RETURNS trigger
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
BEGIN
    UPDATE pl_badge SET valid = 0 WHERE orgbox_id = NEW.orgbox_id AND id <> NEW.id AND valid <> 0;
    RETURN NULL;
END
$$;
CREATE TRIGGER pl_badge_one_valid AFTER INSERT OR UPDATE OF valid ON pl_badge
    FOR EACH ROW WHEN (NEW.valid = 1) EXECUTE FUNCTION pl_badge_one_valid();

-- The bidders view gains the bidder's notes and the company's credit limit (the sign-in desk).
CREATE OR REPLACE VIEW vw_pl_buyer_orgbox WITH (security_invoker = true) AS
SELECT o.id, c.code AS num, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax,
       o.email, o.active, o.active AS orgbox_active, c.domain_id, c.id AS company_id,
       c.code AS company_code, c.name AS company_name, c.company_type_id, c.active AS company_active,
       c.on_account AS company_on_account, o.notes AS bidder_notes, c.credit_limit AS company_credit_limit
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
WHERE o.type = 6;

-- Bidders with their company: the Buyers list.
CREATE VIEW v_pl_buyers WITH (security_invoker = true) AS
SELECT o.id, c.code AS num, o.name, o.address1, o.address2, o.city, o.state, o.zip, o.phone, o.fax, o.email,
       o.active, o.active AS orgbox_active, nvl(o.is_company_owner, 0) AS owner,
       c.id AS company_id, c.code AS company_code, c.name AS company_name, c.active AS company_active,
       ct.name AS company_type, c.company_type_id,
       c.address AS company_address, c.city AS company_city, c.state AS company_state, c.zip AS company_zip,
       c.phone AS company_phone, c.fax AS company_fax, c.email AS company_email,
       o.paid_amount, o.paid_date, o.paid_thru,
       c.paid_amount AS company_paid_amount, c.paid_date AS company_paid_date, c.paid_thru AS company_paid_thru,
       c.sales_tax_number, c.dealer_license, c.dealer_expiration_date, c.salvage_license,
       c.salvage_expiration_date, c.letter_of_use,
       (SELECT min(l.expiration_date) FROM pl_license l
        WHERE l.object_type = 1 AND l.object_id = c.id AND nvl(l.active, 1) = 1) AS company_license_expiration,
       (SELECT min(l.expiration_date) FROM pl_license l
        WHERE l.object_type = 2 AND l.object_id = o.id AND nvl(l.active, 1) = 1) AS bidder_license_expiration,
       nvl(o.badge_pending, 0) AS badge_pending,
       nvl(c.contact_method, 'None') AS contact_method, nvl(c.send_sale_list_method, 'None') AS send_sale_list_method,
       CASE WHEN li.id IS NULL THEN 0 ELSE 1 END AS has_web_login, li.login_name AS web_login_name,
       0 AS vb_exist, 0 AS vb_1, 0 AS vb_2, 0 AS vb_3,
       o.on_account, o.credit_limit, c.on_account AS company_on_account, c.credit_limit AS company_credit_limit,
       nvl(c.auto_delivery, 0) AS auto_delivery, nvl(c.auto_draft_fee, 0) AS auto_draft,
       nvl(c.auto_misc_fee, 0) AS auto_misc, nvl(c.auto_gate_fee, 0) AS auto_gate,
       nvl(c.auto_load_fee, 0) AS auto_load, nvl(c.auto_title_fee, 0) AS auto_title,
       o.notes AS bidder_notes, c.manual_alarm,
       c.bfp_id, bfp.plan_code AS bfp_code, bfp.plan_name AS bfp_name,
       o.inventory_num, o.name_for_title, c.natb_num,
       upper(c.name) AS upper_company_name, upper(o.name) AS upper_name, c.domain_id
FROM pl_orgbox o
JOIN pl_company c ON c.id = o.company_id
LEFT JOIN pl_company_type ct ON ct.id = c.company_type_id
LEFT JOIN pl_login_info li ON li.id = o.login_info_id
LEFT JOIN pl_bfp bfp ON bfp.id = c.bfp_id
WHERE o.type = 6;

-- The buyer companies, for picking one (combining two companies).
CREATE VIEW vw_pl_company_buyer WITH (security_invoker = true) AS
SELECT c.id, c.code, c.name, c.city, c.state, c.zip, c.phone, c.active, c.domain_id, c.company_type_id
FROM pl_company c
WHERE nvl(c.is_buyer, 0) = 1
   OR EXISTS (SELECT 1 FROM pl_orgbox o WHERE o.company_id = c.id AND o.type = 6);

-- The bidders of an auction with what they bought: the sign-in desk's register.
CREATE VIEW vw_pl_auction_buyers WITH (security_invoker = true) AS
SELECT ab.auction_id, ab.buyer_id, ab.paddle_num, ab.checkin_date, ab.checkout_date, ab.guests,
       ab.registered_date,
       CASE WHEN nvl(ab.online_bidder, 0) = 0 THEN 0 ELSE 1 END AS online_bidder,
       o.name, c.code AS num, c.name AS company_name, c.id AS company_id,
       (SELECT count(1) FROM pl_auction_buyers ab2
        JOIN pl_orgbox o2 ON o2.id = ab2.buyer_id
        JOIN pl_company c2 ON c2.id = o2.company_id
        WHERE ab2.auction_id = ab.auction_id AND c2.code IS NOT DISTINCT FROM c.code) AS num_number,
       (SELECT count(1) FROM pl_auction_inventory ai
        WHERE ai.auction_id = ab.auction_id AND ai.buyer_id = ab.buyer_id
          AND (nvl(ai.is_sold, 0) > 0 OR ai.willcall = 'Yes')) AS car_num_bought,
       (SELECT count(1) FROM pl_auction_inventory ai
        WHERE ai.auction_id = ab.auction_id AND ai.buyer_id = ab.buyer_id AND ai.willcall = 'Yes') AS car_num_willcall,
       (SELECT nvl(sum(nvl(ai.sale_amount, 0) + nvl(ai.buyer_fee, 0) + nvl(ai.draft_fee, 0) + nvl(ai.misc_fee, 0)
                       + nvl(ai.gate_fee, 0) + nvl(ai.load_fee, 0) + nvl(ai.title_fee, 0) + nvl(ai.delivery_fee, 0)
                       + nvl(ai.internet_fee, 0) + nvl(ai.tax_fee, 0) + nvl(ai.late_fee, 0)
                       + nvl(ai.storage_fee, 0)), 0)
        FROM pl_auction_inventory ai
        WHERE ai.auction_id = ab.auction_id AND ai.buyer_id = ab.buyer_id AND nvl(ai.is_sold, 0) > 0) AS car_amount
FROM pl_auction_buyers ab
LEFT JOIN pl_orgbox o ON o.id = ab.buyer_id
LEFT JOIN pl_company c ON c.id = o.company_id;

-- The sign-in check of a bidder for an auction: 2 when the bidder or its company is inactive
-- (or either is not the session's to see), 1 with warnings (an alarm message, an expired
-- licence or registration, unpaid purchases), else 0. SREGDESC says why, one reason a line.
CREATE FUNCTION pl_check_bidder_badge(ibidderid integer, iauctionid integer,
                                      OUT iregstatus integer, OUT sregdesc varchar)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    b record;
    reasons text[] := '{}';
    today timestamp := trunc(sysdate());
BEGIN
    SELECT o.active AS bidder_active, c.active AS company_active, c.manual_alarm, o.paid_amount, o.paid_thru,
           c.paid_amount AS company_paid_amount, c.paid_thru AS company_paid_thru, o.id, c.id AS company_id
    INTO b
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = ibidderid AND o.type = 6;
    IF NOT FOUND OR NOT EXISTS (SELECT 1 FROM pl_auction a WHERE a.id = iauctionid) THEN
        iregstatus := 2;
        sregdesc := 'Bidder or auction not found';
        RETURN;
    END IF;
    IF nvl(b.bidder_active, 0) = 0 THEN
        reasons := reasons || 'Bidder is not active'::text;
    END IF;
    IF nvl(b.company_active, 0) = 0 THEN
        reasons := reasons || 'Buyer company is not active'::text;
    END IF;
    IF cardinality(reasons) > 0 THEN
        iregstatus := 2;
        sregdesc := array_to_string(reasons, chr(10));
        RETURN;
    END IF;
    IF btrim(coalesce(b.manual_alarm, '')) <> '' THEN
        reasons := reasons || ('Alarm: ' || btrim(b.manual_alarm));
    END IF;
    IF EXISTS (SELECT 1 FROM pl_license l
               WHERE nvl(l.active, 1) = 1 AND l.expiration_date < today
                 AND ((l.object_type = 1 AND l.object_id = b.company_id) OR (l.object_type = 2 AND l.object_id = b.id))) THEN
        reasons := reasons || 'License expired'::text;
    END IF;
    IF (b.paid_amount IS NOT NULL AND b.paid_thru < today)
       OR (b.company_paid_amount IS NOT NULL AND b.company_paid_thru < today) THEN
        reasons := reasons || 'Registration dues expired'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_inventory i
               WHERE i.buyer_id = b.id AND i.sale_date IS NOT NULL AND i.paid_date IS NULL) THEN
        reasons := reasons || 'Has unpaid purchases'::text;
    END IF;
    IF cardinality(reasons) > 0 THEN
        iregstatus := 1;
        sregdesc := array_to_string(reasons, chr(10));
    ELSE
        iregstatus := 0;
        sregdesc := 'OK';
    END IF;
END
$$;

-- The comment rules, with the move of a company's comments by usp_pl_combine_buyers.
CREATE OR REPLACE FUNCTION comment_author_rules() RETURNS trigger
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    me quendrix.app_session_identity := quendrix.session_identity();
    old_row jsonb;
    new_row jsonb;
BEGIN
    IF me.user_id IS NULL THEN
        IF current_user::text IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin') THEN
            RAISE EXCEPTION 'This session has no registered user' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;

    IF TG_OP = 'INSERT' THEN
        NEW.user_id := me.user_id;
        -- Comments the program writes on a print are signed "system"; any other name is the
        -- session's own.
        IF lower(coalesce(NEW.username, '')) <> 'system' THEN
            NEW.username := left(me.user_name, 50);
        END IF;
        NEW.added_date := sysdate();
        RETURN NEW;
    END IF;

    IF TG_OP = 'DELETE' THEN
        IF me.is_admin THEN
            RETURN OLD;
        END IF;
        IF OLD.user_id IS DISTINCT FROM me.user_id THEN
            RAISE EXCEPTION 'You Can Not Delete Anyone Else''s Comments...' USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF trunc(OLD.added_date) < trunc(sysdate()) THEN
            RAISE EXCEPTION 'You Can Not Delete Old Comments...' USING ERRCODE = 'insufficient_privilege';
        END IF;
        RETURN OLD;
    END IF;

    -- Combining two buyer companies moves the old company's comments to the new one; only the
    -- schema's own functions (not a session role) move a comment, and nothing else of it.
    IF TG_TABLE_NAME = 'pl_company_comment'
       AND current_user::text NOT IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin')
       AND (to_jsonb(NEW) - 'company_id') = (to_jsonb(OLD) - 'company_id') THEN
        RETURN NEW;
    END IF;

    -- Marking a comment private or public is open to everyone who sees it.
    old_row := to_jsonb(OLD) - 'private';
    new_row := to_jsonb(NEW) - 'private';
    IF new_row = old_row THEN
        RETURN NEW;
    END IF;
    IF OLD.user_id IS DISTINCT FROM me.user_id THEN
        RAISE EXCEPTION 'You Can Not Change Anyone Else''s Comments...' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF new_row - 'cmts' <> old_row - 'cmts' THEN
        RAISE EXCEPTION 'The author, time and owner of a comment do not change' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF trunc(OLD.added_date) < trunc(sysdate()) THEN
        RAISE EXCEPTION 'You Can Not Change Old Comments...' USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;

-- Merges the old buyer company into the new one: every row that names the old company (by a
-- foreign key, a company_id column or a company licence) names the new one, and the old
-- company goes. Both must be buyer companies of one of the session's domains, the same one.
CREATE FUNCTION usp_pl_combine_buyers(new_buyer_id integer, old_buyer_id integer)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    col record;
BEGIN
    IF new_buyer_id IS NULL OR old_buyer_id IS NULL OR new_buyer_id = old_buyer_id THEN
        RAISE EXCEPTION 'You cannot combine Buyer Company with itself!!!';
    END IF;
    IF (SELECT count(*) FROM pl_company c
        WHERE c.id IN (new_buyer_id, old_buyer_id) AND c.domain_id = ANY (quendrix.session_domain_ids())) <> 2
       OR (SELECT count(DISTINCT c.domain_id) FROM pl_company c WHERE c.id IN (new_buyer_id, old_buyer_id)) <> 1 THEN
        RAISE EXCEPTION 'No such buyer companies' USING ERRCODE = 'insufficient_privilege';
    END IF;
    PERFORM 1 FROM pl_company WHERE id IN (new_buyer_id, old_buyer_id) ORDER BY id FOR UPDATE;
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
    UPDATE pl_license SET object_id = new_buyer_id WHERE object_type = 1 AND object_id = old_buyer_id;
    DELETE FROM pl_company WHERE id = old_buyer_id;
END
$$;
REVOKE ALL ON FUNCTION usp_pl_combine_buyers(integer, integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION usp_pl_combine_buyers(integer, integer) TO zelto_user, zelto_admin;

GRANT SELECT ON v_pl_buyers, vw_pl_company_buyer, vw_pl_auction_buyers TO zelto_user, zelto_admin;
