-- A sale line's own terms for internet buyers, which the server's fee routines read beside its
-- fee schedules: the internet buyer fee with its floor and ceiling, and the sales tax percent.
ALTER TABLE pl_sale_line
    ADD COLUMN internet_buyer_fee numeric(12, 2),
    ADD COLUMN internet_buyer_floor numeric(12, 2),
    ADD COLUMN internet_buyer_ceiling numeric(12, 2),
    ADD COLUMN sales_tax_percent numeric(7, 3);
