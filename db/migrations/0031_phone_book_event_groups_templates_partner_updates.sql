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
-- Routine quendrix.event_group_keeps_type: its current text is db/routines/quendrix/event_group_keeps_type.sql
CREATE TRIGGER pl_event_group_type BEFORE UPDATE ON pl_event_group
    FOR EACH ROW EXECUTE FUNCTION event_group_keeps_type();
-- Routine quendrix.event_group_member_fits: its current text is db/routines/quendrix/event_group_member_fits.sql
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
-- Routine quendrix.web_domain_of: its current text is db/routines/quendrix/web_domain_of.sql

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
-- View quendrix.pl_not_template: its current text is db/routines/quendrix/pl_not_template.sql

-- Expands the template of an event for a web domain with the values of a user and a vehicle.
-- Placeholders, in subject, body and To address: {car.<column>} (the vehicle's columns),
-- {user.fullname}, {user.email}, {user.username}, {fullname}, {special}. A placeholder without
-- a value becomes empty. The template and the vehicle are read with the caller's rights.
-- retval 1: expanded; otherwise rsubj carries the reason.
CREATE SCHEMA pkg_pl_notify;
GRANT USAGE ON SCHEMA pkg_pl_notify TO zelto_user, zelto_admin;
-- Routine pkg_pl_notify.expand_email_template: its current text is db/routines/pkg_pl_notify/expand_email_template.sql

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
