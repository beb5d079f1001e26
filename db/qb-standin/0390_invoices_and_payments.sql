-- The accounting package's stand-in, in a database of its own (zelto_qb) reached through the
-- ODBC data source QB: what the exchange writes and reads, and how the package answers it.
-- An invoice line with FQSaveToCache 1 waits in the connection's cache; the line with 0 saves
-- an invoice of every waiting line and itself, and that invoice's id is what
-- sp_lastinsertid('InvoiceLine') answers on the same connection. The cache is a temporary table,
-- so it dies with the connection, as the package's cache does. Lines and payments naming an
-- account the package does not know are refused.
SET LOCAL search_path = public, pg_catalog;

CREATE TABLE "Account" (
    "FullName" text PRIMARY KEY,
    "AccountType" text NOT NULL CHECK ("AccountType" IN ('Income', 'Bank'))
);

CREATE SEQUENCE qb_txn_seq START 1001;

CREATE TABLE "Invoice" (
    "TxnID" text PRIMARY KEY DEFAULT 'INV-' || nextval('qb_txn_seq'),
    "RefNumber" text,
    "CustomerRefFullName" text,
    "TxnDate" date,
    "Memo" text,
    "Subtotal" numeric(14, 2) NOT NULL DEFAULT 0,
    "AppliedAmount" numeric(14, 2) NOT NULL DEFAULT 0
);

CREATE TABLE "InvoiceLine" (
    "LineID" serial PRIMARY KEY,
    "TxnID" text REFERENCES "Invoice" ("TxnID"),
    "CustomerRefFullName" text,
    "RefNumber" text,
    "InvoiceLineItemRefFullName" text,
    "InvoiceLineDesc" text,
    "InvoiceLineRate" numeric(14, 2),
    "InvoiceLineAmount" numeric(14, 2),
    "Memo" text,
    "TxnDate" date,
    "FQSaveToCache" integer
);

CREATE TABLE "ReceivePaymentLine" (
    "TxnID" text PRIMARY KEY DEFAULT 'PAY-' || nextval('qb_txn_seq'),
    "CustomerRefFullName" text,
    "RefNumber" text,
    "PaymentMethodRefFullName" text,
    "DepositToAccountRefFullName" text,
    "TotalAmount" numeric(14, 2),
    "AppliedToTxnPaymentAmount" numeric(14, 2),
    "AppliedToTxnTxnID" text REFERENCES "Invoice" ("TxnID"),
    "TxnDate" date,
    "Memo" text,
    "FQSaveToCache" integer
);

CREATE FUNCTION qb_require_account(name text, kind text) RETURNS void
LANGUAGE plpgsql
SET search_path = public, pg_catalog
AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM "Account" WHERE "FullName" = name AND "AccountType" = kind) THEN
        RAISE EXCEPTION 'Invalid reference to % account: %', kind, coalesce(name, '(none)');
    END IF;
END
$$;

CREATE FUNCTION qb_invoice_line_insert() RETURNS trigger
LANGUAGE plpgsql
SET search_path = public, pg_catalog, pg_temp
AS $$
DECLARE
    txn text;
BEGIN
    -- Lines this trigger moves out of the cache already belong to their invoice.
    IF NEW."TxnID" IS NOT NULL THEN
        RETURN NEW;
    END IF;
    PERFORM qb_require_account(NEW."InvoiceLineItemRefFullName", 'Income');
    IF to_regclass('pg_temp.qb_line_cache') IS NULL THEN
        CREATE TEMP TABLE qb_line_cache (LIKE public."InvoiceLine");
    END IF;
    IF coalesce(NEW."FQSaveToCache", 0) <> 0 THEN
        INSERT INTO pg_temp.qb_line_cache SELECT NEW.*;
        RETURN NULL;
    END IF;
    INSERT INTO "Invoice" ("RefNumber", "CustomerRefFullName", "TxnDate", "Memo")
    VALUES (NEW."RefNumber", NEW."CustomerRefFullName", NEW."TxnDate", NEW."Memo")
    RETURNING "TxnID" INTO txn;
    INSERT INTO "InvoiceLine" ("LineID", "TxnID", "CustomerRefFullName", "RefNumber", "InvoiceLineItemRefFullName", "InvoiceLineDesc",
                               "InvoiceLineRate", "InvoiceLineAmount", "Memo", "TxnDate", "FQSaveToCache")
    SELECT c."LineID", txn, c."CustomerRefFullName", c."RefNumber", c."InvoiceLineItemRefFullName", c."InvoiceLineDesc",
           c."InvoiceLineRate", c."InvoiceLineAmount", c."Memo", c."TxnDate", c."FQSaveToCache"
    FROM pg_temp.qb_line_cache c ORDER BY c."LineID";
    DELETE FROM pg_temp.qb_line_cache;
    NEW."TxnID" := txn;
    UPDATE "Invoice" SET "Subtotal" = (SELECT coalesce(sum("InvoiceLineAmount"), 0) FROM "InvoiceLine" WHERE "TxnID" = txn)
                                      + coalesce(NEW."InvoiceLineAmount", 0)
    WHERE "TxnID" = txn;
    PERFORM set_config('qb.lastinsertid', txn, false);
    RETURN NEW;
END
$$;
CREATE TRIGGER qb_invoice_line_insert BEFORE INSERT ON "InvoiceLine" FOR EACH ROW EXECUTE FUNCTION qb_invoice_line_insert();

CREATE FUNCTION qb_payment_line_insert() RETURNS trigger
LANGUAGE plpgsql
SET search_path = public, pg_catalog
AS $$
BEGIN
    PERFORM qb_require_account(NEW."DepositToAccountRefFullName", 'Bank');
    IF NOT EXISTS (SELECT 1 FROM "Invoice" WHERE "TxnID" = NEW."AppliedToTxnTxnID") THEN
        RAISE EXCEPTION 'Invalid reference to invoice: %', coalesce(NEW."AppliedToTxnTxnID", '(none)');
    END IF;
    UPDATE "Invoice" SET "AppliedAmount" = "AppliedAmount" + coalesce(NEW."AppliedToTxnPaymentAmount", 0)
    WHERE "TxnID" = NEW."AppliedToTxnTxnID";
    RETURN NEW;
END
$$;
CREATE TRIGGER qb_payment_line_insert BEFORE INSERT ON "ReceivePaymentLine" FOR EACH ROW EXECUTE FUNCTION qb_payment_line_insert();

-- The id of the invoice the connection saved last (empty before its first).
CREATE FUNCTION sp_lastinsertid(table_name text) RETURNS TABLE (lastinsertid text)
LANGUAGE sql STABLE
SET search_path = public, pg_catalog
AS $$ SELECT CASE WHEN table_name = 'InvoiceLine' THEN coalesce(current_setting('qb.lastinsertid', true), '') ELSE '' END $$;

-- The company file's accounts: the items the demo's charges name and the bank that takes payments.
INSERT INTO "Account" ("FullName", "AccountType") VALUES
    ('GENARAL CHARGE', 'Income'),
    ('TOWING', 'Income'),
    ('STORAGE', 'Income'),
    ('ADMIN FEE', 'Income'),
    ('ADVANCE CHARGES', 'Income'),
    ('4010 TOW INCOME', 'Income'),
    ('4020 STORAGE INCOME', 'Income'),
    ('LABOR', 'Income'),
    ('WINCH', 'Income'),
    ('CASH & CASH EQUIVALENTS', 'Bank');
