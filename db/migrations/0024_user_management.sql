-- User management: one-time passwords that must be changed at the next login, login filters
-- by domain, user and address, sub-role descriptions, and the role routines of the
-- administrators' user management.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Set with a one-time password that an administrator gave out; the server lets such a login
-- do nothing but change the password, which clears it. Only the server's login role writes it.
ALTER TABLE app_users ADD COLUMN must_change_password integer NOT NULL DEFAULT 0
    CHECK (must_change_password IN (0, 1));
GRANT SELECT (must_change_password) ON app_users TO zelto_user, zelto_admin;
GRANT UPDATE (must_change_password) ON app_users TO zelto_auth;

ALTER TABLE app_subroles ADD COLUMN description varchar(200);

-- Users denied login: "*" stands for every application, domain or user. An address row lets a
-- denied user in from that address; only rows of type IP count, compared with the address the
-- server sees (addresses a client reports about itself prove nothing).
CREATE SEQUENCE seq_app_filters;
CREATE TABLE app_filters (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_filters'),
    appname varchar(50) NOT NULL DEFAULT '*',
    domainname varchar(20) NOT NULL DEFAULT '*',
    username varchar(50) NOT NULL DEFAULT '*'
);
CREATE SEQUENCE seq_app_filters_ip;
CREATE TABLE app_filters_ip (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_filters_ip'),
    app_filters_id integer NOT NULL REFERENCES app_filters (id) ON DELETE CASCADE,
    type varchar(10) NOT NULL DEFAULT 'IP',
    value varchar(100) NOT NULL,
    notes varchar(200)
);
CREATE INDEX app_filters_ip_filter_ix ON app_filters_ip (app_filters_id);

DO $$
BEGIN
    PERFORM public.restrict_to_admins(t)
    FROM unnest(ARRAY['app_filters', 'app_filters_ip']::regclass[]) AS t;
END
$$;
GRANT SELECT ON app_filters, app_filters_ip TO zelto_auth;
-- Routine quendrix.fn_get_user_roles: its current text is db/routines/quendrix/fn_get_user_roles.sql
-- Routine quendrix.copy_role: its current text is db/routines/quendrix/copy_role.sql
-- Routine quendrix.delete_role: its current text is db/routines/quendrix/delete_role.sql
-- Routine quendrix.app_security_next_version: its current text is db/routines/quendrix/app_security_next_version.sql
CREATE TRIGGER app_security_version BEFORE UPDATE ON app_security
    FOR EACH ROW EXECUTE FUNCTION app_security_next_version();
