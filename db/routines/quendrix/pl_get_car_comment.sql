-- after: 0002_users_and_roles
-- Fax numbers are read through ufn_string_strip (0092): the letters and digits of a number as typed.
-- The value a vehicle's comments give a tag such as "[LOSS_CAUSE]" up to a moment: the rest of
-- the line the tag starts in the latest comment that holds it (the tag included), or NULL. It
-- runs with the session's rights, so only comments the session may read count.
CREATE OR REPLACE FUNCTION quendrix.pl_get_car_comment(inventory_id bigint, at_time timestamp without time zone, tag text)
 RETURNS character varying
 LANGUAGE sql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
    SELECT substring(c.cmts FROM strpos(c.cmts, tag) FOR
                     coalesce(nullif(strpos(substring(c.cmts FROM strpos(c.cmts, tag)), chr(13)), 0),
                              nullif(strpos(substring(c.cmts FROM strpos(c.cmts, tag)), chr(10)), 0),
                              length(c.cmts) + 1) - 1)
    FROM pl_inventory_comment c
    WHERE c.assignment_id = pl_get_car_comment.inventory_id
      AND c.added_date <= at_time
      AND strpos(c.cmts, tag) > 0
    ORDER BY c.added_date DESC, c.id DESC
    LIMIT 1
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_get_car_comment(inventory_id bigint, at_time timestamp without time zone, tag text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_car_comment(inventory_id bigint, at_time timestamp without time zone, tag text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_car_comment(inventory_id bigint, at_time timestamp without time zone, tag text) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_get_car_comment(inventory_id bigint, at_time timestamp without time zone, tag text) TO zelto_user;
