-- after: 0031_phone_book_event_groups_templates_partner_updates
CREATE OR REPLACE FUNCTION pkg_pl_notify.expand_email_template(sevent_key character varying, ndomainid integer, nuserid integer, ncarid bigint, sfullname character varying, sspcl character varying, OUT retval integer, OUT rsubj character varying, OUT rbody character varying, OUT rto character varying, OUT rbcc character varying)
 RETURNS record
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    tmpl qx_not_template%ROWTYPE;
    vals jsonb;
    car jsonb;
    usr jsonb;
    texts text[];
    i integer;
    m text[];
BEGIN
    retval := 0;
    SELECT * INTO tmpl FROM qx_not_template t
    WHERE t.event_key = sevent_key AND t.car_domainid = ndomainid
    ORDER BY t.id LIMIT 1;
    IF NOT FOUND THEN
        rsubj := format('No template for event %s of domain %s', coalesce(sevent_key, ''), coalesce(ndomainid, 0));
        RETURN;
    END IF;
    SELECT to_jsonb(v) INTO car FROM pl_inventory v WHERE v.id = ncarid;
    SELECT jsonb_build_object('fullname', u.fullname, 'email', u.email, 'username', u.username)
      INTO usr FROM app_users u WHERE u.id = nuserid;
    vals := jsonb_build_object('fullname', sfullname, 'special', sspcl);
    texts := ARRAY[tmpl.ssubj, tmpl.sbody, tmpl.stoaddress];
    FOR i IN 1 .. 3 LOOP
        FOR m IN SELECT regexp_matches(coalesce(texts[i], ''), '\{([a-z_]+)(?:\.([a-z0-9_]+))?\}', 'gi') LOOP
            texts[i] := replace(texts[i], '{' || m[1] || coalesce('.' || m[2], '') || '}',
                                coalesce(CASE
                                             WHEN m[2] IS NULL THEN vals ->> lower(m[1])
                                             WHEN lower(m[1]) = 'car' THEN car ->> lower(m[2])
                                             WHEN lower(m[1]) = 'user' THEN usr ->> lower(m[2])
                                         END, ''));
        END LOOP;
    END LOOP;
    rsubj := texts[1];
    rbody := texts[2];
    rto := texts[3];
    rbcc := tmpl.sreturnaddress;
    retval := 1;
EXCEPTION WHEN OTHERS THEN
    retval := 0;
    rsubj := SQLERRM;
    rbody := NULL;
    rto := NULL;
    rbcc := NULL;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_notify.expand_email_template(sevent_key character varying, ndomainid integer, nuserid integer, ncarid bigint, sfullname character varying, sspcl character varying, OUT retval integer, OUT rsubj character varying, OUT rbody character varying, OUT rto character varying, OUT rbcc character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_notify.expand_email_template(sevent_key character varying, ndomainid integer, nuserid integer, ncarid bigint, sfullname character varying, sspcl character varying, OUT retval integer, OUT rsubj character varying, OUT rbody character varying, OUT rto character varying, OUT rbcc character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_notify.expand_email_template(sevent_key character varying, ndomainid integer, nuserid integer, ncarid bigint, sfullname character varying, sspcl character varying, OUT retval integer, OUT rsubj character varying, OUT rbody character varying, OUT rto character varying, OUT rbcc character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION pkg_pl_notify.expand_email_template(sevent_key character varying, ndomainid integer, nuserid integer, ncarid bigint, sfullname character varying, sspcl character varying, OUT retval integer, OUT rsubj character varying, OUT rbody character varying, OUT rto character varying, OUT rbcc character varying) TO zelto_user;
