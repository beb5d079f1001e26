-- Run-number slots of sale lines: default layouts (auction 0) per sale line of the pool, or for
-- any sale line (sale line 0), copied onto an auction; each slot can carry a reservation fee,
-- be blocked or prime, and be held for one dealer or one dealer type. Every change comes
-- through one routine per action, which names its column from a fixed list and reports its
-- failure.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_auction_reserves;
CREATE TABLE pl_auction_reserves (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_auction_reserves'),
    auction_id integer NOT NULL DEFAULT 0,
    sale_line_id integer NOT NULL DEFAULT 0,
    seq_order integer NOT NULL CHECK (seq_order BETWEEN 1 AND 999),
    company_id integer REFERENCES pl_company (id),
    company_type_id integer REFERENCES pl_company_type (id),
    reserve_fee numeric(12, 2) NOT NULL DEFAULT 0,
    pool_id integer NOT NULL DEFAULT quendrix.session_pool_id() REFERENCES pl_pool (id),
    blocked integer NOT NULL DEFAULT 0 CHECK (blocked IN (0, 1)),
    prime integer NOT NULL DEFAULT 0 CHECK (prime IN (0, 1)),
    UNIQUE (pool_id, auction_id, sale_line_id, seq_order)
);
CREATE INDEX pl_auction_reserves_auction_ix ON pl_auction_reserves (auction_id, sale_line_id, seq_order);
SELECT public.restrict_to_pool('pl_auction_reserves', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.declare_owner('pl_auction_reserves', 'pool');
GRANT SELECT, INSERT, UPDATE, DELETE ON pl_auction_reserves TO zelto_user, zelto_admin;
GRANT USAGE, SELECT ON SEQUENCE seq_pl_auction_reserves TO zelto_user, zelto_admin;

-- The slots of the list ("1,2,3") that are the session pool's; a bad list is refused.
CREATE FUNCTION pl_reserves_of(iids text) RETURNS SETOF integer
LANGUAGE plpgsql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    IF coalesce(iids, '') !~ '^\d{1,9}(,\d{1,9})*$' THEN
        RAISE EXCEPTION 'Bad list of run # slots';
    END IF;
    RETURN QUERY SELECT R.id FROM pl_auction_reserves R WHERE R.id = ANY (string_to_array(iids, ',')::integer[]);
END
$$;

-- Appends icount slots (fee 0) after the last one of the pool's default layout of the sale line.
-- The layout stays within 1 to 999.
CREATE FUNCTION pl_reserves_add_slots(isale_line integer, icount integer) RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    pool integer := session_pool_id();
    last_slot integer;
BEGIN
    -- One clerk at a time on the layouts.
    LOCK TABLE pl_auction_reserves IN SHARE ROW EXCLUSIVE MODE;
    SELECT coalesce(max(R.seq_order), 0) INTO last_slot FROM pl_auction_reserves R
    WHERE R.pool_id = pool AND R.auction_id = 0 AND R.sale_line_id = isale_line;
    IF icount IS NULL OR last_slot + icount <= 0 OR last_slot + icount >= 1000 THEN
        RAISE EXCEPTION E'Sale Line Length can be 1..999!\r\nYour Total Length is %', last_slot + coalesce(icount, 0);
    END IF;
    IF icount <= 0 THEN
        RETURN;
    END IF;
    IF isale_line <> 0 AND NOT EXISTS (SELECT 1 FROM pl_sale_line L WHERE L.id = isale_line) THEN
        RAISE EXCEPTION 'Sale line % is not a sale line of this pool', isale_line;
    END IF;
    INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, reserve_fee, pool_id)
    SELECT 0, isale_line, last_slot + g, 0, pool FROM generate_series(1, icount) g;
END
$$;

