-- after: 0001_base
-- Stores a report text under its layouts' names, as the earlier document migrations did with a
-- temporary procedure of their own: kept from here on for the migrations that follow. Texts are
-- cut into pieces of at most 4000 characters at line ends (the client trims and joins them with a
-- space), so they carry no "--" comments. Only migrations call it.
CREATE OR REPLACE PROCEDURE public.put_report_sql(IN file_names text[], IN sql_text text)
 LANGUAGE plpgsql
 SET search_path TO 'quendrix', 'pg_catalog'
AS $procedure$
DECLARE
    rest text := trim(both E' \n\r\t' from sql_text);
    pieces text[] := '{}';
    cut integer;
    file_name text;
BEGIN
    WHILE length(rest) > 4000 LOOP
        cut := 4000 - strpos(reverse(substr(rest, 1, 4000)), E'\n') + 1;
        IF cut > 4000 THEN
            RAISE EXCEPTION 'report text for % has a line longer than 4000 characters', file_names;
        END IF;
        pieces := pieces || trim(both E' \n\r\t' from substr(rest, 1, cut - 1));
        rest := trim(both E' \n\r\t' from substr(rest, cut + 1));
    END LOOP;
    pieces := pieces || rest;
    IF array_length(pieces, 1) > 4 THEN
        RAISE EXCEPTION 'report text for % needs more than four pieces', file_names;
    END IF;
    FOREACH file_name IN ARRAY file_names LOOP
        DELETE FROM qx_string WHERE stringtype = 18 AND skey = '*' AND upper(sdesc) = upper(file_name);
        INSERT INTO qx_string (stringtype, skey, sdesc, svalue, svalue1, svalue2, svalue3)
        VALUES (18, '*', upper(file_name), pieces[1], pieces[2], pieces[3], pieces[4]);
    END LOOP;
END
$procedure$;
REVOKE ALL ON PROCEDURE public.put_report_sql(IN file_names text[], IN sql_text text) FROM PUBLIC;
