-- after: 0025_monitors_and_partner_exchange
-- The pool of a message the partner web page received: the pool of the network yard the message
-- names (NationalYardID inside its escaped XMLDATA). Where the pools of several yards have that
-- national yard id, the one whose stored partner user name and password the message carries;
-- none, or still several: no pool (the message is the operator's to sort out). Reads every pool's
-- yards and their stored passwords, with its owner's rights; called by the receiving trigger only.
CREATE OR REPLACE FUNCTION pkg_brenlow.fromweb_pool(idata text)
 RETURNS integer
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    body text := regexp_replace(regexp_replace(coalesce(idata, ''), '&lt;', '<', 'gi'), '&gt;', '>', 'gi');
    s integer;
    e integer;
    doc xml;
    yard text;
    pools integer[];
BEGIN
    s := strpos(upper(body), '<XMLDATA>');
    e := strpos(upper(body), '</XMLDATA>');
    IF s = 0 OR e <= s THEN
        RETURN NULL;
    END IF;
    BEGIN
        doc := pkg_brenlow.parse(substr(body, s + 9, e - s - 9));
    EXCEPTION WHEN OTHERS THEN
        RETURN NULL;
    END;
    yard := pkg_brenlow.value_of(doc, 'NationalYardID');
    SELECT array_agg(DISTINCT y.pool_id) INTO pools FROM pl_network_yards y WHERE y.nationalyardid = yard;
    IF cardinality(pools) = 1 THEN
        RETURN pools[1];
    END IF;
    SELECT array_agg(DISTINCT y.pool_id) INTO pools
    FROM pl_network_yards y
    WHERE y.nationalyardid = yard AND y.in_username IS NOT NULL
      AND y.in_username = pkg_brenlow.value_of(doc, 'UserName')
      AND network_credential('pl_network_yards', y.id, 'in_password') = pkg_brenlow.value_of(doc, 'Password');
    RETURN CASE WHEN cardinality(pools) = 1 THEN pools[1] END;
END
$function$;
REVOKE ALL ON FUNCTION pkg_brenlow.fromweb_pool(idata text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
