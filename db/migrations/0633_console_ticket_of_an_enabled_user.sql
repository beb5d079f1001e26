-- A console ticket lasts twelve hours; a user disabled meanwhile must not open a bidding
-- console with one given out before.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
