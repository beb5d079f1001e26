-- The amounts of the split, company payment and account routines are checked on the server:
-- a NaN, an infinity, a half cent or a negative amount was written as given (a NaN chunk even
-- passed the split's range test, and a half cent was rounded by the column, so the two parts of a
-- split no longer added up to the payment they came from). A split keeps whole cents on both
-- parts, a company payment, an on-account change and a credit limit are amounts of the right
-- sign, and the totals a caller claims are numbers before they are compared.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
