-- The partners' fixed records count their fields in bytes, and the client writes one byte per
-- character. A name typed with a combining accent ("e" and U+0301) is two characters for one
-- letter: composed first, it is one character, one byte and one letter on the partner's side.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE OR REPLACE FUNCTION pl_fixed_text(value text, width integer) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$ SELECT pg_catalog.rpad(pg_catalog.upper(pg_catalog.btrim(pg_catalog.translate(
              pg_catalog.normalize(coalesce(value, ''), 'NFC'), E'\r\n\t', '   '))), width) $$;
