-- The pool's phone book, the event groups, the web domains with their mail notification
-- templates and the template expansion, and the partner's vehicle update messages.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The shared address book of a pool's staff.
CREATE SEQUENCE seq_pl_roladex;
CREATE TABLE pl_roladex (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_roladex'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    name varchar(50),
    company varchar(100),
    phone_business varchar(20),
    phone_home varchar(20),
    phone_mobile varchar(20),
    phone_pager varchar(20),
    phone_alternative1 varchar(20),
    phone_alternative2 varchar(20),
    fax varchar(20),
    email varchar(50),
    website varchar(50),
    notes varchar(4000),
    address varchar(25),
    city varchar(25),
    state varchar(2),
    zip varchar(10),
    migration_id integer
);
CREATE INDEX pl_roladex_pool_ix ON pl_roladex (pool_id, name);
SELECT public.restrict_to_pool('pl_roladex', 'pool_id = (SELECT quendrix.session_pool_id())');

-- Groups of inventory events (string type 42) of one kind, VENDOR or BUYER, per pool. A group
-- keeps its kind: its members were chosen for it. A group with members is not deleted.
CREATE SEQUENCE seq_pl_event_group;
CREATE TABLE pl_event_group (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_event_group'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    name varchar(128) NOT NULL,
    type varchar(128) NOT NULL DEFAULT 'VENDOR' CHECK (type IN ('VENDOR', 'BUYER'))
);
CREATE INDEX pl_event_group_pool_ix ON pl_event_group (pool_id);
SELECT public.restrict_to_pool('pl_event_group', 'pool_id = (SELECT quendrix.session_pool_id())');

CREATE SEQUENCE seq_pl_event_group_detail;
CREATE TABLE pl_event_group_detail (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_event_group_detail'),
    group_id integer NOT NULL REFERENCES pl_event_group (id),
    event_id integer NOT NULL REFERENCES qx_string (id),
    finished integer
);
CREATE INDEX pl_event_group_detail_group_ix ON pl_event_group_detail (group_id);
SELECT public.restrict_to_pool('pl_event_group_detail',
                               'group_id IN (SELECT g.id FROM quendrix.pl_event_group g)');

CREATE FUNCTION event_group_keeps_type() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.type IS DISTINCT FROM OLD.type THEN
        RAISE EXCEPTION 'An event group keeps its type';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_event_group_type BEFORE UPDATE ON pl_event_group
    FOR EACH ROW EXECUTE FUNCTION event_group_keeps_type();

-- A member's event is an inventory event of the group's kind.
CREATE FUNCTION event_group_member_fits() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM qx_string s JOIN pl_event_group g ON g.id = NEW.group_id
                   WHERE s.id = NEW.event_id AND s.stringtype = 42 AND upper(s.svalue1) = g.type) THEN
        RAISE EXCEPTION 'The event is not an event of the group''s type';
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER pl_event_group_detail_fits BEFORE INSERT OR UPDATE ON pl_event_group_detail
    FOR EACH ROW EXECUTE FUNCTION event_group_member_fits();

-- The public web sites: one row per web domain with the pools it serves (a comma list of pool
-- ids) and its meta tags; configuration, written by the administrator tier.
CREATE TABLE domain (
    domainid integer PRIMARY KEY,
    pool_ids varchar(1000),
    meta_keywords text,
    meta_description varchar(255),
    meta_robots varchar(255),
    meta_title varchar(255)
);
SELECT public.restrict_to_admins('domain');

-- The web domain of a pool: the first domain whose list holds the pool id as a whole item;
-- 0 when none does.
CREATE FUNCTION web_domain_of(ipool_id integer) RETURNS integer
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
    SELECT coalesce((SELECT min(d.domainid) FROM domain d
                     WHERE strpos(',' || replace(d.pool_ids, ' ', '') || ',', ',' || ipool_id || ',') > 0), 0)
$$;

-- Mail notification templates per web domain. A session sees and edits only the templates of
-- its pool's web domain; a pool without one sees none. Written by the administrator tier.
CREATE SEQUENCE seq_qx_not_template;
CREATE TABLE qx_not_template (
    id integer PRIMARY KEY DEFAULT nextval('seq_qx_not_template'),
    user_code varchar(16),
    event_key varchar(2) NOT NULL,
    car_domainid integer NOT NULL REFERENCES domain (domainid),
    sdesc varchar(50),
    stoaddress varchar(512),
    sfromaddress varchar(120),
    sreturnaddress varchar(120),
    ssubj varchar(120),
    sbody varchar(4000),
    ssql varchar(4000)
);
CREATE INDEX qx_not_template_domain_ix ON qx_not_template (car_domainid, event_key);
SELECT public.restrict_to_admins('qx_not_template');
ALTER TABLE qx_not_template ENABLE ROW LEVEL SECURITY;
CREATE POLICY domain_rows ON qx_not_template TO zelto_user, zelto_admin
    USING (car_domainid = (SELECT quendrix.web_domain_of(quendrix.session_pool_id())))
    WITH CHECK (car_domainid = (SELECT quendrix.web_domain_of(quendrix.session_pool_id())));