-- Sets blocked, prime (0 or 1) or reserve_fee (0 or more) on the listed slots.
CREATE FUNCTION pl_reserves_set(iids text, icolumn text, ivalue numeric) RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    IF lower(icolumn) IN ('blocked', 'prime') THEN
        IF ivalue IS NULL OR ivalue NOT IN (0, 1) THEN
            RAISE EXCEPTION '% takes 0 or 1', lower(icolumn);
        END IF;
    ELSIF lower(icolumn) = 'reserve_fee' THEN
        IF ivalue IS NULL OR ivalue < 0 OR ivalue > 9999999999 THEN
            RAISE EXCEPTION 'Invalid fee amount';
        END IF;
    ELSE
        RAISE EXCEPTION 'Column % cannot be set here', left(icolumn, 40);
    END IF;
    -- The column name comes from the list above only.
    EXECUTE format('UPDATE pl_auction_reserves SET %I = $1 WHERE id IN (SELECT pl_reserves_of($2))', lower(icolumn))
        USING ivalue, iids;
END
$$;

-- Holds the listed slots for a dealer (icompany) or a dealer type (itype): only those not
-- blocked and held for neither.
CREATE FUNCTION pl_reserves_hold(iids text, icompany integer, itype integer) RETURNS integer
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    n integer;
BEGIN
    IF (icompany IS NULL) = (itype IS NULL) THEN
        RAISE EXCEPTION 'Give either a dealer or a dealer type';
    END IF;
    IF icompany IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pl_company C WHERE C.id = icompany) THEN
        RAISE EXCEPTION 'Dealer % is not a company this pool sees', icompany;
    END IF;
    UPDATE pl_auction_reserves SET company_id = icompany, company_type_id = itype
    WHERE id IN (SELECT pl_reserves_of(iids)) AND nvl(blocked, 0) = 0 AND company_id IS NULL AND company_type_id IS NULL;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$$;

-- Clears the dealer ('company_id'), the dealer type ('company_type_id') or both ('all').
CREATE FUNCTION pl_reserves_clear(iids text, icolumn text) RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    IF lower(icolumn) NOT IN ('company_id', 'company_type_id', 'all') THEN
        RAISE EXCEPTION 'Column % cannot be cleared here', left(icolumn, 40);
    END IF;
    UPDATE pl_auction_reserves
    SET company_id = CASE WHEN lower(icolumn) IN ('company_id', 'all') THEN NULL ELSE company_id END,
        company_type_id = CASE WHEN lower(icolumn) IN ('company_type_id', 'all') THEN NULL ELSE company_type_id END
    WHERE id IN (SELECT pl_reserves_of(iids));
END
$$;

CREATE FUNCTION pl_reserves_delete(iids text) RETURNS void
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM pl_auction_reserves WHERE id IN (SELECT pl_reserves_of(iids));
END
$$;

-- Lays the default layouts onto an auction that has no slots yet: each sale line of the auction
-- gets a copy of its own layout, or of the pool's any-line layout when it has none (positions,
-- fees, blocked and prime; no holders). The number of slots added.
CREATE FUNCTION pl_reserves_add_default_layout(iauction integer) RETURNS integer
LANGUAGE plpgsql SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
DECLARE
    pool integer := session_pool_id();
    n integer;
BEGIN
    LOCK TABLE pl_auction_reserves IN SHARE ROW EXCLUSIVE MODE;
    PERFORM 1 FROM pl_auction A WHERE A.id = iauction AND A.pool_id = pool;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Auction % is not an auction of this pool', iauction;
    END IF;
    IF EXISTS (SELECT 1 FROM pl_auction_reserves R WHERE R.auction_id = iauction) THEN
        RETURN 0;
    END IF;
    INSERT INTO pl_auction_reserves (auction_id, sale_line_id, seq_order, reserve_fee, pool_id, blocked, prime)
    SELECT iauction, ASL.sale_line_id, R.seq_order, R.reserve_fee, pool, R.blocked, R.prime
    FROM pl_auction_sale_line ASL
    JOIN pl_auction_reserves R ON R.pool_id = pool AND R.auction_id = 0
     AND R.sale_line_id = CASE WHEN EXISTS (SELECT 1 FROM pl_auction_reserves D WHERE D.pool_id = pool
                                            AND D.auction_id = 0 AND D.sale_line_id = ASL.sale_line_id)
                               THEN ASL.sale_line_id ELSE 0 END
    WHERE ASL.auction_id = iauction;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END
$$;

