-- Placing by a typed run number (the vehicle lists, the car editor and check-in) places the
-- vehicle as the sale-line building does: the number typed is the position in the line, the run
-- number stored is the line's prefix and that position ("A003", held by the run-number trigger),
-- no number means after the last vehicle of that line, a vehicle already in the auction moves
-- there, and a past auction or a line the auction does not use is refused alike. The typed
-- number alone was stored before, with no position, so the vehicle stood in no sale-line window
-- and ran under a number of no line; the next number came from the highest digits of the whole
-- auction; and a past auction took vehicles.
--
-- The callers' contract holds: the same parameters, the refusal in error_message, and
-- run_number the position taken (as text), from which the vehicle lists ask for the next one.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION usp_pl_addcar_to_sale_line(iinventory_id integer, iauction_id integer, isale_line_id integer,
                                           irun_number text, OUT error_message text, OUT run_number text)
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    run text := nullif(trim(coalesce(irun_number, '')), '');
    pos integer := -1;
    placed numeric;
BEGIN
    IF run IS NOT NULL THEN
        IF run !~ '^[0-9]{1,6}$' THEN
            error_message := format('Run #%s is not a run number (1 to 999)', run);
            RETURN;
        END IF;
        -- 0 is the callers' "at the end of the line", as no number is.
        pos := nullif(run::integer, 0);
        pos := coalesce(pos, -1);
    END IF;
    SELECT p.new_run_number, p.error_message INTO placed, error_message
    FROM usp_pl_addcar_to_sale_line(iauction_id, isale_line_id, iinventory_id, pos, 0) p;
    error_message := coalesce(error_message, '');
    IF error_message = '' THEN
        run_number := placed::integer::text;
    END IF;
END
$$;
