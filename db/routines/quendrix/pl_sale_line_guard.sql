-- after: 0002_users_and_roles
-- Locks the sale line of the auction for the rest of the transaction. The refusal as text, empty
-- when the line may be changed: it must be a line of an auction of the session's pool (the row
-- policies hide any other), open, and of an auction not in the past unless the session is of the
-- administrator tier. Without iline_required a vehicle's line that the auction does not list (the
-- car editor's and check-in's placements need no such row) is taken as it is.
CREATE OR REPLACE FUNCTION quendrix.pl_sale_line_guard(iauction bigint, isale_line bigint, iline_required boolean DEFAULT true)
 RETURNS text
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    auction record;
BEGIN
    SELECT A.code, A.the_date INTO auction FROM pl_auction A WHERE A.id = iauction;
    IF NOT FOUND THEN
        RETURN format('Auction %s is not an auction of this pool', iauction);
    END IF;
    PERFORM 1 FROM pl_auction_sale_line ASL
    WHERE ASL.auction_id = iauction AND ASL.sale_line_id = isale_line
    FOR UPDATE;
    IF NOT FOUND AND iline_required THEN
        RETURN format('Sale line %s is not a sale line of auction "%s"', isale_line, auction.code);
    END IF;
    IF auction.the_date < trunc(sysdate()) AND NOT session_is_admin() THEN
        RETURN format('You cannot edit Sale "%s", as its date is in the past.', auction.code);
    END IF;
    RETURN '';
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_sale_line_guard(iauction bigint, isale_line bigint, iline_required boolean) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_guard(iauction bigint, isale_line bigint, iline_required boolean) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_sale_line_guard(iauction bigint, isale_line bigint, iline_required boolean) TO zelto_user;
