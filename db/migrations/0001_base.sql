-- The owner schema and the Oracle-compatible functions every later migration relies on.
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA IF NOT EXISTS quendrix;

-- orafce's schema must come before pg_catalog, or PostgreSQL's own to_date, substr and trunc win.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET search_path = quendrix, oracle, pg_catalog, public',
                   current_database());
END
$$;
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
