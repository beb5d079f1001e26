-- Stock numbers are drawn through the pool's one numbering function (sessions cannot write the
-- counter themselves), skipping numbers a vehicle of the pool already carries.

-- Routine quendrix.pl_get_next_ctrl_num: its current text is db/routines/quendrix/pl_get_next_ctrl_num.sql
-- Routine quendrix.file_store_index: its current text is db/routines/quendrix/file_store_index.sql

SELECT public.declare_owner('cardamage', 'none');
SELECT public.declare_owner('qx_partslist', 'none');
SELECT public.declare_owner('s3file', 'pool');
-- Routine quendrix.tn_stats: its current text is db/routines/quendrix/tn_stats.sql
