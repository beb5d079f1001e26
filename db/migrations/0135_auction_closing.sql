-- Closing auctions and sale lines: an auction is closed (its waiting conditional sales marked
-- as no sale), optionally with an interim auction the next day for its unsold vehicles; sale
-- lines are closed (performance charges, written by the closing triggers) and their vendors'
-- Car-A/R charges moved to the vendor company's A/R, and reopened, which takes both back.
-- Each routine runs with the caller's rights (the row policies keep it to the session's pool)
-- and first checks the session's right to the matching action.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_session_action_right: its current text is db/routines/quendrix/pl_session_action_right.sql

-- Where a moved Car-A/R charge came from, so that reopening puts it back as it was.
ALTER TABLE pl_company_charges ADD COLUMN IF NOT EXISTS moved_closed_sale_line_id integer;
-- Routine quendrix.pl_auction_delete_check: its current text is db/routines/quendrix/pl_auction_delete_check.sql
CREATE TRIGGER pl_auction_delete_check BEFORE DELETE ON pl_auction
    FOR EACH ROW EXECUTE FUNCTION pl_auction_delete_check();

CREATE SCHEMA IF NOT EXISTS pkg_pl_interim_auction;
GRANT USAGE ON SCHEMA pkg_pl_interim_auction TO zelto_user, zelto_admin;
-- Routine pkg_pl_interim_auction.close_refusal: its current text is db/routines/pkg_pl_interim_auction/close_refusal.sql
-- Routine pkg_pl_interim_auction.close_auction: its current text is db/routines/pkg_pl_interim_auction/close_auction.sql
-- Routine pkg_pl_interim_auction.create_interim_auction: its current text is db/routines/pkg_pl_interim_auction/create_interim_auction.sql
-- Routine pkg_pl_complex_payment.check_sale_line_action: its current text is db/routines/pkg_pl_complex_payment/check_sale_line_action.sql
-- Routine pkg_pl_complex_payment.move_sale_line_ar: its current text is db/routines/pkg_pl_complex_payment/move_sale_line_ar.sql
-- Routine pkg_pl_complex_payment.pl_close_sale_line: its current text is db/routines/pkg_pl_complex_payment/pl_close_sale_line.sql
-- Routine pkg_pl_complex_payment.pl_close_sale_line_ar: its current text is db/routines/pkg_pl_complex_payment/pl_close_sale_line_ar.sql
-- Routine pkg_pl_complex_payment.pl_open_sale_line: its current text is db/routines/pkg_pl_complex_payment/pl_open_sale_line.sql
