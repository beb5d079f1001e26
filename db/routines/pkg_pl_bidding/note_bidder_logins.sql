-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.note_bidder_logins(iauctions bigint[], ibidders bigint[], iusernames character varying[], iconnected boolean[])
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    IF cardinality(iauctions) IS DISTINCT FROM cardinality(ibidders)
       OR cardinality(iauctions) IS DISTINCT FROM cardinality(iusernames)
       OR cardinality(iauctions) IS DISTINCT FROM cardinality(iconnected) THEN
        RAISE EXCEPTION 'The notes of logins do not match';
    END IF;
    FOR i IN 1 .. coalesce(cardinality(iauctions), 0) LOOP
        PERFORM pkg_pl_bidding.note_bidder_login(iauctions[i], ibidders[i], iusernames[i], iconnected[i]);
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.note_bidder_logins(iauctions bigint[], ibidders bigint[], iusernames character varying[], iconnected boolean[]) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.note_bidder_logins(iauctions bigint[], ibidders bigint[], iusernames character varying[], iconnected boolean[]) TO zelto_auth;
