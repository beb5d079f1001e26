-- The network vehicle's editor also writes the pickup date, type, secondary damage, internal
-- status, title code, title sent to, zone, route, driver, tow fee and the tow-in page's fields:
-- its routine takes more parameters, so the one of the old parameters goes and the routine is
-- made again from its file.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
DROP FUNCTION IF EXISTS pkg_pl_dovrel.update_network_car(bigint, character varying, integer, character varying, character varying,
    character varying, character varying, character varying, character varying, character varying, character varying,
    character varying, character varying, integer, integer, numeric, numeric, character varying, bigint, bigint, bigint,
    timestamp without time zone, timestamp without time zone, timestamp without time zone, timestamp without time zone, integer,
    character varying, character varying, character varying, character varying, character varying, character varying,
    character varying, character varying, character varying, character varying, character varying);
