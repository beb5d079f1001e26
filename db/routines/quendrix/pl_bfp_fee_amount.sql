-- after: 0002_users_and_roles
-- One buyer fee of a plan for a vehicle sold on isale and ending (off lot or paid) on iend:
-- the fee starts at its start rule plus its periods; each rate row frees its Free Periods and
-- charges its units for every period after them until the next row takes over; "%" units are
-- percent of the amount. The fixed fee is added; then the minimum (only for a fee that came to
-- something) and the maximum. An unused fee is 0.
CREATE OR REPLACE FUNCTION quendrix.pl_bfp_fee_amount(ifee bigint, isale pg_catalog.date, iend pg_catalog.date, iamount numeric DEFAULT 0)
 RETURNS numeric
 LANGUAGE plpgsql
 STABLE
AS $function$
DECLARE
    fee pl_bfp_fee;
    start_day pg_catalog.date;
    total numeric := 0;
    rate record;
BEGIN
    SELECT * INTO fee FROM pl_bfp_fee WHERE id = ifee;
    IF fee.id IS NULL OR nvl(fee.not_calculated, 0) <> 0 OR isale IS NULL OR iend IS NULL THEN
        RETURN 0;
    END IF;
    start_day := pl_add_periods(pl_bfp_start_date(isale, fee.date_start), fee.date_start_plus_periods,
                                coalesce(fee.period_name, 'Day(s)'));
    FOR rate IN SELECT R.*, lead(nvl(R.free_periods, 0)) OVER (ORDER BY nvl(R.free_periods, 0), R.id) AS upto
             FROM pl_bfp_fee_calc R WHERE R.bfp_fee_id = ifee LOOP
        DECLARE
            periods integer := pl_count_periods(start_day, iend, coalesce(rate.period_name, fee.period_name, 'Day(s)'),
                                                nvl(fee.include_last_date, 0) <> 0);
            charged integer := greatest(0, least(periods, coalesce(rate.upto, periods)) - nvl(rate.free_periods, 0));
        BEGIN
            total := total + charged * CASE WHEN rate.unit_name = '%' THEN nvl(iamount, 0) * nvl(rate.unit_amount, 0) / 100
                                            ELSE nvl(rate.unit_amount, 0) END;
        END;
    END LOOP;
    total := total + nvl(fee.fixed_amount, 0);
    IF total = 0 THEN
        RETURN 0;
    END IF;
    RETURN pl_fee_clamp(total, fee.min_amount, fee.max_amount);
END
$function$;
REVOKE ALL ON FUNCTION quendrix.pl_bfp_fee_amount(ifee bigint, isale pg_catalog.date, iend pg_catalog.date, iamount numeric) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_fee_amount(ifee bigint, isale pg_catalog.date, iend pg_catalog.date, iamount numeric) TO zelto_admin;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_fee_amount(ifee bigint, isale pg_catalog.date, iend pg_catalog.date, iamount numeric) TO zelto_auth;
GRANT EXECUTE ON FUNCTION quendrix.pl_bfp_fee_amount(ifee bigint, isale pg_catalog.date, iend pg_catalog.date, iamount numeric) TO zelto_user;