-- The run numbers still free for the vehicle: every free slot held for its dealer or the
-- dealer's type, then per auction and sale line the lowest free slot held for nobody; limited to
-- the session pool's auctions, to one auction, one sale line and one date when given (0 / null:
-- any). A slot is free when no vehicle of the auction sits at its position in its sale line.
CREATE FUNCTION pl_available_run_numbers(iinventory integer, iauction integer, isale_line integer, idate date)
RETURNS TABLE (id integer, auction_date timestamp, auction_id integer, auction_code varchar, sale_line_id integer,
               sale_line_name varchar, sale_line_prefix varchar, seq_order integer, run_number text, company_id integer,
               company_name varchar, company_type_id integer, company_type_name varchar, reserve_fee numeric,
               blocked integer, prime integer, reserved integer)
LANGUAGE sql STABLE SET search_path = quendrix, oracle, pg_catalog, pg_temp AS $$
    WITH dealer AS (
        SELECT C.id AS company_id, C.company_type_id FROM pl_inventory I
        JOIN pl_orgbox O ON O.id = I.filing_id JOIN pl_company C ON C.id = O.company_id
        WHERE I.id = iinventory),
    slots AS (
        SELECT R.*, A.the_date, A.code, SL.name, SL.sale_line_prefix AS prefix
        FROM pl_auction_reserves R
        JOIN pl_auction A ON A.id = R.auction_id
        JOIN pl_sale_line SL ON SL.id = R.sale_line_id
        WHERE R.auction_id <> 0 AND A.pool_id = session_pool_id()
          AND (iauction = 0 OR R.auction_id = iauction) AND (isale_line = 0 OR R.sale_line_id = isale_line)
          AND (idate IS NULL OR trunc(A.the_date) = idate)
          AND NOT EXISTS (SELECT 1 FROM pl_auction_inventory AI WHERE AI.auction_id = R.auction_id
                          AND AI.sale_line_id = R.sale_line_id AND AI.seq_order = R.seq_order)),
    lowest AS (
        SELECT DISTINCT ON (S.auction_id, S.sale_line_id) S.*, 0 AS is_reserved FROM slots S
        WHERE S.company_id IS NULL AND S.company_type_id IS NULL
        ORDER BY S.auction_id, S.sale_line_id, S.seq_order),
    chosen AS (
        SELECT S.*, CASE WHEN S.company_id IS NOT NULL THEN 1 ELSE 0 END AS is_reserved FROM slots S, dealer D
        WHERE S.company_id = D.company_id OR S.company_type_id = D.company_type_id
        UNION ALL
        SELECT * FROM lowest)
    SELECT X.id::integer, X.the_date::timestamp, X.auction_id::integer, X.code::varchar, X.sale_line_id::integer,
           X.name::varchar, X.prefix::varchar, X.seq_order::integer, X.prefix || lpad(X.seq_order::text, 3, '0'),
           X.company_id::integer, C.name::varchar, X.company_type_id::integer, T.name::varchar, X.reserve_fee::numeric,
           X.blocked::integer, X.prime::integer, X.is_reserved::integer
    FROM chosen X
    LEFT JOIN pl_company C ON C.id = X.company_id
    LEFT JOIN pl_company_type T ON T.id = X.company_type_id
    ORDER BY X.the_date, CASE WHEN X.company_id IS NULL THEN 1 ELSE 0 END,
             CASE WHEN X.company_type_id IS NULL THEN 1 ELSE 0 END, X.code, X.prefix, X.seq_order
$$;

DO $$
DECLARE
    f text;
BEGIN
    FOREACH f IN ARRAY ARRAY[
        'pl_reserves_of(text)',
        'pl_reserves_add_slots(integer, integer)',
        'pl_reserves_set(text, text, numeric)',
        'pl_reserves_hold(text, integer, integer)',
        'pl_reserves_clear(text, text)',
        'pl_reserves_delete(text)',
        'pl_reserves_add_default_layout(integer)',
        'pl_available_run_numbers(integer, integer, integer, date)']
    LOOP
        EXECUTE format('REVOKE ALL ON FUNCTION quendrix.%s FROM PUBLIC', f);
        EXECUTE format('GRANT EXECUTE ON FUNCTION quendrix.%s TO zelto_user, zelto_admin', f);
    END LOOP;
END
$$;
