-- after: 0001_base
-- ---- Address book: the phone an entry is found by, as its digits alone ----------------------
-- The phone of the entry's kind (business phone for a business, home phone for a residence,
-- the other one when that is empty), reduced to its digits; NULL when it has none.
CREATE OR REPLACE FUNCTION quendrix.pl_address_book_phone_search()
 RETURNS trigger
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'public'
AS $function$
DECLARE
    phone text;
BEGIN
    IF nvl(NEW.business_location, 1) = 1 THEN
        phone := coalesce(nullif(trim(NEW.phone_business), ''), NEW.phone_home);
    ELSE
        phone := coalesce(nullif(trim(NEW.phone_home), ''), NEW.phone_business);
    END IF;
    NEW.phone_search := nullif(regexp_replace(coalesce(phone, ''), '[^0-9]', '', 'g'), '');
    RETURN NEW;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_address_book_phone_search() FROM PUBLIC;
