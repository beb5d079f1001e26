-- The lienholder payout report: the lien paperwork of the vehicles the user selected, handed
-- over as one text of ids joined by commas. The text is bound and read as a list of whole
-- numbers; an item that is not one is left out, so the text never becomes part of the SQL.
-- The view reads with the session's rights: another pool's vehicles never show.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CALL public.put_report_sql(ARRAY['LienholderReport.frf'], $sql$
SELECT L.id, L.ctrl_num, L.claim_num, L.year, L.make, L.model, L.vin,
       coalesce(nullif(trim(L.owner_name), ''), L.owner) AS owner_name,
       coalesce(L.lienholder, L.lienholder_name) AS lienholder, L.lienholder_phone, L.payoff_account,
       L.payoff_amount, L.payoff_valid_date, L.lienholder_lg_requet_sent, L.lienholder_lg_received,
       L.owner_paperwork_signed, L.lienholder_money_sent, L.lienholder_lien_released
FROM v_pl_inventory_lien L
WHERE L.id IN (SELECT cast(trim(item) AS integer)
               FROM unnest(string_to_array(cast(:inventory_ids AS text), ',')) AS item
               WHERE trim(item) ~ '^[0-9]{1,9}$')
ORDER BY L.ctrl_num
$sql$);
