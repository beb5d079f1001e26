-- after: 0002_users_and_roles
-- The NICB make code of a make as typed or decoded: the make's own row (case and blanks
-- ignored), else a make given as its code, else the longest listed make the text begins with
-- ("Chevrolet Truck" is Chevrolet); null when none fits.
CREATE OR REPLACE FUNCTION quendrix.pl_get_nicb_make(smake text, OUT snicb_make character varying)
 RETURNS character varying
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT m.code
    FROM quendrix.pl_nicb_make m
    WHERE nullif(btrim(smake), '') IS NOT NULL
      AND (upper(m.make) = upper(btrim(smake))
           OR m.code = upper(btrim(smake))
           OR upper(btrim(smake)) LIKE upper(m.make) || ' %'
           OR upper(btrim(smake)) LIKE upper(m.make) || '-%')
    ORDER BY upper(m.make) = upper(btrim(smake)) DESC, m.code = upper(btrim(smake)) DESC, length(m.make) DESC
    LIMIT 1
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_get_nicb_make(smake text, OUT snicb_make character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_nicb_make(smake text, OUT snicb_make character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_nicb_make(smake text, OUT snicb_make character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_nicb_make(smake text, OUT snicb_make character varying) TO zelto_user;
