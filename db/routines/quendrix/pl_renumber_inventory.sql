-- after: 0002_users_and_roles
CREATE OR REPLACE FUNCTION quendrix.pl_renumber_inventory(ipositions text)
 RETURNS TABLE(stock bigint, done integer, message text)
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    pool integer := quendrix.session_pool_id();
    line text;
    parts text[];
    new_row text;
    new_slot text;
    n integer;
BEGIN
    FOREACH line IN ARRAY string_to_array(coalesce(ipositions, ''), E'\n') LOOP
        CONTINUE WHEN trim(line) = '';
        parts := string_to_array(line, E'\t');
        stock := NULL;
        done := 0;
        new_row := upper(trim(coalesce(parts[2], '')));
        new_slot := upper(trim(coalesce(parts[3], '')));
        IF trim(coalesce(parts[1], '')) !~ '^\d{1,18}$' THEN
            message := format('Bad Stock # "%s".', left(parts[1], 30));
        ELSIF length(new_row) > 3 OR length(new_slot) > 3 THEN
            stock := trim(parts[1])::bigint;
            message := 'Row and slot take at most 3 characters.';
        ELSE
            stock := trim(parts[1])::bigint;
            BEGIN
                UPDATE pl_inventory i SET lot_row = nullif(new_row, ''), lot_slot = nullif(new_slot, '')
                WHERE i.ctrl_num = stock AND (pool IS NULL OR i.pool_id = pool);
                GET DIAGNOSTICS n = ROW_COUNT;
                IF n = 0 THEN
                    message := format('Stock #%s is not a vehicle of this pool.', stock);
                ELSE
                    done := 1;
                    message := '';
                END IF;
            EXCEPTION WHEN OTHERS THEN
                message := SQLERRM;
            END;
        END IF;
        RETURN NEXT;
    END LOOP;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_renumber_inventory(ipositions text) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_renumber_inventory(ipositions text) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_renumber_inventory(ipositions text) TO zelto_user;
