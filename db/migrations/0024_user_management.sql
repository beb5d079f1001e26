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

-- The roles and sub-roles a user holds, as one text for the user list's export.
CREATE FUNCTION fn_get_user_roles(p_user_id integer) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT string_agg(coalesce(r.role, s.role), ', ' ORDER BY a.appid, a.roleid)
    FROM quendrix.app_access a
    LEFT JOIN quendrix.app_roles r ON r.id = a.roleid
    LEFT JOIN quendrix.app_subroles s ON s.id = a.roleid
    WHERE a.userid = p_user_id
$$;

-- A new role with the tabs and rules of the given one; returns its id. Runs with the caller's
-- rights, so only administrators' sessions get past the tables' grants.
CREATE FUNCTION copy_role(roleid integer) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    new_id integer;
BEGIN
    INSERT INTO quendrix.app_roles (appid, role, description, external, tabs, is_admin)
    SELECT r.appid, left('Copy of ' || r.role, 50), r.description, r.external, r.tabs, r.is_admin
    FROM quendrix.app_roles r WHERE r.id = copy_role.roleid
    RETURNING id INTO new_id;
    IF new_id IS NULL THEN
        RAISE EXCEPTION 'Role % does not exist', copy_role.roleid;
    END IF;
    INSERT INTO quendrix.app_security (appid, userid, form, control, value, formmode)
    SELECT s.appid, new_id, s.form, s.control, s.value, s.formmode
    FROM quendrix.app_security s WHERE s.userid = copy_role.roleid;
    RETURN new_id;
END
$$;

-- Deletes a role with its sub-roles and their rules. A role that users still hold is refused:
-- deleting it would leave them unable to log in without anybody having chosen that.
CREATE FUNCTION delete_role(roleid integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM quendrix.app_access a
               WHERE a.roleid = delete_role.roleid
                  OR a.roleid IN (SELECT s.id FROM quendrix.app_subroles s WHERE s.parent_role = delete_role.roleid)) THEN
        RAISE EXCEPTION 'The role is still given to users';
    END IF;
    DELETE FROM quendrix.app_security
    WHERE userid = delete_role.roleid
       OR userid IN (SELECT s.id FROM quendrix.app_subroles s WHERE s.parent_role = delete_role.roleid);
    DELETE FROM quendrix.app_roles WHERE id = delete_role.roleid;
END
$$;

-- Rule rows edited directly (the administrators' user management edits the table row by row)
-- move their version on too, so that a rule-set save loaded before refuses to overwrite them.
CREATE FUNCTION app_security_next_version() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.version IS NOT DISTINCT FROM OLD.version THEN
        NEW.version := OLD.version + 1;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER app_security_version BEFORE UPDATE ON app_security
    FOR EACH ROW EXECUTE FUNCTION app_security_next_version();
