-- Run-number fees and tows of vendor plans priced as the plans say. A vehicle's run number is
-- prime or regular by its slot in the sale line's run-number layout (the auction's own slots,
-- else the sale line's default layout, else the layout for any sale line); a vehicle without a
-- run number pays neither run fee. A run-number charge whose amount is left empty takes its
-- parent plan charge's amount. A vendor plan that names a tow plan prices its pickup tows from
-- that tow plan's table; without one, from the plan's own pickup-county table.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
