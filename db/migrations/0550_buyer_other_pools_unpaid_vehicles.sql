-- The buyer desk shows what its buyer still owes for vehicles bought in the other pools of the
-- session pool's buyer domain. The row policies keep a session to its own pool's vehicles, so the
-- desk's list of them was always empty; this reads them with the owner's rights and answers only
-- the list's columns: for a bidder of a buyer company of the domain, the sold, unpaid and still
-- open vehicles of the domain's other pools bought by that bidder (a public buyers company) or by
-- any bidder of its company (any other company). A bidder of another domain gets no rows.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_complex_payment.other_pools_unpaid_vehicles: its current text is db/routines/pkg_pl_complex_payment/other_pools_unpaid_vehicles.sql
