-- The partners' fixed records count their fields in bytes, and the client writes one byte per
-- character. A name typed with a combining accent ("e" and U+0301) is two characters for one
-- letter: composed first, it is one character, one byte and one letter on the partner's side.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_fixed_text: its current text is db/routines/quendrix/pl_fixed_text.sql
