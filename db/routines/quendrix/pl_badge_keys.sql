-- after: 0001_base
-- Badges: the database gives the id and the check number, whatever the client sends, and keeps
-- the check number for the badge's life; a badge made valid leaves every other badge of its
-- person invalid. It runs with its owner's rights: no session draws from the badges' sequence.
CREATE OR REPLACE FUNCTION quendrix.pl_badge_keys()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.id := nextval('quendrix.seq_pl_badge');
        NEW.hash := floor(random() * 100000)::integer;
        NEW.date_created := sysdate();
    ELSE
        NEW.id := OLD.id;
        NEW.hash := OLD.hash;
        NEW.orgbox_id := OLD.orgbox_id;
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_badge_keys() FROM PUBLIC;
