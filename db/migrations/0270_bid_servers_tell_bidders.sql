-- Several bid servers may serve the same auctions behind one address. Each tells the others how
-- many internet bidders follow which lanes of an auction on it, so that every console and bidder
-- sees the count of all of them: a notification on the channel zelto_vb_users,
-- "<server> <auction> <lanes>=<bidders>,..." (lanes "*" for every lane, else ids joined by '+').
-- The servers' login role may not notify directly; it goes through this function, which sends
-- nothing but a payload of that form.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_bidding.tell_bidders: its current text is db/routines/pkg_pl_bidding/tell_bidders.sql
