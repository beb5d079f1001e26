-- The Locate tab's NICB finds list the vehicles whose data the NICB report cannot use, to be
-- corrected in the car editor (its Elec.Info tab) or, for the insurer's code, in the office's
-- editor. The flags of the Locate view found nothing for a bad type or a missing office code,
-- and a make flag that looked at the year and the maker's name instead of the NICB make:
--   bad_nicb_type    the salvage kind is missing or none of the eight (0 to 7)
--   bad_nicb_make    the NICB make is missing or not a code of the NICB make list
--   bad_nicb_inscode the vehicle's office has no NICB code
-- The view is made again (its vehicle columns are read afresh) with the same names and rights.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_locate: its current text is db/routines/quendrix/v_pl_locate.sql

DROP VIEW IF EXISTS v_pl_locate;
