-- after: 0001_base
CREATE OR REPLACE FUNCTION quendrix.event_group_keeps_type()
 RETURNS trigger
 LANGUAGE plpgsql
AS $function$
BEGIN
    IF NEW.type IS DISTINCT FROM OLD.type THEN
        RAISE EXCEPTION 'An event group keeps its type';
    END IF;
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.event_group_keeps_type() FROM PUBLIC;
