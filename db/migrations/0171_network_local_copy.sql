-- The local copy of a network vehicle: an ordinary vehicle of the destination pool that the
-- destination sells in its own auctions. Only the destination creates, synchronises and
-- deletes it, and copies photo names between the two records.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine pkg_pl_dovrel.copy_description: its current text is db/routines/pkg_pl_dovrel/copy_description.sql
-- Routine pkg_pl_dovrel.create_dovrel_car: its current text is db/routines/pkg_pl_dovrel/create_dovrel_car.sql
-- Routine pkg_pl_dovrel.delete_dovrel_car: its current text is db/routines/pkg_pl_dovrel/delete_dovrel_car.sql
-- Routine pkg_pl_dovrel.sync_dovrel_car: its current text is db/routines/pkg_pl_dovrel/sync_dovrel_car.sql
-- Routine pkg_pl_dovrel.copy_photo_names: its current text is db/routines/pkg_pl_dovrel/copy_photo_names.sql
