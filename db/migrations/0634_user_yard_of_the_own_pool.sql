-- A user's yard ("Set Yard...", the users grid) names a yard by its number alone: it must be
-- one of the yards the session sees.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

SELECT public.restrict_links('quendrix.app_users', 'location_id', 'quendrix.pl_location');
