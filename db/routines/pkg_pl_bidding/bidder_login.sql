-- after: 2900_routines_take_64_bit_keys
-- The bidders a web login name may stand for: one for each domain whose login of that name
-- belongs to exactly one active, approved bidder (a login several approved bidders share stands
-- for none), in the order of their ids. Logins are unique by name in their domain only: the
-- password or ticket the bid server is shown decides which of them logs in.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.bidder_login(ilogin character varying, OUT bidder_id bigint, OUT password_hash character varying)
 RETURNS SETOF record
 LANGUAGE sql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
    WITH named AS MATERIALIZED (
        SELECT li.id AS login_id, o.id, s.password_hash
        FROM pl_login_info li
        JOIN pl_login_secret s ON s.login_info_id = li.id
        JOIN pl_orgbox o ON o.login_info_id = li.id AND o.type = 6 AND o.active = 1
        JOIN pl_company c ON c.id = o.company_id AND c.active = 1 AND c.domain_id = li.domain_id
        WHERE upper(li.login_name) = upper(btrim(ilogin))),
    candidates AS MATERIALIZED (
        SELECT login_id, id, password_hash FROM named WHERE pkg_pl_bidding.vb_approved(id))
    SELECT c.id, c.password_hash::varchar FROM candidates c
    WHERE (SELECT count(*) FROM candidates d WHERE d.login_id = c.login_id) = 1
    ORDER BY c.id
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.bidder_login(ilogin character varying, OUT bidder_id bigint, OUT password_hash character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.bidder_login(ilogin character varying, OUT bidder_id bigint, OUT password_hash character varying) TO zelto_auth;
