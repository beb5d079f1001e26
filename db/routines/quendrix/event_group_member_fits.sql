-- after: 0001_base
-- A member's event is an inventory event of the group's kind.
CREATE OR REPLACE FUNCTION quendrix.event_group_member_fits()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM qx_string s JOIN pl_event_group g ON g.id = NEW.group_id
                   WHERE s.id = NEW.event_id AND s.stringtype = 42 AND upper(s.svalue1) = g.type) THEN
        RAISE EXCEPTION 'The event is not an event of the group''s type';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.event_group_member_fits() FROM PUBLIC;
