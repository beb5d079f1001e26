-- The salvage and wholesale records made cheaper, field for field the same: a month's file
-- repeats the same few buyers, pools and vendors over thousands of vehicles, so a party's fixed
-- fields are made once per party (a lateral subquery the planner keeps apart, OFFSET 0, and
-- caches per key) instead of once per vehicle; the ISO record no longer joins the vehicle, its
-- buyer and the buyer's company a second time, and asks whether the buyer dismantles once.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
