-- after: 0002_users_and_roles
-- The sign-in check of a bidder for an auction: 2 when the bidder or its company is inactive
-- (or either is not the session's to see), 1 with warnings (an alarm message, an expired
-- licence or registration, unpaid purchases), else 0. SREGDESC says why, one reason a line.
CREATE OR REPLACE FUNCTION quendrix.pl_check_bidder_badge(ibidderid bigint, iauctionid bigint, OUT iregstatus integer, OUT sregdesc character varying)
 RETURNS record
 LANGUAGE plpgsql
 STABLE
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    b record;
    reasons text[] := '{}';
    today timestamp := trunc(sysdate());
BEGIN
    SELECT o.active AS bidder_active, c.active AS company_active, c.manual_alarm, o.paid_amount, o.paid_thru,
           c.paid_amount AS company_paid_amount, c.paid_thru AS company_paid_thru, o.id, c.id AS company_id
    INTO b
    FROM pl_orgbox o JOIN pl_company c ON c.id = o.company_id
    WHERE o.id = ibidderid AND o.type = 6;
    IF NOT FOUND OR NOT EXISTS (SELECT 1 FROM pl_auction a WHERE a.id = iauctionid) THEN
        iregstatus := 2;
        sregdesc := 'Bidder or auction not found';
        RETURN;
    END IF;
    IF nvl(b.bidder_active, 0) = 0 THEN
        reasons := reasons || 'Bidder is not active'::text;
    END IF;
    IF nvl(b.company_active, 0) = 0 THEN
        reasons := reasons || 'Buyer company is not active'::text;
    END IF;
    IF cardinality(reasons) > 0 THEN
        iregstatus := 2;
        sregdesc := array_to_string(reasons, chr(10));
        RETURN;
    END IF;
    IF btrim(coalesce(b.manual_alarm, '')) <> '' THEN
        reasons := reasons || ('Alarm: ' || btrim(b.manual_alarm));
    END IF;
    IF EXISTS (SELECT 1 FROM pl_license l
               WHERE nvl(l.active, 1) = 1 AND l.expiration_date < today
                 AND ((l.object_type = 1 AND l.object_id = b.company_id) OR (l.object_type = 2 AND l.object_id = b.id))) THEN
        reasons := reasons || 'License expired'::text;
    END IF;
    IF (b.paid_amount IS NOT NULL AND b.paid_thru < today)
       OR (b.company_paid_amount IS NOT NULL AND b.company_paid_thru < today) THEN
        reasons := reasons || 'Registration dues expired'::text;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_inventory i
               WHERE i.buyer_id = b.id AND i.sale_date IS NOT NULL AND i.paid_date IS NULL) THEN
        reasons := reasons || 'Has unpaid purchases'::text;
    END IF;
    IF cardinality(reasons) > 0 THEN
        iregstatus := 1;
        sregdesc := array_to_string(reasons, chr(10));
    ELSE
        iregstatus := 0;
        sregdesc := 'OK';
    END IF;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_check_bidder_badge(ibidderid bigint, iauctionid bigint, OUT iregstatus integer, OUT sregdesc character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_bidder_badge(ibidderid bigint, iauctionid bigint, OUT iregstatus integer, OUT sregdesc character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_bidder_badge(ibidderid bigint, iauctionid bigint, OUT iregstatus integer, OUT sregdesc character varying) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_check_bidder_badge(ibidderid bigint, iauctionid bigint, OUT iregstatus integer, OUT sregdesc character varying) TO zelto_user;
