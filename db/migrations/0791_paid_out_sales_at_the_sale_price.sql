-- The reports that count vehicles by their own dates read a vehicle's sale amount as its sale
-- price (bid_paid), what the vendor's proceeds are figured from, not the last bid (bid_amt):
-- the pick-up/pay-out reports summed the bids of the vehicles paid out.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.vw_pl_report_vehicle: its current text is db/routines/quendrix/vw_pl_report_vehicle.sql
