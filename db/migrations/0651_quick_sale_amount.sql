-- A quick sale stored its price only as the bid: the sale amount stayed empty, so the buyer's
-- percentage fees came to nothing, the buyer's total left out the price and the vendor's proceeds
-- missed it. A vehicle sold at its fixed price now carries that price as its sale amount too.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_qsale.qsale_car: its current text is db/routines/pkg_pl_qsale/qsale_car.sql
