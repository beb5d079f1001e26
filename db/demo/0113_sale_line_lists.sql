-- Demo: a vehicle of the demo pool whose DPV was paid, sold through its copy (stock number "100"
-- in front of its own), so that a list holding the paid vehicle's stock number places the copy.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

WITH paid AS (
    SELECT I.id, I.pool_id, I.ctrl_num
    FROM pl_inventory I JOIN pl_pool P ON P.id = I.pool_id AND P.code = 'DEMO'
    WHERE I.dpv_paid_date IS NULL AND I.ctrl_num BETWEEN 1 AND 999999
      AND NOT EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.inventory_id = I.id)
    ORDER BY I.id DESC LIMIT 1),
marked AS (
    UPDATE pl_inventory I SET dpv_paid_date = trunc(sysdate()) - 3 FROM paid WHERE I.id = paid.id RETURNING I.*)
INSERT INTO pl_inventory (pool_id, ctrl_num, dpv_original_id, created_date, filing_id, adjuster_id, location_id, claim_num,
                          vin, year, make, model, color, acv)
SELECT m.pool_id, ('100' || m.ctrl_num::text)::bigint, m.id, sysdate(), m.filing_id, m.adjuster_id, m.location_id,
       m.claim_num, m.vin, m.year, m.make, m.model, m.color, m.acv
FROM marked m;
