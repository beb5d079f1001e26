-- after: 0002_users_and_roles
CREATE OR REPLACE VIEW quendrix.v_db_sessions WITH (security_invoker=true) AS
 SELECT db_sessions.pid,
    db_sessions.program,
    db_sessions.machine,
    db_sessions.terminal,
    db_sessions.backend_start
   FROM db_sessions() db_sessions(pid, program, machine, terminal, backend_start);
REVOKE ALL ON quendrix.v_db_sessions FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_db_sessions TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_db_sessions TO zelto_user;
