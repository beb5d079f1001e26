-- after: 0002_users_and_roles
-- The owner schema comes first on the sessions' path: the name read without a schema is this.
CREATE OR REPLACE VIEW quendrix.pg_stat_activity WITH (security_invoker=true) AS
 SELECT own_activity.datid,
    own_activity.datname,
    own_activity.pid,
    own_activity.leader_pid,
    own_activity.usesysid,
    own_activity.usename,
    own_activity.application_name,
    own_activity.client_addr,
    own_activity.client_hostname,
    own_activity.client_port,
    own_activity.backend_start,
    own_activity.xact_start,
    own_activity.query_start,
    own_activity.state_change,
    own_activity.wait_event_type,
    own_activity.wait_event,
    own_activity.state,
    own_activity.backend_xid,
    own_activity.backend_xmin,
    own_activity.query_id,
    own_activity.query,
    own_activity.backend_type
   FROM own_activity() own_activity(datid, datname, pid, leader_pid, usesysid, usename, application_name, client_addr, client_hostname, client_port, backend_start, xact_start, query_start, state_change, wait_event_type, wait_event, state, backend_xid, backend_xmin, query_id, query, backend_type);
REVOKE ALL ON quendrix.pg_stat_activity FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT SELECT ON quendrix.pg_stat_activity TO zelto_admin;
GRANT SELECT ON quendrix.pg_stat_activity TO zelto_user;
