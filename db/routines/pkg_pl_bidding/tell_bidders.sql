-- after: 0068_live_bidding
CREATE OR REPLACE FUNCTION pkg_pl_bidding.tell_bidders(ipayload character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    IF ipayload IS NULL OR octet_length(ipayload) > 7000
       OR (ipayload !~ '^[0-9a-f]{1,16} [0-9]{1,10} (((\*|[0-9]{1,10}(\+[0-9]{1,10})*)=[0-9]{1,9})(,(\*|[0-9]{1,10}(\+[0-9]{1,10})*)=[0-9]{1,9})*)?$'
           AND ipayload !~ '^[0-9a-f]{1,16} direct [A-Za-z0-9._:\[\]-]{1,255}:[0-9]{1,5}$') THEN
        RAISE EXCEPTION 'Not a count of bidders: %', left(ipayload, 100);
    END IF;
    PERFORM pg_notify('zelto_vb_users', ipayload);
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.tell_bidders(ipayload character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.tell_bidders(ipayload character varying) TO zelto_auth;
