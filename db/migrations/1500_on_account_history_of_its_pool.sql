-- A buyer account's history is its pool's. An account holds one pool's money, but its history
-- rows carried no pool, so the Buyer On Account Report and the buyer editors' On Account page of
-- every pool of the domain listed the changes other pools made to the shared company's account.
-- A history row now names the pool whose money moved (the session's, written by the routines
-- that move a balance or set a limit); a session reads its own pool's rows only.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

ALTER TABLE pl_company_onaccount ADD COLUMN pool_id integer REFERENCES pl_pool (id);
ALTER TABLE pl_orgbox_onaccount ADD COLUMN pool_id integer REFERENCES pl_pool (id);
COMMENT ON COLUMN pl_company_onaccount.pool_id IS 'the pool whose money the change moved (or whose limit it set)';
COMMENT ON COLUMN pl_orgbox_onaccount.pool_id IS 'the pool whose money the change moved (or whose limit it set)';

-- Earlier rows: the pool of the receipt that made them, else the pool that keeps the account.
UPDATE pl_company_onaccount H
SET pool_id = coalesce((SELECT R.pool_id FROM pl_buyer_payment_receipt R WHERE R.id = H.receipt_id),
                       (SELECT C.account_pool_id FROM pl_company C WHERE C.id = H.company_id));
UPDATE pl_orgbox_onaccount H
SET pool_id = coalesce((SELECT R.pool_id FROM pl_buyer_payment_receipt R WHERE R.id = H.receipt_id),
                       (SELECT O.account_pool_id FROM pl_orgbox O WHERE O.id = H.orgbox_id));

-- Still hanging on a company (or bidder) of the session's domains, and now of the session's pool
-- (a row no pool can be named for stays readable, as before).
ALTER POLICY pool_rows ON pl_company_onaccount
    USING (EXISTS (SELECT 1 FROM quendrix.pl_company p WHERE p.id = company_id)
           AND (pool_id IS NULL OR pool_id = (SELECT quendrix.session_pool_id())))
    WITH CHECK (EXISTS (SELECT 1 FROM quendrix.pl_company p WHERE p.id = company_id)
                AND (pool_id IS NULL OR pool_id = (SELECT quendrix.session_pool_id())));
ALTER POLICY pool_rows ON pl_orgbox_onaccount
    USING (EXISTS (SELECT 1 FROM quendrix.pl_orgbox p WHERE p.id = orgbox_id)
           AND (pool_id IS NULL OR pool_id = (SELECT quendrix.session_pool_id())))
    WITH CHECK (EXISTS (SELECT 1 FROM quendrix.pl_orgbox p WHERE p.id = orgbox_id)
                AND (pool_id IS NULL OR pool_id = (SELECT quendrix.session_pool_id())));

-- Routine quendrix.pl_account_move: its current text is db/routines/quendrix/pl_account_move.sql
-- Routine quendrix.pl_set_credit_limit: its current text is db/routines/quendrix/pl_set_credit_limit.sql

-- Buyer On Account: the changes between the two days of each account of the login's buyer
-- domain that the login's pool made: a company's, or for the public buyers company each bidder's.
CALL public.put_report_sql(ARRAY['BuyerOnAccountReport.frf'], $sql$
SELECT C.code AS BUYER_NUM, C.name AS COMPANY_NAME, OA.who AS BIDDER_NAME, OA.the_date AS THE_DATE, OA.text AS TEXT,
 OA.amount AS AMOUNT
FROM (SELECT cast(:domain_id as integer) AS domain_id, to_date(cast(:start_date as text), 'DD-MON-YYYY') AS start_day,
 to_date(cast(:end_date as text), 'DD-MON-YYYY') AS end_day, session_pool_id() AS pool_id) PRM
JOIN pl_company C ON C.domain_id = PRM.domain_id AND C.is_buyer = 1
JOIN LATERAL (
 SELECT '' AS who, A.the_date, A.text, A.amount FROM pl_company_onaccount A
 WHERE A.company_id = C.id AND nvl(C.company_type_id, 0) <> 12 AND nvl(A.pool_id, PRM.pool_id) = PRM.pool_id
 UNION ALL
 SELECT B.name, A.the_date, A.text, A.amount FROM pl_orgbox B JOIN pl_orgbox_onaccount A ON A.orgbox_id = B.id
 WHERE B.company_id = C.id AND nvl(C.company_type_id, 0) = 12 AND nvl(A.pool_id, PRM.pool_id) = PRM.pool_id
) OA ON OA.the_date >= PRM.start_day AND OA.the_date < PRM.end_day + 1
ORDER BY C.name, OA.the_date
$sql$);
