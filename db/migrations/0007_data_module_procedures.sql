-- The procedures behind the data module's shared datasets: dashboard counts, number generators,
-- buyer fee, bid clearing, bidder and paddle registration, the tow repossession copy, and the
-- exception-event package. OUT parameters carry the names the client reads them by.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The exception-event package. Each LOG_ procedure writes one row naming the event (the
-- procedure's name without LOG_), its ids and texts, the application user and pool of the
-- session (the settings zelto.user_id and zelto.pool_id that the server sets) and the time.
-- They run with the owner's rights: sessions cannot write the log any other way.
CREATE SCHEMA pkg_pl_except_event;
GRANT USAGE ON SCHEMA pkg_pl_except_event TO zelto_user, zelto_admin;
