-- after: 2800_keys_a_session_drew
-- The name, in the schema key_counts, of the sequence that counts the keys a session's backend
-- draws (draw_key): its process number and the time it started, so that a later backend of the
-- same number starts a count of its own.
CREATE OR REPLACE FUNCTION quendrix.key_count_of(ipid integer, istarted timestamp with time zone)
 RETURNS text
 LANGUAGE sql
 IMMUTABLE
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$ SELECT format('backend_%s_%s', ipid, (extract(epoch FROM istarted) * 1000000)::bigint) $function$;
REVOKE ALL ON FUNCTION quendrix.key_count_of(ipid integer, istarted timestamp with time zone) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
