-- Combining two vendor companies, or two entities (offices, representatives, bidders) of a
-- company, deletes a row that every pool of the domain shares and moves what named it in all of
-- those pools: it is the administrator tier's work. No combine rewrites the settings of a pool
-- other than the session's: while another pool's settings name the company or the entity that
-- would go, the combine is refused and says which pool, whose administrator changes its setting
-- first. Combining bidders stays at the sign-in desk (it goes through the entities' combine on
-- the desk's behalf).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
