-- after: 0025_monitors_and_partner_exchange
CREATE OR REPLACE VIEW quendrix.dba_jobs WITH (security_invoker=true) AS
 SELECT app_jobs.job,
    app_jobs.log_user,
    app_jobs.schema_user,
    app_jobs.last_date,
    app_jobs.next_date,
    app_jobs.job_interval,
    app_jobs.what
   FROM app_jobs;
REVOKE ALL ON quendrix.dba_jobs FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.dba_jobs TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.dba_jobs TO zelto_user;
