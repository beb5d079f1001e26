-- after: 2270_console_bid_keys
-- A console's bid under the console's own key: the key is written in the bid's own transaction
-- with the answer, so a bid sent again after its answer was lost (the connection went) is told
-- how the first one ended and never taken twice. A second arrival of the key while the first is
-- still running waits for it, then finds its answer. Keys are the user's own.
CREATE OR REPLACE FUNCTION pkg_pl_bidding.pl_placebid_keyed(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, sbidkey character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public', 'pg_temp'
AS $function$
DECLARE
    who integer := session_user_id();
    k record;
    r record;
BEGIN
    rextended := 0;
    rtopn_n := 0;
    IF sbidkey IS NULL OR sbidkey !~ '^[A-Za-z0-9_-]{1,64}$' OR who IS NULL THEN
        rretval := 0;
        rmsg := 'Invalid bid key';
        RETURN;
    END IF;
    INSERT INTO vb_console_bid_key (user_id, bid_key, outcome) VALUES (who, sbidkey, 0)
    ON CONFLICT (user_id, bid_key) DO NOTHING;
    IF NOT FOUND THEN
        SELECT * INTO k FROM vb_console_bid_key WHERE user_id = who AND bid_key = sbidkey;
        rretval := k.outcome;
        rmsg := k.message;
        RETURN;
    END IF;
    SELECT * INTO r FROM pkg_pl_bidding.pl_placebid(nbidderid, naliasid, nauctionid, ninventoryid, nbidamt, nisbidagent,
                                                    nisinternal, sloginternal, nvbid_type);
    rwinnerid := r.rwinnerid; rwinneraliasid := r.rwinneraliasid; ramt := r.ramt; rinc := r.rinc;
    rauctiontype := r.rauctiontype; rmsg := r.rmsg; rextended := r.rextended; rtopn_n := r.rtopn_n; rretval := r.rretval;
    UPDATE vb_console_bid_key SET outcome = coalesce(rretval, 0), message = left(rmsg, 200)
    WHERE user_id = who AND bid_key = sbidkey;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_bidding.pl_placebid_keyed(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, sbidkey character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.pl_placebid_keyed(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, sbidkey character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_bidding.pl_placebid_keyed(nbidderid bigint, naliasid integer, nauctionid bigint, ninventoryid bigint, nbidamt double precision, nisbidagent integer, nisinternal integer, sloginternal character varying, nvbid_type integer, sbidkey character varying, OUT rwinnerid bigint, OUT rwinneraliasid integer, OUT ramt numeric, OUT rinc numeric, OUT rauctiontype character varying, OUT rmsg character varying, OUT rextended integer, OUT rtopn_n integer, OUT rretval integer) TO zelto_user;
