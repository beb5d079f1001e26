-- A bidder's login (with his password, and with his ticket after a lost connection) looks for
-- his login name first and asks whether his registration is approved only of the rows found.
-- Planned from stale statistics (a thousand bidders just added) the approval check ran for
-- every bidder of the company before the name was compared: 20 ms a login, and a crowd coming
-- back at once waited half a minute for the last of them. Login names are compared without
-- their domain here, so the name needs an index of its own.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE INDEX IF NOT EXISTS pl_login_info_upper_name_ix ON pl_login_info (upper(login_name));
-- Routine pkg_pl_bidding.bidder_login: its current text is db/routines/pkg_pl_bidding/bidder_login.sql
