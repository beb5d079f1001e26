-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_login(ilogin character varying, OUT bidder_id integer, OUT password_hash character varying)
 RETURNS record
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    WITH named AS MATERIALIZED (
        SELECT o.id, s.password_hash
        FROM pl_login_info li
        JOIN pl_login_secret s ON s.login_info_id = li.id
        JOIN pl_orgbox o ON o.login_info_id = li.id AND o.type = 6 AND o.active = 1
        JOIN pl_company c ON c.id = o.company_id AND c.active = 1 AND c.domain_id = li.domain_id
        WHERE upper(li.login_name) = upper(btrim(ilogin))),
    candidates AS MATERIALIZED (
        SELECT id, password_hash FROM named WHERE pkg_pl_bidding.vb_approved(id))
    SELECT id, password_hash::varchar FROM candidates WHERE (SELECT count(*) FROM candidates) = 1
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bidder_login(ilogin character varying, OUT bidder_id integer, OUT password_hash character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_login(ilogin character varying, OUT bidder_id integer, OUT password_hash character varying) TO zelto_auth;