CREATE POLICY server_rows ON qx_not_template TO zelto_auth USING (true) WITH CHECK (true);
CREATE VIEW pl_not_template WITH (security_invoker = true) AS SELECT * FROM qx_not_template;

-- Expands the template of an event for a web domain with the values of a user and a vehicle.
-- Placeholders, in subject, body and To address: {car.<column>} (the vehicle's columns),
-- {user.fullname}, {user.email}, {user.username}, {fullname}, {special}. A placeholder without
-- a value becomes empty. The template and the vehicle are read with the caller's rights.
-- retval 1: expanded; otherwise rsubj carries the reason.
CREATE SCHEMA pkg_pl_notify;
GRANT USAGE ON SCHEMA pkg_pl_notify TO zelto_user, zelto_admin;

CREATE FUNCTION pkg_pl_notify.expand_email_template(sevent_key varchar, ndomainid integer, nuserid integer,
                                                    ncarid integer, sfullname varchar, sspcl varchar,
                                                    OUT retval integer, OUT rsubj varchar, OUT rbody varchar,
                                                    OUT rto varchar, OUT rbcc varchar)
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
DECLARE
    tmpl qx_not_template%ROWTYPE;
    vals jsonb;
    car jsonb;
    usr jsonb;
    texts text[];
    i integer;
    m text[];
BEGIN
    retval := 0;
    SELECT * INTO tmpl FROM qx_not_template t
    WHERE t.event_key = sevent_key AND t.car_domainid = ndomainid
    ORDER BY t.id LIMIT 1;
    IF NOT FOUND THEN
        rsubj := format('No template for event %s of domain %s', coalesce(sevent_key, ''), coalesce(ndomainid, 0));
        RETURN;
    END IF;
    SELECT to_jsonb(v) INTO car FROM pl_inventory v WHERE v.id = ncarid;
    SELECT jsonb_build_object('fullname', u.fullname, 'email', u.email, 'username', u.username)
      INTO usr FROM app_users u WHERE u.id = nuserid;
    vals := jsonb_build_object('fullname', sfullname, 'special', sspcl);
    texts := ARRAY[tmpl.ssubj, tmpl.sbody, tmpl.stoaddress];
    FOR i IN 1 .. 3 LOOP
        FOR m IN SELECT regexp_matches(coalesce(texts[i], ''), '\{([a-z_]+)(?:\.([a-z0-9_]+))?\}', 'gi') LOOP
            texts[i] := replace(texts[i], '{' || m[1] || coalesce('.' || m[2], '') || '}',
                                coalesce(CASE
                                             WHEN m[2] IS NULL THEN vals ->> lower(m[1])
                                             WHEN lower(m[1]) = 'car' THEN car ->> lower(m[2])
                                             WHEN lower(m[1]) = 'user' THEN usr ->> lower(m[2])
                                         END, ''));
        END LOOP;
    END LOOP;
    rsubj := texts[1];
    rbody := texts[2];
    rto := texts[3];
    rbcc := tmpl.sreturnaddress;
    retval := 1;
EXCEPTION WHEN OTHERS THEN
    retval := 0;
    rsubj := SQLERRM;
    rbody := NULL;
    rto := NULL;
    rbcc := NULL;
END
$$;
GRANT EXECUTE ON FUNCTION pkg_pl_notify.expand_email_template(varchar, integer, integer, integer, varchar, varchar)
    TO zelto_user, zelto_admin;

-- Vehicle updates exchanged with the partner as XML. carid is the partner's stock number of
-- an incoming message (lot_stage >= 0) and the vehicle's own key of an outgoing one (lot_stage
-- < 0). Sessions read them and may only ask for a message to be processed again.
CREATE SEQUENCE seq_copart_xml_in;
CREATE TABLE copart_xml_in (
    id integer PRIMARY KEY DEFAULT nextval('seq_copart_xml_in'),
    carid varchar(30) NOT NULL,
    created timestamp NOT NULL DEFAULT sysdate(),
    processed timestamp,
    lot_stage integer NOT NULL DEFAULT 0,
    status varchar(4000),
    override integer NOT NULL DEFAULT 0,
    xml_data text
);
CREATE INDEX copart_xml_in_carid_ix ON copart_xml_in (carid, created);
REVOKE ALL ON copart_xml_in FROM zelto_user, zelto_admin;
GRANT SELECT ON copart_xml_in TO zelto_user, zelto_admin;
GRANT UPDATE (processed, override) ON copart_xml_in TO zelto_user, zelto_admin;
GRANT SELECT, INSERT, UPDATE ON copart_xml_in TO zelto_auth;
GRANT USAGE ON SEQUENCE seq_copart_xml_in TO zelto_auth;
