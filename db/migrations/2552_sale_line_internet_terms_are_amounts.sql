-- A sale line's internet buyer fee, its floor and ceiling and its sales tax percent are amounts
-- like every other number a session writes: 0 or more, never NaN or an infinity.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
ALTER TABLE pl_sale_line
    ADD CONSTRAINT internet_buyer_fee_amount CHECK (internet_buyer_fee >= 0 AND internet_buyer_fee < 'Infinity'),
    ADD CONSTRAINT internet_buyer_floor_amount CHECK (internet_buyer_floor >= 0 AND internet_buyer_floor < 'Infinity'),
    ADD CONSTRAINT internet_buyer_ceiling_amount CHECK (internet_buyer_ceiling >= 0 AND internet_buyer_ceiling < 'Infinity'),
    ADD CONSTRAINT sales_tax_percent_amount CHECK (sales_tax_percent >= 0 AND sales_tax_percent < 'Infinity');
